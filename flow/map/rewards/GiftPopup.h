#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Popup.h"
#include "records/GameConfiguration.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Game::Popups {

// The picture of a gift's item: its own, or the one of its type.
std::string ItemSprite(const Common::DailyBonusItem& item);
// "x25": the amount shown beside the picture.
std::string ItemAmountText(const Common::DailyBonusItem& item, int multiplier = 1);

// The gift of one day: its contents, a claim button and a video that doubles the gift. A claim
// plays the popup's "claim" animation, waits for it and then pays; without an animator to play
// it nothing is paid.
class GiftPopup : public Core::Popup {
public:
    static constexpr std::string_view kName = "Popups/GiftPopup";
    static constexpr float kClaimSeconds = 3.0f;

    std::function<void()> doAfter;
    bool doesMulty = false;
    std::vector<Common::DailyBonusItem> types;
    engine::ui::Image* giftImage = nullptr;
    // Child i shows item i: child 0 its picture, child 1 its amount.
    engine::GameObject* claimedGiftsTransform = nullptr;
    engine::ui::Text* textAmountFirst = nullptr;
    engine::GameObject* claimButton = nullptr;
    // Where the buttons stood, once the gift opens.
    engine::ui::Text* statusText = nullptr;

    void Init(std::vector<Common::DailyBonusItem> items, const std::string& giftSprite, std::function<void()> claimedPrice);
    // The claim button.
    void OnClaimPressed();
    void OnRewardedButtonClick() override;
    void OnRewardGiven(std::optional<Tandry::RewardSource> rewardSource, const Tandry::EventData_Level& evData) override;
    bool claiming() const { return claiming_; }
    // The gift has paid out; one closed before that paid nothing.
    bool paid() const { return paid_; }

    // Pays one item, doubled (boosters: one more) with `multiplier` 2.
    void Pay(const Common::DailyBonusItem& item, int multiplier);

    static GiftPopup& Create(engine::GameObject& canvas);

protected:
    void Start() override;

private:
    void StartClaim();
    engine::Routine ClaimRoutine();

    bool claiming_ = false;
    bool paid_ = false;
};

}  // namespace Gemwick::Game::Popups
