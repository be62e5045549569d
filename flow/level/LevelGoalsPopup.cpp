/*
 * Shows the goals before play, closes by timer and then hands control to the scene's
 * AddLevelBoosters. Create builds the window, SetGoals fills and sizes it, and Start begins the
 * countdown. Both ways of getting the offered colour bomb first call Hold, which stops the
 * countdown, and later Resume, which starts a new one. The bomb is put on the list of starting
 * boosters in the temporary data before Resume, so it is there when the boosters are applied.
 */
#include "flow/level/LevelGoalsPopup.h"

#include "core/BaseScene.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "flow/widgets/GoalUiElement.h"
#include "flow/economy/BuyCoinsPopup.h"
#include "flow/level/GameScene.h"
#include "flow/widgets/PopupWidgets.h"
#include "flow/economy/VideoOffers.h"
#include "services/GameData.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Popups {

using Common::BoosterType;

namespace {

// Centre distance in the row, wider than on the display because the widgets are drawn 1.3 times as
// large.
constexpr float kGoalSpacing = 230;
// The goals are the popup's subject: larger than on the display.
constexpr float kGoalScale = 1.3f;
constexpr float kHeight = 760;
// The difference to kHeight, 280, is the room for the offer: its panel is 240 high and centred 160
// above the bottom edge, so it covers 40 to 280.
constexpr float kHeightWithOffer = 1040;
// Only the goals, or only the score.
constexpr float kOneRowHeight = 500;

// The title is fixed here and the number is left for SetGoals, which reaches the label through
// `text`. The box starts 560 below the window's top, under the goals.
engine::GameObject& ScoreBox(engine::GameObject& parent, const char* name, const char* title, engine::ui::Text*& text) {
    engine::GameObject& item = engine::ui::CreateWidget(parent, name);
    item.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, -560}, {700, 150});
    Widgets::Label(item, "Title", {0.5f, 1.0f}, {0, -35}, {700, 70}, 52).text = title;
    text = &Widgets::Label(item, "Amount", {0.5f, 0.0f}, {0, 40}, {700, 80}, 70, Widgets::kTitleColor);
    return item;
}

}  // namespace

LevelGoalsPopup& LevelGoalsPopup::Create(engine::GameObject& canvas) {
    engine::GameObject& window = Widgets::Window(canvas, "LevelGoalsPopup", {900, kHeight});
    Widgets::AnimateClose(window);
    auto& popup = window.AddComponent<LevelGoalsPopup>();
    Widgets::Label(window, "Title", {0.5f, 1.0f}, {0, -90}, {800, 110}, 80, Widgets::kTitleColor).text = "Goals";

    engine::GameObject& group = engine::ui::CreateWidget(window, "GoalGroup");
    group.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, -330}, {800, 220});
    popup.goalGroup = &group;
    popup.scoreGoalGroup = &ScoreBox(window, "ScoreGoalGroup", "and reach a score of", popup.scoreGoalAmountText);
    popup.scoreGoalOnlyItem = &ScoreBox(window, "ScoreGoalOnlyItem", "Reach a score of", popup.scoreGoalOnlyItemText);
    // Alone, the score takes the place of the goals. At the default 560 it would lie below the
    // window, which is only 500 high in that case.
    popup.scoreGoalOnlyItem->GetComponent<engine::ui::RectTransform>()->anchoredPosition = {0, -320};

    // The start-booster offer: a colour bomb for coins, or for a video.
    engine::GameObject& offer = engine::ui::CreateWidget(window, "BoosterBuy");
    offer.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.0f}, {0, 160}, {800, 240});
    Widgets::Picture(offer, "Image", "colorBombCandy", {0.0f, 0.5f}, {110, 0}, {160, 160});
    engine::GameObject& buy =
        Widgets::Button(offer, "BuyButton", "", {0.5f, 0.5f}, {60, 50}, {300, 110}, [&popup] { popup.OnBuyClicked(); });
    popup.amountText = Widgets::ButtonLabel(buy);
    popup.amountText->text = std::to_string(kOfferPrice);
    // Built without a click action of its own; it is handed over through the inherited
    // rewardedAdButton, and its click is answered in OnRewardedButtonClick.
    engine::GameObject& video = Widgets::Button(offer, "RewardedButton", "Free with a video", {0.5f, 0.5f}, {60, -70},
                                                {500, 90}, {});
    popup.rewardedAdButton = &video;
    popup.boosterBuy = &offer;
    return popup;
}

// Call this once per popup: it adds widgets to the group and removes none, so a second call would
// lay another row over the first. Null goals are skipped, and of several score goals the last one
// counts.
void LevelGoalsPopup::SetGoals(const std::vector<std::shared_ptr<Common::Goal>>& goals,
                               std::optional<Common::BoosterType> boosterOffer) {
    if (boosterBuy != nullptr) boosterBuy->SetActive(boosterOffer.has_value());
    const Common::ReachScoreGoal* scoreGoal = nullptr;
    std::vector<std::shared_ptr<Common::Goal>> others;
    for (const auto& goal : goals) {
        if (goal == nullptr) continue;
        if (const auto* score = Common::As<Common::ReachScoreGoal>(goal.get())) {
            scoreGoal = score;
        } else {
            others.push_back(goal);
        }
    }
    // The window holds what it shows: the goals and the score under them, or only one of the
    // two; it grows by the offer's height when the offer shows.
    if (auto* box = gameObject().GetComponent<engine::ui::RectTransform>()) {
        const float content = scoreGoal != nullptr && !others.empty() ? kHeight : kOneRowHeight;
        // Goals with a score give 760, only one of the two 500; the offer adds 280, so the height
        // is 1040 or 780 with it. The width is left alone.
        box->sizeDelta.y = content + (boosterOffer ? kHeightWithOffer - kHeight : 0);
    }
    // Centres the row: three goals stand at -230, 0 and 230, a single one at 0.
    float x = -kGoalSpacing * (static_cast<float>(others.size()) - 1) / 2;
    for (const auto& goal : others) {
        UI::GoalUiElement& widget = UI::GoalUiElement::Create(*goalGroup);
        widget.Fill(goal);
        widget.gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition = {x, 0};
        widget.transform().SetLocalScale({kGoalScale, kGoalScale, 1});
        x += kGoalSpacing;
    }
    scoreGoalOnlyItem->SetActive(scoreGoal != nullptr && others.empty());
    scoreGoalGroup->SetActive(scoreGoal != nullptr && !others.empty());
    if (scoreGoal != nullptr) {
        scoreGoalOnlyItemText->text = std::to_string(scoreGoal->score);
        scoreGoalAmountText->text = std::to_string(scoreGoal->score);
    }
}

void LevelGoalsPopup::Start() {
    Popup::Start();
    // Taken before Hold can set the speed to 0, so that Resume has the original speed to restore.
    if (animator != nullptr) prevAnimspeed = animator->speed;
    InitializeRewardedButton(Economy::OfferedRewardSource(world(), Tandry::RewardSourceName::RVExtraBooster));
    isReadyToClose = true;
    StartRoutine(AutoClose(kAutoCloseSeconds));
}

// The flag is checked again after the wait, so a popup held in the meantime stays open. The
// scene's reference is copied before Close, and the boosters run as a routine of the scene,
// because this popup is on its way out by then.
engine::Routine LevelGoalsPopup::AutoClose(float seconds) {
    co_await engine::WaitSeconds{seconds};
    if (!isReadyToClose) co_return;
    engine::Ref<Scenes::GameScene> scene = gameScene;
    Close();
    if (Scenes::GameScene* s = scene.get()) s->StartRoutine(s->AddLevelBoosters());
}

// Stops the pending AutoClose as well as clearing the flag. Were the old routine left waiting, it
// would find the flag set again after Resume, and the boosters would be started a second time. The
// speed is not saved here, so holding twice does no harm to prevAnimspeed.
void LevelGoalsPopup::Hold() {
    StopAllRoutines();
    if (animator != nullptr) animator->speed = 0;
    isReadyToClose = false;
}

// Starts a full new wait of the given seconds; what was left of the old one is not carried over.
// Call it after Hold, which ensures that no other countdown is running.
void LevelGoalsPopup::Resume(float seconds) {
    if (animator != nullptr) animator->speed = prevAnimspeed;
    isReadyToClose = true;
    StartRoutine(AutoClose(seconds));
}

void LevelGoalsPopup::OnBuyClicked() {
    Hold();
    Scenes::GameScene* scene = gameScene.get();
    Economy::ICoinsSystem* coins = scene != nullptr ? scene->economy.coins : nullptr;
    // A balance of exactly 100 is enough; with 99 the coin shop opens instead and nothing is
    // armed.
    if (coins == nullptr || coins->coins() < kOfferPrice) {
        if (Core::BaseScene* base = parentScene.get()) {
            engine::Ref<LevelGoalsPopup> self(this);
            base->OpenPopup<BuyCoinsPopup>("Popups/BuyCoinsPopup", [self](BuyCoinsPopup& shop) {
                shop.openingSourceTag = "LevelGoalsPopup";
                // The shop's callback holds a Ref and not `this`, since the popup may be gone when
                // the shop closes. The 1.5 s give the player time to press the button again with
                // the new coins.
                shop.onClose.push_back([self] {
                    if (LevelGoalsPopup* popup = self.get()) popup->Resume(1.5f);
                });
            });
        }
        return;
    }
    coins->SpendCoins(kOfferPrice, Tandry::CoinTarget::Moves);
    // Adds one bomb, and the short wait that follows closes the popup half a second later.
    Tandry::TandryManager::tempData(world()).AddToListToStartWith(BoosterType::ColorBomb, 1);
    Resume(0.5f);
}

// Holds first, or the countdown would close the popup and start the level behind the video.
void LevelGoalsPopup::OnRewardedButtonClick() {
    Hold();
    OnRewardedAdButtonClick(Economy::OfferedRewardSource(world(), Tandry::RewardSourceName::RVExtraBooster));
}

// Rewards from other sources are ignored and leave the countdown untouched. The matching one arms
// the same single bomb as a purchase, without spending coins.
void LevelGoalsPopup::OnRewardGiven(std::optional<Tandry::RewardSource> rewardSource, const Tandry::EventData_Level&) {
    if (!rewardSource || rewardSource->name != Tandry::RewardSourceName::RVExtraBooster) {
        return;
    }
    Tandry::TandryManager::CountRewardedView(world());
    Tandry::TandryManager::tempData(world()).AddToListToStartWith(BoosterType::ColorBomb, 1);
    Resume(0.5f);
}

}  // namespace Gemwick::Game::Popups
