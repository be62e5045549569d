/*
 * Carries a popup from its reward subscription in Awake, through the open handlers in Start, to a
 * single close. Close keeps a fixed order: onClose, the scene's ClosePopup, afterClose, then the
 * destruction, at once or after the closing animation. A rewarded offer goes out as a click event,
 * and its reward comes back through the subscription.
 */
#include "core/Popup.h"

#include "core/BaseScene.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "core/AnimatedButton.h"
#include "engine/World.h"
#include "services/GameEvents.h"
#include "services/TandryManager.h"

namespace Gemwick::Core {

void Popup::Awake() {
    if (animator == nullptr) {
        animator = gameObject().GetComponentInChildren<engine::Animator>(true);
    }
    // The callback holds a bare `this`, so the subscription must end with the popup; OnDestroy
    // sees to that.
    rewardGiven_ = world().Get<Tandry::GameEvents>().cb_RewardedGiven.Subscribe(
        [this](std::optional<Tandry::RewardSource> rewardSource, const Tandry::EventData_Level& evData) {
            OnRewardGiven(rewardSource, evData);
        });
}

void Popup::OnDestroy() { rewardGiven_.Unsubscribe(); }

bool Popup::InitializeRewardedButton(const Tandry::RewardSource& rewardSource) {
    engine::GameObject* button = rewardedAdButton.get();
    if (button == nullptr) {
        return false;
    }
    if (!Tandry::TandryManager::ShouldShowRewardedOption(world(), rewardSource)) {
        button->SetActive(false);
        return false;
    }
    button->SetActive(true);
    // Bound once, however often the offer is shown again.
    if (!rewardedButtonBound_) {
        AnimatedButton* animated = button->GetComponent<AnimatedButton>();
        if (animated == nullptr) animated = &button->AddComponent<AnimatedButton>();
        animated->onClick.push_back([this] { OnRewardedButtonClick(); });
        rewardedButtonBound_ = true;
    }
    return true;
}

void Popup::OnRewardedAdButtonClick(std::optional<Tandry::RewardSource> rewardSource) {
    world().Get<Tandry::GameEvents>().cb_RewardedButtonClick.Raise(rewardSource, Tandry::TandryManager::GetLevelData(world()));
}

void Popup::Start() {
    // Walks a copy, since a handler that adds to or clears onOpen would otherwise upset the loop.
    const auto handlers = onOpen;
    for (const auto& handler : handlers) {
        if (handler) handler();
    }
}

void Popup::Close() {
    if (closing_) {
        return;
    }
    // Set before the handlers run, so that one which calls Close again returns at once instead of
    // running the lists a second time.
    closing_ = true;
    const auto handlers = onClose;
    for (const auto& handler : handlers) {
        if (handler) handler();
    }
    if (BaseScene* scene = parentScene.get()) {
        scene->ClosePopup(*this);
    }
    const auto after = afterClose;
    for (const auto& handler : after) {
        if (handler) handler();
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
