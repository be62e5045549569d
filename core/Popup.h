#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/EventData.h"
#include "services/Hook.h"
#include "services/RewardSource.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace Gemwick::Core {

class BaseScene;

// A dialog opened by a scene controller from a template by name. Closing hands it back to the
// scene (which pops it and fades its panel) and, with an animator, plays "Close" before the
// object goes half a second later.
class Popup : public engine::Component {
public:
    static constexpr float kDestroyDelay = 0.5f;

    engine::Ref<BaseScene> parentScene;
    // The resource name it was opened by ("Popups/WinPopup").
    std::string popupName;
    std::vector<std::function<void()>> onOpen;
    std::vector<std::function<void()>> onClose;
    // Run once the popup has left its scene's stack, so they may open the next popup.
    std::vector<std::function<void()>> afterClose;
    engine::Animator* animator = nullptr;
    // The button of a rewarded-video offer, when the popup has one.
    engine::Ref<engine::GameObject> rewardedAdButton;

    // Closes this popup; a second call while it closes does nothing.
    void Close();
    bool closing() const { return closing_; }
    // Waits, then destroys the popup object.
    virtual engine::Routine DestroyPopup();
    // The rewarded button's click.
    virtual void OnRewardedButtonClick() {}
    // Every reward given while the popup is open; each popup acts only on its own source.
    virtual void OnRewardGiven(std::optional<Tandry::RewardSource> rewardSource, const Tandry::EventData_Level& evData) {
        (void)rewardSource;
        (void)evData;
    }
    // Runs once the popup is on the stack.
    virtual void AfterOpen() {}
    // While true the back key leaves the popup open (a wheel still turning to its prize).
    virtual bool HoldsBackKey() const { return false; }

    // Shows the rewarded button, wired to OnRewardedButtonClick, when the ad framework offers a
    // video for this source; hides it otherwise. False when hidden or when there is no button.
    bool InitializeRewardedButton(const Tandry::RewardSource& rewardSource);
    // Asks the ad framework for a rewarded video; the reward comes back as cb_RewardedGiven.
    void OnRewardedAdButtonClick(std::optional<Tandry::RewardSource> rewardSource);

protected:
    // Subclasses that override these call them first.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool closing_ = false;
    bool rewardedButtonBound_ = false;
    Tandry::Subscription rewardGiven_;
};

}  // namespace Gemwick::Core
