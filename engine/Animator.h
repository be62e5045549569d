#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Time.h"

namespace engine {

// Named triggers and states ("Pressed", "Kill", "Falling", "Close") on an object. The drawn
// animation that a trigger starts is the renderer's business and hooks in through `onTrigger`;
// the game only fires triggers and reads back the last one.
class Animator final : public Component {
public:
    static constexpr engine::ComponentKind kKind = engine::ComponentKind::Animator;
    using KindTagged = Animator;

    Animator() : Component(kKind) {}

    float speed = 1.0f;

    void SetTrigger(std::string_view trigger);
    void Play(std::string_view state) { SetTrigger(state); }
    const std::string& lastTrigger() const { return lastTrigger_; }
    // When the last trigger came, in the world's unscaled time: a drawn animation runs from it.
    Micros triggeredAt() const { return triggeredAt_; }
    void ResetTrigger() { lastTrigger_.clear(); }

    std::function<void(std::string_view trigger)> onTrigger;

private:
    std::string lastTrigger_;
    Micros triggeredAt_ = 0;
};

}  // namespace engine
