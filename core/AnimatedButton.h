#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {
class Animator;
}

namespace Gemwick::Core {

// The standard button: a click plays "Pressed" and runs the action a tenth of a second later;
// further clicks are ignored for half a second.
class AnimatedButton : public engine::Component {
public:
    static constexpr float kActionDelay = 0.1f;
    static constexpr float kBlockSeconds = 0.5f;

    bool interactable = true;
    std::vector<std::function<void()>> onClick;
    engine::Animator* animator = nullptr;
    bool blockInput = false;

    // A click with the primary pointer button.
    void OnPointerClick();

protected:
    // Hooks onto the object's widget button, adding one when there is none.
    void Awake() override;

private:
    engine::Routine Press();
    engine::Routine Unblock();
};

}  // namespace Gemwick::Core
