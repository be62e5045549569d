/*
 * Records each trigger with its unscaled time before calling the hook, which sees both updated.
 */
#include "engine/Animator.h"

#include "engine/World.h"

namespace engine {

void Animator::SetTrigger(std::string_view trigger) {
    lastTrigger_.assign(trigger);
    triggeredAt_ = world().time().unscaledNow();
    if (onTrigger) onTrigger(trigger);
}

}  // namespace engine
