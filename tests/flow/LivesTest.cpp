/*
 * Checks how lives are lost, regained over time and bought back, by driving an in-process game and
 * comparing three views of it: the live player record, the record read back from the settings, and
 * what listeners, the counter bar and the popups show. Each test calls Launch before it touches
 * the player, the lives or the scene. Time passes in two ways: stepped frames run a countdown
 * inside a running game, while moving the clock stands for time when no game runs.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "core/BaseScene.h"
#include "engine/Settings.h"
#include "engine/Ui.h"
#include "flow/economy/BuyCoinsPopup.h"
#include "flow/economy/BuyLivesBar.h"
#include "flow/economy/BuyLivesPopup.h"
#include "tests/flow/EconomyFixture.h"

namespace Gemwick::Testing {
namespace {

using Game::Popups::BuyCoinsPopup;
using Game::Popups::BuyLivesPopup;

// The shipped configuration: 5 lives at most, one every 1800 s, counted from level 4, a refill
// at 90 coins.
struct StoredMomentCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    int lives;
    // Where the stored next-life moment stands from now; none for an unreadable text.
    std::optional<std::int64_t> moment;
    int expectedLives;
    // The countdown that runs afterwards, if any.
    std::optional<double> countdown;
};

// Joins the economy fixture with the case parameter, so each case starts from a fresh fixture.
class LivesOnStart : public EconomyTest, public ::testing::WithParamInterface<StoredMomentCase> {};

// The game comes back from the background (or starts) with the stored moment standing where the
// case puts it.
TEST_P(LivesOnStart, CountTheTimeSinceTheStoredMoment) {
    const StoredMomentCase& c = GetParam();
    Launch();
    player().lives = c.lives;
    // The record is changed directly, after Launch has already done its own counting; the pause
    // and resume below make the game read this moment.
    player().nextLifeTime = c.moment ? MomentIn(*c.moment) : std::string("not a number");
    std::vector<int> finished;
    std::vector<double> updated;
    auto listener = lives().Subscribe([&](double t, int) { updated.push_back(t); }, [&](int n) { finished.push_back(n); });
    lives().OnApplicationPause(true);
    // Going to the background gives no life and tells the listeners nothing; the counting happens
    // on the return.
    EXPECT_TRUE(finished.empty() && updated.empty());
    lives().OnApplicationPause(false);

    EXPECT_EQ(player().lives, c.expectedLives);
    EXPECT_EQ(lives().runningCountdown, c.countdown.has_value());
    if (c.countdown) {
        EXPECT_DOUBLE_EQ(lives().timeSpan, *c.countdown);
        // Exactly one update is expected, since no frame is stepped after the resume.
        EXPECT_EQ(updated, std::vector<double>{*c.countdown});
        // The saved moment is set anew for the next life: a moment 1000 seconds past becomes one
        // 800 seconds ahead.
        EXPECT_EQ(Stored()->nextLifeTime, MomentIn(static_cast<std::int64_t>(*c.countdown)));
    }
    // Lives counted up are saved and told to the listeners.
    if (c.moment && *c.moment < 0 && c.lives < 5) {
        // Listeners hear the final count once, not once per life: the case that goes from 2 to 5
        // expects a single call with 5.
        EXPECT_EQ(finished, std::vector<int>{c.expectedLives});
        EXPECT_EQ(Stored()->lives, c.expectedLives);
    } else {
        EXPECT_TRUE(finished.empty());
    }
}

// One life falls due at the stored moment and another every 1800 seconds after it. At 4000 seconds
// past, that is 1 + 2 = 3 lives, so 2 becomes 5 and no countdown is left. At 1000 seconds past, it
// is one life, with 1800 - 1000 = 800 seconds to go.
INSTANTIATE_TEST_SUITE_P(
    Cases, LivesOnStart,
    ::testing::Values(StoredMomentCase{"FourThousandSecondsAgoFillsUp", 2, -4000, 5, std::nullopt},
                      StoredMomentCase{"ThousandSecondsAgoGivesOneAndCountsOn", 2, -1000, 3, 800.0},
                      StoredMomentCase{"SixHundredSecondsAheadWaits", 2, 600, 2, 600.0},
                      StoredMomentCase{"AnUnreadableMomentChangesNothing", 2, std::nullopt, 2, std::nullopt},
                      StoredMomentCase{"FullLivesIgnoreTheMoment", 5, -4000, 5, std::nullopt}),
    [](const ::testing::TestParamInfo<StoredMomentCase>& info) { return std::string(info.param.name); });

TEST_F(EconomyTest, TheCountdownSavesEverySecondAndEndsInALife) {
    // The record is filled in before the lives start counting, so the two-second countdown is
    // already running when Launch returns.
    Launch(nullptr, [&](Tandry::PlayerData& record) {
        record.lives = 4;
        record.nextLifeTime = MomentIn(2);
    });
    ASSERT_TRUE(lives().runningCountdown);
    // 61 frames carry the countdown past its first second, and the next 60 past its second one,
    // where the life is given.
    world().StepFrames(61);
    EXPECT_EQ(Stored()->nextLifeTime, MomentIn(1));
    EXPECT_EQ(player().lives, 4);
    world().StepFrames(60);
    EXPECT_EQ(player().lives, 5);
    EXPECT_EQ(Stored()->lives, 5);
    // The countdown that follows a full refill ends at the maximum without a sixth life.
    world().StepFrames(1801, 1.0f);
    // The 1801 one-second steps outlast a whole 1800-second interval, so a life beyond the maximum
    // would have appeared by now.
    EXPECT_EQ(player().lives, 5);
    EXPECT_FALSE(lives().runningCountdown);
}

TEST_F(EconomyTest, LivesAreTakenFromTheCountingLevelOnAndNeverPastTheLimits) {
    Launch();
    // Level 3 is just below the counting level, so the call takes no life and starts no countdown.
    player().nextLevel = 3;
    lives().RemoveLife();
    EXPECT_EQ(player().lives, 5);
    EXPECT_FALSE(lives().runningCountdown);

    player().nextLevel = 4;
    lives().RemoveLife();
    EXPECT_EQ(player().lives, 4);
    EXPECT_TRUE(lives().runningCountdown);
    EXPECT_DOUBLE_EQ(lives().timeSpan, 1800);
    EXPECT_EQ(Stored()->nextLifeTime, MomentIn(1800));
    // Six calls on 4 lives are two more than there are to take; the count stops at 0.
    for (int i = 0; i < 6; ++i) lives().RemoveLife();
    EXPECT_EQ(player().lives, 0);

    // The countdown from the earlier losses is still running here. Adding a life at the maximum
    // leaves the count at 5 and stops it.
    player().lives = 5;
    lives().AddLife();
    EXPECT_EQ(player().lives, 5);
    EXPECT_FALSE(lives().runningCountdown);
}

TEST_F(EconomyTest, TheCounterShowsUnlimitedBelowTheCountingLevelThenTheCountdown) {
    Launch();
    auto& bar = Game::UI::BuyLivesBar::Create(*scene().canvas, scene());
    player().nextLevel = 2;
    world().StepFrames(1);
    // Below the counting level this takes nothing, so the bar keeps the infinity sign and the 5
    // lives stay untouched.
    lives().RemoveLife();
    EXPECT_EQ(bar.numLivesText->text, "\u221e");
    EXPECT_EQ(bar.timeToNextLifeText->text, "Unlimited");
    // Nothing to buy: the "+" is not shown.
    EXPECT_FALSE(bar.buttonImage->gameObject().activeInHierarchy());
    EXPECT_EQ(player().lives, 5);
    bar.OnButtonPressed();
    EXPECT_EQ(top(), nullptr);

    player().nextLevel = 6;
    lives().RemoveLife();
    // One second of the 1800 is used up, which leaves 1799, shown as 29:59.
    world().StepFrames(61);
    EXPECT_EQ(bar.numLivesText->text, "4");
    EXPECT_EQ(bar.timeToNextLifeText->text, "29:59");
    EXPECT_TRUE(bar.buttonImage->gameObject().activeInHierarchy());
    bar.OnButtonPressed();
    EXPECT_NE(dynamic_cast<BuyLivesPopup*>(top()), nullptr);

    // No frame is stepped after the refill, so the bar has to change its texts within this call.
    lives().RefillLives();
    EXPECT_EQ(bar.timeToNextLifeText->text, "FULL");
    EXPECT_EQ(bar.numLivesText->text, "5");
}

// The refill charges its cost whoever asks; with too few coins it detours through the shop.
TEST_F(EconomyTest, ARefillWithEnoughCoinsFillsTheLivesAndCloses) {
    Launch(nullptr, [](Tandry::PlayerData& record) {
        record.nextLevel = 5;
        record.coins = 100;
    });
    lives().RemoveLife();
    lives().RemoveLife();
    auto* popup = scene().OpenPopup<BuyLivesPopup>("Popups/BuyLivesPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->refillEnabled());
    // With 3 of 5 lives left, images 0 to 2 are full and the empty ones begin at index 3.
    EXPECT_EQ(popup->lifeImages[2]->sprite, "life");
    EXPECT_EQ(popup->lifeImages[3]->sprite, "lifeEmpty");
    popup->OnRefillButtonPressed();
    EXPECT_EQ(player().lives, 5);
    // 100 - 90 = 10 coins are left, charged once for the whole refill however many lives were
    // missing.
    EXPECT_EQ(player().coins, 10);
    EXPECT_EQ(Heard("BuyPopButton"), 1);
    EXPECT_FALSE(lives().runningCountdown);
    EXPECT_TRUE(popup->closing());
    EXPECT_FALSE(popup->refillEnabled());
    // A popup that is closing no longer counts as the top one, although it can still be queried.
    EXPECT_EQ(top(), nullptr);
    ASSERT_EQ(spent.size(), 1u);
    EXPECT_EQ(spent[0], (Tandry::EventData_Coins{100, 90, 0, Tandry::CoinSource::Internal, Tandry::CoinTarget::Lives}));
    EXPECT_EQ(Stored()->coins, 10);
}

TEST_F(EconomyTest, ARefillWithTooFewCoinsOpensTheShopAndComesBack) {
    Launch(nullptr, [](Tandry::PlayerData& record) {
        record.nextLevel = 5;
        record.coins = 50;
    });
    lives().RemoveLife();
    auto* popup = scene().OpenPopup<BuyLivesPopup>("Popups/BuyLivesPopup");
    ASSERT_NE(popup, nullptr);
    // 50 coins do not cover the cost of 90, so this closes the popup and opens the shop with lives
    // and coins unchanged.
    popup->OnRefillButtonPressed();
    EXPECT_TRUE(popup->closing());
    auto* shop = dynamic_cast<BuyCoinsPopup*>(top());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->openingSourceTag, "BuyLivesPopup");
    EXPECT_EQ(storeOpenTags, std::vector<std::string>{"BuyLivesPopup"});
    EXPECT_EQ(player().lives, 4);
    EXPECT_EQ(player().coins, 50);
    EXPECT_TRUE(spent.empty());
    // Closing the shop leads back to the lives popup as a new object, and neither closed popup
    // stays in the scene's list.
    shop->Close();
    auto* again = dynamic_cast<BuyLivesPopup*>(top());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, popup);
    EXPECT_EQ(scene().currentPopups.size(), 1u);
}

// The game is closed with a countdown running and started again on the same stored settings
// 2800 seconds later: the 1800 s it still had to run and 1000 s more have passed.
TEST_F(EconomyTest, LivesRefillWhileTheGameIsClosed) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("gemwick-lives-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".db");
    // A database left by an earlier run under the same name would bring its own record into the
    // first launch.
    std::filesystem::remove(file);
    {
        engine::SqliteSettings stored(file);
        Launch(&stored, [](Tandry::PlayerData& record) { record.nextLevel = 5; });
        lives().RemoveLife();
        lives().RemoveLife();
        EXPECT_EQ(player().lives, 3);
        // 30 frames end before the first full second, so no per-second save moves the stored
        // moment from its 1800 seconds.
        world().StepFrames(30);
        // The game works on the settings through a pointer, so it quits before they leave scope.
        Quit();
    }
    clock.AdvanceSeconds(2800);
    {
        engine::SqliteSettings stored(file);
        Launch(&stored);
        // The moment is now 2800 - 1800 = 1000 seconds past: one life turns 3 into 4, and 800
        // seconds remain to the next.
        EXPECT_EQ(player().lives, 4);
        EXPECT_TRUE(lives().runningCountdown);
        EXPECT_DOUBLE_EQ(lives().timeSpan, 800);
        EXPECT_EQ(Stored(&stored)->lives, 4);
        Quit();
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace Gemwick::Testing
