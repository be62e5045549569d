#include "core/AnimatedButton.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"

namespace Gemwick::Core {

void AnimatedButton::Awake() {
    auto* button = gameObject().GetComponent<engine::ui::Button>();
    if (button == nullptr) {
        button = &gameObject().AddComponent<engine::ui::Button>();
    }
    button->onClick.push_back([this] { OnPointerClick(); });
    if (animator == nullptr) {
        animator = gameObject().GetComponent<engine::Animator>();
    }
}

void AnimatedButton::OnPointerClick() {
    if (!interactable || blockInput) {
        return;
    }
    blockInput = true;
    StartRoutine(Press());
    StartRoutine(Unblock());
}

engine::Routine AnimatedButton::Press() {
    if (animator != nullptr && isActiveAndEnabled()) {
        animator->SetTrigger("Pressed");
    }
    co_await engine::WaitSeconds{kActionDelay};
    const auto handlers = onClick;
    for (const auto& handler : handlers) {
        if (handler) handler();
    }
}

engine::Routine AnimatedButton::Unblock() {
    co_await engine::WaitSeconds{kBlockSeconds};
    blockInput = false;
}

}  // namespace Gemwick::Core
