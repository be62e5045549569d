/*
 * Drives the map's daily bonus button, from the check of the player record to the opening of the
 * calendar and the saving of a claim. DailyCheck is the centre: it turns the player's level, last
 * claim date and the local clock into the picture, the band text, the lock and canClaimPrize.
 * Start runs it once before the loop, the loop repeats it, and a press or a claim runs it again
 * between turns. The calendar receives a copy of the day and the claimable flag, and reports a
 * paid gift through a callback that ends in SetBonusDay.
 */
#include "flow/map/rewards/DailyButton.h"

#include <fmt/core.h>

#include "core/AnimatedButton.h"
#include "core/BaseScene.h"
#include "core/SoundManager.h"
#include "core/Transition.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/map/rewards/DailyBonus.h"
#include "flow/map/rewards/DailyBonusPopup.h"
#include "flow/widgets/AlertPopup.h"
#include "services/GameEvents.h"
#include "services/TandryManager.h"

using Tandry::TandryManager;
namespace Rewards = Gemwick::Game::Rewards;

DailyButton& DailyButton::Create(engine::GameObject& parent, Gemwick::Core::BaseScene& scene,
                                 std::function<void()> checkStartPopup) {
    engine::GameObject& root = engine::ui::CreateWidget(parent, "DailyButton");
    auto& daily = root.AddComponent<DailyButton>();
    daily.levelScene = &scene;
    daily.checkStartPopup = std::move(checkStartPopup);
    daily.image = &root.AddComponent<engine::ui::Image>(daily.sprites[0]);
    root.AddComponent<engine::Animator>();
    daily.button = &root.AddComponent<Gemwick::Core::AnimatedButton>();
    // The callback holds a Ref and tests it on each tap, so a tap that arrives after the button is
    // gone does nothing.
    engine::Ref<DailyButton> self(&daily);
    daily.button->onClick.push_back([self] {
        if (DailyButton* d = self.get()) {
            Gemwick::Core::SoundManager::Play(d->world(), "Button");
            d->OnPressed();
        }
    });
    // The time left sits on a band across the lower part of the picture.
    engine::GameObject& band = engine::ui::CreateWidget(root, "TimeBand");
    band.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.0f}, {0, 4}, {230, 62}, {0.5f, 0.0f});
    daily.timeBand = &band;
    auto& bandImage = band.AddComponent<engine::ui::Image>("counterPanel");
    bandImage.raycastTarget = false;
    engine::GameObject& text = engine::ui::CreateWidget(band, "Text");
    text.GetComponent<engine::ui::RectTransform>()->Stretch();
    daily.textField = &text.AddComponent<engine::ui::Text>("", 40);
    return daily;
}

void DailyButton::Start() {
    canClaimPrize = false;
    isStart = true;
    // This check comes before the routine starts because RecheckLoop reads canClaimPrize to choose
    // between the calendar and the start popup.
    DailyCheck();
    StartRoutine(RecheckLoop());
}

engine::Routine DailyButton::RecheckLoop() {
    // The fade that brought the map in ends before a popup opens over it.
    while (world().Get<Gemwick::Core::TransitionOverlay>().canvasObject.get() != nullptr) co_await engine::WaitFrames{1};
    if (!canClaimPrize || TandryManager::tempData(world()).AlreadyOpendDaily()) {
        if (checkStartPopup) checkStartPopup();
    } else {
        TandryManager::tempData(world()).SetAlreadyOpendDaily(true);
        OpenDailyPopup();
    }
    while (true) {
        // In the last hour the countdown shows its seconds.
        co_await engine::WaitRealSeconds{secondsLeft_ > 0 && secondsLeft_ <= 3600 ? 1.0f : kRecheckSeconds};
        // Cleared first because DailyCheck returns early without a player record or manager, and
        // an old "ready" must not outlive that.
        canClaimPrize = false;
        DailyCheck();
    }
}

void DailyButton::DailyCheck() {
    Tandry::PlayerData* player = TandryManager::playerData(world()).get();
    if (player == nullptr || TandryManager::Instance(world()) == nullptr) {
        return;
    }
    const Rewards::DailyStatus status =
        Rewards::CheckDaily(player->nextLevel, player->dateLastPlayed, TandryManager::Instance(world())->clock().LocalNow());
    // Kept in a member because OnPressed needs it to choose between the alert and the calendar.
    locked_ = status.look == Rewards::DailyStatus::Look::Locked;
    if (textField != nullptr) textField->text = status.text;
    secondsLeft_ = status.secondsLeft;
    // The band shows the time left, or from which level the calendar opens.
    if (timeBand != nullptr) timeBand->SetActive(!status.text.empty());
    // The look is used directly as an index, so the order of the enum's values must match the
    // order of `sprites`, and a new look needs a picture of its own there.
    if (image != nullptr) image->sprite = sprites[static_cast<std::size_t>(status.look)];
    if (locked_) {
        canClaimPrize = false;
        return;
    }
    // isStart is cleared only here, so the unlock event is raised at most once per Start, at the
    // first unlocked check that finds no claim yet. A locked check returns above and leaves it
    // set.
    if (status.neverClaimed && isStart) {
        isStart = false;
        world().Get<Tandry::GameEvents>().cb_DailyRewardedFeatureUnlocked.Raise();
    }
    // With the day back at 0, OpenDailyPopup and SetBonusDay both start from the beginning of the
    // calendar. The status was worked out before this reset and is not computed again here.
    if (status.streakBroken) {
        player->dateLastPlayed = "";
        player->dailyBonusDay = 0;
    }
    canClaimPrize = status.canClaim;
}

void DailyButton::OnPressed() {
    // The last check can be up to 30 seconds old, so a gift that came due since then is already
    // claimable in the calendar this press opens.
    DailyCheck();
    if (locked_) {
        // Nothing to claim yet: the player hears when the calendar opens instead.
        if (Gemwick::Core::BaseScene* scene = levelScene.get()) {
            scene->OpenPopup<Gemwick::Game::Popups::AlertPopup>("Popups/AlertPopup", [](Gemwick::Game::Popups::AlertPopup& alert) {
                alert.SetTitle("Daily bonus");
                alert.SetText(fmt::format("A gift every day, from level {}!", Rewards::kDailyLevelStartFrom));
            });
        }
        return;
    }
    OpenDailyPopup();
}

void DailyButton::OpenDailyPopup() {
    Gemwick::Core::BaseScene* scene = levelScene.get();
    Tandry::PlayerData* player = TandryManager::playerData(world()).get();
    if (scene == nullptr || player == nullptr) {
        return;
    }
    // The calendar has no panel over the top bar, so the button stays in reach: one calendar
    // at a time.
    for (const auto& open : scene->currentPopups) {
        const engine::GameObject* object = open.get();
        if (object != nullptr && object->GetComponent<Gemwick::Game::Popups::DailyBonusPopup>() != nullptr) return;
    }
    const int day = Rewards::ClampBonusDay(player->dailyBonusDay);
    // The popup gets the value as it is now; later rechecks change the button but not a calendar
    // already open.
    const bool claimable = canClaimPrize;
    engine::Ref<DailyButton> self(this);
    scene->OpenPopup<Gemwick::Game::Popups::DailyBonusPopup>(
        Gemwick::Game::Popups::DailyBonusPopup::kName, [day, claimable, self](Gemwick::Game::Popups::DailyBonusPopup& popup) {
            popup.SetInfo(day, claimable, [self] {
                if (DailyButton* d = self.get()) d->SetBonusDay();
            });
        });
}

void DailyButton::SetBonusDay() {
    Tandry::PlayerData* player = TandryManager::playerData(world()).get();
    if (player == nullptr || TandryManager::Instance(world()) == nullptr) {
        return;
    }
    const Tandry::DateTime now = TandryManager::Instance(world())->clock().LocalNow();
    // The date and the day change together and are saved before anything else runs. DailyCheck
    // counts the next wait from this date.
    player->dateLastPlayed = Tandry::FormatInvariant(now);
    player->dailyBonusDay = Rewards::NextBonusDay(player->dailyBonusDay);
    TandryManager::Instance(world())->SavePlayerData();
    canClaimPrize = false;
    // Shows the new state at once instead of at the loop's next turn. The loop's current wait is
    // not cut short, so a new secondsLeft_ sets the pace only from the turn after.
    DailyCheck();
}
