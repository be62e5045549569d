/*
 * Passes each level exit straight on as a level transition with the same level data, once
 * Initialize has subscribed.
 */
#include "services/DefaultAdSteps.h"

#include "services/GameEvents.h"

namespace Tandry {

void DefaultInterstitialStep::Initialize() {
    exitLevel_ = hub_.cb_ExitLevel.Subscribe(this, &DefaultInterstitialStep::OnExitLevel);
}

void DefaultInterstitialStep::OnExitLevel(const EventData_Level& levelData) {
    hub_.cb_DoLevelTransition.Raise(levelData);
}

}  // namespace Tandry
