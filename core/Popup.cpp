#include "core/Popup.h"

#include "core/BaseScene.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace Gemwick::Core {

void Popup::Awake() {
    if (animator == nullptr) {
        animator = gameObject().GetComponentInChildren<engine::Animator>(true);
    }
}

void Popup::Start() {
    const auto handlers = onOpen;
    for (const auto& handler : handlers) {
        if (handler) handler();
    }
}

void Popup::Close() {
    if (closing_) {
        return;
    }
    closing_ = true;
    const auto handlers = onClose;
    for (const auto& handler : handlers) {
        if (handler) handler();
    }
    if (BaseScene* scene = parentScene.get()) {
        scene->ClosePopup();
    }
    if (animator != nullptr) {
        animator->Play("Close");
        StartRoutine(DestroyPopup());
    } else {
        world().Destroy(gameObject());
    }
}

engine::Routine Popup::DestroyPopup() {
    co_await engine::WaitSeconds{kDestroyDelay};
    world().Destroy(gameObject());
}

}  // namespace Gemwick::Core
