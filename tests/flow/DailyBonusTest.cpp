/*
 * Checks the daily gift in two stages: the calendar rule of CheckDaily on its own, fed with fixed
 * moments, and then the map's button, the calendar popup and the gift popup working together in a
 * running world. For the second stage Start prepares and saves a player record and creates the
 * button, which looks at that record on its first frame and may open the calendar by itself. A tap
 * on today's tile leads to the gift popup, whose claim pays and stores the streak. The clock is
 * moved by the tests, not by the frames they step, so waiting time and animation time are steered
 * apart.
 */
#include <gtest/gtest.h>

#include "flow/widgets/AlertPopup.h"

#include "core/AnimatedButton.h"
#include "core/BaseScene.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/map/rewards/DailyBonus.h"
#include "flow/map/rewards/DailyBonusPopup.h"
#include "flow/map/rewards/DailyButton.h"
#include "flow/map/rewards/GiftPopup.h"
#include "flow/map/rewards/RewardPopups.h"
#include "services/GameEvents.h"
#include "tests/flow/EconomyFixture.h"

namespace Gemwick::Testing {
namespace {

using Game::Popups::DailyBonusPopup;
using Game::Popups::GiftPopup;
using Game::Rewards::CheckDaily;
using Game::Rewards::DailyStatus;
using Tandry::DateTime;
using Look = DailyStatus::Look;

// One row of the calendar table: the inputs of CheckDaily and the status they must give. canClaim
// has no column because the test derives it from look, so a Locked or Waiting row also proves that
// a claim is refused.
struct DailyCase {
    // Becomes the suffix of the gtest name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    int nextLevel;
    // The last claim as stored; none for a player who never claimed.
    std::optional<std::string> lastClaim;
    DateTime now;
    Look look;
    std::string text;
    bool streakBroken;
};

class DailyCheckCases : public ::testing::TestWithParam<DailyCase> {};

TEST_P(DailyCheckCases, OpenAtNoonOfTheDayAfterTheClaim) {
    const DailyCase& c = GetParam();
    const DailyStatus status = CheckDaily(c.nextLevel, c.lastClaim, c.now);
    EXPECT_EQ(status.look, c.look);
    EXPECT_EQ(status.text, c.text);
    EXPECT_EQ(status.canClaim, c.look == Look::Ready);
    EXPECT_EQ(status.streakBroken, c.streakBroken);
}

// Ten minutes before midnight, so the next noon comes after 12 hours and 10 minutes. A rule that
// counted full days from the claim would fail the rows that use it.
const std::string kLateClaim = "03/07/2021 23:50:00";

// The rows stand on both sides of each limit. A claim on March 7 at 23:50 opens the next gift on
// March 8 at 12:00 and keeps the streak until just before 12:00 on March 9, so 11:59 that day
// still continues and 12:00 sharp breaks it. The hour of the claim doesn't move the opening: a
// claim at 00:00 on March 7 waits 24 hours to the next midnight and 12 more to noon, which gives
// "36h 00m".
INSTANTIATE_TEST_SUITE_P(
    Calendar, DailyCheckCases,
    ::testing::Values(
        DailyCase{"LockedBeforeLevelSix", 5, std::nullopt, DateTime::FromParts(2021, 3, 8, 12), Look::Locked, "Level 6", false},
        DailyCase{"TheFirstDayIsReadyAtLevelSix", 6, std::nullopt, DateTime::FromParts(2021, 3, 8, 9), Look::Ready, "READY", false},
        DailyCase{"AnEmptyClaimIsNoClaim", 6, std::string(), DateTime::FromParts(2021, 3, 8, 9), Look::Ready, "READY", false},
        DailyCase{"HalfAnHourBeforeNoon", 8, kLateClaim, DateTime::FromParts(2021, 3, 8, 11, 30), Look::Waiting, "30:00", false},
        DailyCase{"LessThanAMinuteLeftCountsAsOpen", 8, kLateClaim, DateTime::FromParts(2021, 3, 8, 11, 59, 30), Look::Ready, "READY", false},
        DailyCase{"TheNextDayAtNoon", 8, kLateClaim, DateTime::FromParts(2021, 3, 8, 12), Look::Ready, "READY", false},
        DailyCase{"ContinuingAtElevenFiftyNineTwoDaysOn", 8, kLateClaim, DateTime::FromParts(2021, 3, 9, 11, 59), Look::Ready, "READY", false},
        DailyCase{"ASkippedDayResetsAtNoon", 8, kLateClaim, DateTime::FromParts(2021, 3, 9, 12), Look::Ready, "READY", true},
        DailyCase{"ASkippedDayResetsLaterToo", 8, kLateClaim, DateTime::FromParts(2021, 3, 12, 8), Look::Ready, "READY", true},
        DailyCase{"AClaimAtMidnightWaitsThirtySixHours", 8, std::string("03/07/2021 00:00:00"), DateTime::FromParts(2021, 3, 7), Look::Waiting, "36h 00m", false},
        // A whole day still to wait is a wait, not a broken streak.
        DailyCase{"AWholeDayLeftStillWaits", 8, std::string("03/07/2021 00:00:30"), DateTime::FromParts(2021, 3, 7, 12), Look::Waiting, "24h 00m", false},
        DailyCase{"AnUnreadableClaimLeavesTheStreak", 8, std::string("yesterday"), DateTime::FromParts(2021, 3, 8, 9), Look::Ready, "READY", false}),
    [](const ::testing::TestParamInfo<DailyCase>& info) { return std::string(info.param.name); });

// The map's daily button over the economy of a booted framework, with the reward popups on the
// scene and a camera to widen.
class DailyButtonTest : public EconomyTest {
protected:
    // Brings the world to the state just after the map opened. Tests that depend on the date must
    // set the clock before calling this, because the button reads it during the frames stepped
    // here.
    void Start(int nextLevel, std::optional<std::string> lastClaim, int day = 0) {
        // Launch runs this lambda once, before it returns, so the captured references are still
        // alive and lastClaim may be moved out.
        Launch(nullptr, [&](Tandry::PlayerData& record) {
            record.nextLevel = nextLevel;
            record.dateLastPlayed = std::move(lastClaim);
            record.dailyBonusDay = day;
        });
        // The hub is subscribed to before the button exists, because the button can tell the
        // unlock and open the calendar on its very first look.
        Tandry::GameEvents& hub = world().Get<Tandry::GameEvents>();
        subs.clear();
        subs.push_back(hub.cb_DailyRewardedFeatureUnlocked.Subscribe([this] { ++unlocked; }));
        subs.push_back(hub.cb_RewardCalendarOpened.Subscribe([this](bool can) { calendarOpened.push_back(can); }));
        subs.push_back(hub.cb_ClaimedRewardClick.Subscribe([this](std::int32_t day) { claimedDays.push_back(day); }));
        // Stored as it stands, so that what the button changes in memory only shows.
        Tandry::TandryManager::Instance(world())->SavePlayerData();
        Game::Popups::RegisterRewardPopups(scene());
        camera = &world().world().CreateObject("Main Camera").AddComponent<engine::Camera>();
        // The size the camera test expects before the calendar widens it and again after the
        // close.
        camera->orthographicSize = 1045;
        button = &DailyButton::Create(*scene().canvas, scene(), [this] { ++startPopupChecks; });
        // The button looks on its first frame; a calendar it opens starts on the next.
        world().StepFrames(2);
    }
    // Looks at the top popup only, so it is null while a gift popup covers the calendar as well as
    // when nothing is open.
    DailyBonusPopup* Calendar() const { return dynamic_cast<DailyBonusPopup*>(top()); }
    GiftPopup* Gift() const { return dynamic_cast<GiftPopup*>(top()); }
    // Taps today's tile and lets the gift popup open.
    GiftPopup* OpenTodaysGift() {
        DailyBonusPopup* calendar = Calendar();
        if (calendar == nullptr) return nullptr;
        // currentDay counts from zero, and at() throws on a day outside the calendar instead of
        // reading past the tiles.
        calendar->items.at(static_cast<std::size_t>(calendar->currentDay))->OnClicked();
        // The gift opens a moment after the tap; the extra 0.05 seconds carries the world just
        // past that delay.
        world().Step(Game::Popups::DailyBonusWidget::kOpenGiftDelay + 0.05f);
        return Gift();
    }
    // Claims today's gift and lets it pay and every popup close.
    void ClaimToday() {
        // Needs the calendar on top. The assertion below leaves only this helper when it fails, so
        // the calling test goes on to its own checks.
        GiftPopup* gift = OpenTodaysGift();
        ASSERT_NE(gift, nullptr);
        gift->OnClaimPressed();
        world().Step(GiftPopup::kClaimSeconds + 1);
    }

    // Belongs to the world, so it must be set anew when a test destroys the button's object.
    DailyButton* button = nullptr;
    engine::Camera* camera = nullptr;
    int unlocked = 0;
    // Counts the calls by which the button leaves the choice of a start popup to the map, made
    // when it opens no calendar of its own.
    int startPopupChecks = 0;
    std::vector<bool> calendarOpened;
    // Days as the event tells them, from zero: the first gift is 0 here while the stored
    // dailyBonusDay becomes 1.
    std::vector<std::int32_t> claimedDays;
    std::vector<Tandry::Subscription> subs;
};

TEST_F(DailyButtonTest, LockedBeforeLevelSixSaysFromWhichLevelAndTheMapDecidesOnAStartPopup) {
    Start(5, std::nullopt);
    // The sprites follow the look: 0 for locked, 1 for waiting and 2 for ready, as the later tests
    // confirm.
    EXPECT_EQ(button->image->sprite, button->sprites[0]);
    EXPECT_EQ(button->textField->text, "Level 6");
    EXPECT_FALSE(button->canClaimPrize);
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(startPopupChecks, 1);
    EXPECT_EQ(unlocked, 0);
    // A press opens no empty calendar: it says when the gifts start.
    button->OnPressed();
    EXPECT_EQ(Calendar(), nullptr);
    auto* alert = dynamic_cast<Game::Popups::AlertPopup*>(top());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->bodyText->text, "A gift every day, from level 6!");
}

TEST_F(DailyButtonTest, TheFirstVisitOpensTheCalendarOncePerRunAndTellsTheUnlockOnce) {
    Start(6, std::nullopt);
    EXPECT_EQ(button->textField->text, "READY");
    EXPECT_EQ(button->image->sprite, button->sprites[2]);
    ASSERT_NE(Calendar(), nullptr);
    // The calendar took the place of a start popup, so the map isn't asked.
    EXPECT_EQ(startPopupChecks, 0);
    EXPECT_EQ(unlocked, 1);
    EXPECT_EQ(calendarOpened, std::vector<bool>{true});
    // A later check of the same visit tells nothing new, and a press opens no second calendar.
    button->DailyCheck();
    EXPECT_EQ(unlocked, 1);
    button->OnPressed();
    EXPECT_EQ(scene().currentPopups.size(), 1u);

    // The map is entered again in the same run: the calendar waits for a tap.
    Calendar()->Close();
    // Gives the closing popup time to leave the scene, so that a calendar found later could only
    // be a new one.
    world().Step(1);
    // A fresh button stands for entering the map again. It still opens no calendar, so the
    // once-per-run mark must outlive the button, while the unlock is told by each new button.
    world().world().Destroy(button->gameObject());
    button = &DailyButton::Create(*scene().canvas, scene(), [this] { ++startPopupChecks; });
    world().StepFrames(1);
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(startPopupChecks, 1);
    // A new visit tells the unlock again.
    EXPECT_EQ(unlocked, 2);
}

TEST_F(DailyButtonTest, TheCalendarWidensTheCameraBeforeItsCloseButtonWorksAndPutsItBack) {
    Start(6, std::nullopt);
    DailyBonusPopup* calendar = Calendar();
    ASSERT_NE(calendar, nullptr);
    // No dark panel stands behind it.
    ASSERT_EQ(scene().currentPanels.size(), 1u);
    EXPECT_EQ(scene().currentPanels[0].get(), nullptr);
    const auto* close = calendar->closeButton->GetComponent<Core::AnimatedButton>();
    // The widening starts late: at 0.15 seconds nothing has moved, at 0.35 the camera is on its
    // way, and the close button stays off until the full size is reached.
    world().Step(0.15f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 1045);
    EXPECT_FALSE(close->interactable);
    world().Step(0.2f);
    EXPECT_GT(camera->orthographicSize, 1045);
    EXPECT_LT(camera->orthographicSize, 1101);
    EXPECT_FALSE(close->interactable);
    world().Step(2);
    EXPECT_FLOAT_EQ(camera->orthographicSize, DailyBonusPopup::kCameraSize);
    EXPECT_TRUE(close->interactable);

    calendar->Close();
    // The wide view is held at first: at 0.1 seconds after the close it is unchanged, and by 0.3
    // it is back at 1045.
    world().Step(0.1f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, DailyBonusPopup::kCameraSize);
    world().Step(0.2f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 1045);
}

TEST_F(DailyButtonTest, AClaimPaysTheDaySavesTheStreakAndShowsTheWaitUntilNoon) {
    clock.Set(DateTime::FromParts(2021, 3, 7, 23, 50));
    Start(6, std::nullopt);
    // Only the difference is checked, so the test doesn't depend on the player's starting balance.
    const int coins = player().coins;
    ClaimToday();
    EXPECT_EQ(top(), nullptr);
    // Day 1 holds 25 coins.
    EXPECT_EQ(player().coins, coins + 25);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].coinSource, Tandry::CoinSource::RewardedAd_Daily);
    const auto stored = Stored();
    EXPECT_EQ(stored->dailyBonusDay, 1);
    EXPECT_EQ(stored->dateLastPlayed, "03/07/2021 23:50:00");
    EXPECT_EQ(claimedDays, std::vector<std::int32_t>{0});
    EXPECT_FALSE(button->canClaimPrize);
    // Ten minutes to midnight and twelve hours to noon, counted from the claim at 23:50.
    EXPECT_EQ(button->textField->text, "12h 10m");
    EXPECT_EQ(button->image->sprite, button->sprites[1]);
}

TEST_F(DailyButtonTest, TheButtonLooksAgainEveryThirtySecondsOfRealTimeEvenWithTheGamePaused) {
    clock.Set(DateTime::FromParts(2021, 3, 8, 10, 0, 30));
    Start(8, kLateClaim, 2);
    // From 10:00:30 to noon is 1:59:30; above an hour the seconds are dropped.
    EXPECT_EQ(button->textField->text, "1h 59m");
    world().world().time().SetTimeScale(0);
    clock.AdvanceSeconds(3600);
    // At sixty frames a second this is 29 seconds, so the text must still be old although the
    // clock has moved an hour. The next 62 frames pass the thirty-second mark, and 11:00:30 leaves
    // 59:30.
    world().StepFrames(29 * 60);
    EXPECT_EQ(button->textField->text, "1h 59m");
    world().StepFrames(62);
    EXPECT_EQ(button->textField->text, "59:30");
    // In its last hour it counts the seconds.
    clock.AdvanceSeconds(1);
    world().StepFrames(62);
    EXPECT_EQ(button->textField->text, "59:29");
    // Takes 3540 seconds off the 3569 left at 59:29. The remaining 29 seconds are less than a
    // minute, which already counts as open.
    clock.AdvanceSeconds(60 * 59);
    world().StepFrames(62);
    EXPECT_EQ(button->textField->text, "READY");
    EXPECT_TRUE(button->canClaimPrize);
}

TEST_F(DailyButtonTest, ABrokenStreakStaysInMemoryUntilTheClaimSavesIt) {
    // Noon two days after kLateClaim is the first moment at which the streak is lost.
    clock.Set(DateTime::FromParts(2021, 3, 9, 12));
    Start(8, kLateClaim, 4);
    EXPECT_EQ(player().dailyBonusDay, 0);
    EXPECT_EQ(player().dateLastPlayed, "");
    // Start saved the record with day 4 before the button looked, so a 4 here shows that the reset
    // was not written out.
    EXPECT_EQ(Stored()->dailyBonusDay, 4);
    EXPECT_EQ(Stored()->dateLastPlayed, kLateClaim);
    ASSERT_NE(Calendar(), nullptr);
    EXPECT_EQ(Calendar()->currentDay, 0);
    ClaimToday();
    EXPECT_EQ(Stored()->dailyBonusDay, 1);
    EXPECT_EQ(Stored()->dateLastPlayed, "03/09/2021 12:00:00");
}

TEST_F(DailyButtonTest, AStreakClaimedDailyStaysOnTheSeventhDay) {
    clock.Set(DateTime::FromParts(2021, 3, 1, 12));
    Start(8, std::nullopt);
    std::vector<int> days;
    for (int claim = 0; claim < 9; ++claim) {
        // The calendar opens by itself only in the first round. In later rounds no frame runs
        // between the clock's jump and the press, so the press can't rely on the button's regular
        // look.
        if (Calendar() == nullptr) button->OnPressed();
        world().StepFrames(1);
        ClaimToday();
        days.push_back(player().dailyBonusDay);
        // Each claim falls on noon, exactly when the next gift opens and a full day before the
        // streak would break.
        clock.AdvanceDays(1);
    }
    // The stored day stops at 6, the index of the last tile, so the seventh, eighth and ninth
    // claims all take that tile.
    EXPECT_EQ(days, (std::vector<int>{1, 2, 3, 4, 5, 6, 6, 6, 6}));
    EXPECT_EQ(claimedDays, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 6, 6}));
}

TEST_F(DailyButtonTest, TheCalendarMarksTakenDaysAndOnlyTodayCanBeTapped) {
    clock.Set(DateTime::FromParts(2021, 3, 8, 12));
    // With three days claimed, tiles 0 to 2 are taken and tile 3 is today's.
    Start(8, kLateClaim, 3);
    DailyBonusPopup* calendar = Calendar();
    ASSERT_NE(calendar, nullptr);
    ASSERT_EQ(calendar->items.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        const auto* day = calendar->items[static_cast<std::size_t>(i)];
        EXPECT_EQ(day->taken, i < 3) << i;
        EXPECT_EQ(day->claimable, i == 3) << i;
        EXPECT_EQ(day->gift->activeSelf(), i >= 3) << i;
    }
    // A tap on another day, or a second tap on today, opens nothing more.
    calendar->items[4]->OnClicked();
    calendar->items[3]->OnClicked();
    calendar->items[3]->OnClicked();
    world().Step(1);
    // The calendar and one gift: a second gift from the repeated tap would make three.
    EXPECT_EQ(scene().currentPopups.size(), 2u);
    ASSERT_NE(Gift(), nullptr);
    EXPECT_EQ(Gift()->types.size(), 2u);
}

TEST_F(DailyButtonTest, AGiftClosedBeforeItsClaimPaysNothingAndWaitsOnTheCalendar) {
    Start(6, std::nullopt);
    ASSERT_NE(OpenTodaysGift(), nullptr);
    // Closes the gift on top and leaves the calendar beneath it open.
    scene().CloseCurrentPopup();
    world().Step(1);
    ASSERT_NE(Calendar(), nullptr);
    EXPECT_EQ(player().dailyBonusDay, 0);
    EXPECT_TRUE(received.empty());
    // The second attempt goes through the same tile, so it also proves that the tile can be tapped
    // again.
    ClaimToday();
    EXPECT_EQ(Stored()->dailyBonusDay, 1);
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(DailyButtonTest, AGiftClosedWhileItOpensPaysNothingAndTodaysTileTakesATapAgain) {
    Start(6, std::nullopt);
    GiftPopup* gift = OpenTodaysGift();
    ASSERT_NE(gift, nullptr);
    gift->OnClaimPressed();
    // Stops halfway through the claim, after the press but before the payment is due.
    world().Step(GiftPopup::kClaimSeconds / 2);
    scene().CloseCurrentPopup();
    world().Step(1);
    ASSERT_NE(Calendar(), nullptr);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(Calendar()->items.at(0)->claimable);
    ClaimToday();
    EXPECT_EQ(Stored()->dailyBonusDay, 1);
    // One payment in total: the interrupted claim must not pay late, on top of the second one.
    EXPECT_EQ(received.size(), 1u);
}

}  // namespace
}  // namespace Gemwick::Testing
