/*
 * Checks which dispatcher events follow from a hub event or a direct ad call, in what order and
 * with which parameters. The fixture subscribes to the manager's events before the manager is
 * initialized, so the game load is captured as well. A test then raises hub events in the same
 * world and compares `raised` (the names) with `bags` (the arguments), where the same index means
 * the same event. Tests that don't care about the start-up go through Start, which empties both
 * lists so that index 0 is the first event of their own.
 */
#include "tests/analytics/AnalyticsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
#include "services/AnalyticsEventParameterName.h"
#include "services/GameEvents.h"

namespace {

using namespace Tandry;
using namespace Tandry::Analytics;
using Gemwick::Testing::AnalyticsTest;
using Name = AnalyticsEventParameterName;
using Names = std::vector<std::string>;

struct AnalyticsDispatcher : AnalyticsTest {
    // Bound once the base fixture has built `world`, so the constructor below can already take the
    // addresses of the manager's events.
    AnalyticsManager& m = world.Get<AnalyticsManager>();

    AnalyticsDispatcher() {
        // Only the events in this list reach `raised`, so an exact sequence proves nothing about
        // the others. Of the day events it has 1, 2, 3 and 10: a test that opened day 5 would see
        // OnAppOpenDay alone, whatever else was raised. An event needs its row here before a test
        // can rely on its absence.
        Listen({{"OnGameLoad", &m.OnGameLoad},
                {"OnFirstOpen", &m.OnFirstOpen},
                {"OnAppOpenDay", &m.OnAppOpenDay},
                {"OnDay1", &m.OnDay1},
                {"OnDay2", &m.OnDay2},
                {"OnDay3", &m.OnDay3},
                {"OnDay10", &m.OnDay10},
                {"OnLevelStart", &m.OnLevelStart},
                {"OnLevelStartUnique", &m.OnLevelStartUnique},
                {"OnAchievedLevel5", &m.OnAchievedLevel5},
                {"OnAchievedLevel10", &m.OnAchievedLevel10},
                {"OnAchievedLevel20", &m.OnAchievedLevel20},
                {"OnAchievedLevel50", &m.OnAchievedLevel50},
                {"OnAchievedLevel100", &m.OnAchievedLevel100},
                {"OnAchievedLevel200", &m.OnAchievedLevel200},
                {"OnAchievedLevel300", &m.OnAchievedLevel300},
                {"OnAchievedLevel400", &m.OnAchievedLevel400},
                {"OnAchievedLevel500", &m.OnAchievedLevel500},
                {"OnLevelFail", &m.OnLevelFail},
                {"OnRestartLevel", &m.OnRestartLevel},
                {"OnRewardedButtonClick", &m.OnRewardedButtonClick},
                {"OnCoinsReceived", &m.OnCoinsReceived},
                {"OnCoinStoreOpen", &m.OnCoinStoreOpen},
                {"OnPurchasableClick", &m.OnPurchasableClick},
                {"OnIAPFailed", &m.OnIAPFailed},
                {"OnAdOpportunity", &m.OnAdOpportunity},
                {"OnAdSent", &m.OnAdSent},
                {"OnAdReceived", &m.OnAdReceived},
                {"OnAdStartError", &m.OnAdStartError},
                {"OnAdError", &m.OnAdError},
                {"OnAdStart", &m.OnAdStart},
                {"OnAdClick", &m.OnAdClick},
                {"OnAdClosed", &m.OnAdClosed},
                {"OnAdRevenue", &m.OnAdRevenue}});
    }

    // Starts the dispatcher and forgets its game load.
    void Start() {
        // Initialize raises the game load, so the clearing has to come after it. Both lists are
        // emptied together to keep their indexes in step.
        m.Initialize();
        raised.clear();
        bags.clear();
    }

    // Only the level number varies between calls, so two records in one test are told apart by
    // LevelNumber alone. The other values are repeated as literals in the expectations and have to
    // change together with them.
    static EventData_Level SomeLevel(int levelID) {
        EventData_Level level;
        level.levelID = levelID;
        level.totalSecondsPlayed = 61;
        level.stepsTaken = 14;
        level.boosterStartedWith = 2;
        level.boosterObtainedFromMerge = 1;
        level.score = 4200;
        level.coins = 310;
        level.goalsProgress = 0.8f;
        level.levelRetries = 3;
        level.stars = 2;
        level.lives = 4;
        level.initialMoves = 25;
        return level;
    }
};

TEST_F(AnalyticsDispatcher, FirstLaunchRaisesGameLoadThenFirstOpenAndDayZeroWithoutDayNumbers) {
    m.Initialize();
    // Day 0 counts as the first launch: this single raise gives OnFirstOpen and then OnAppOpenDay,
    // which makes index 2 below the bag with the day.
    world.Get<GameEvents>().cb_DailyFirstOpen.Raise(0);
    EXPECT_EQ(raised, (Names{"OnGameLoad", "OnFirstOpen", "OnAppOpenDay"}));
    EXPECT_TRUE(bags[0].args.empty());
    EXPECT_EQ(bags[2].GetInt(Name::Day), 0);

    // The game load belongs to the run, not to each start.
    m.Initialize();
    EXPECT_EQ(raised.size(), 3u);
}

TEST_F(AnalyticsDispatcher, ADayOpenedRaisesAppOpenDayThenItsDayNumberUpToTen) {
    m.Initialize();
    const struct {
        int day;
        Names events;
    } cases[] = {
        {1, {"OnAppOpenDay", "OnDay1"}},
        {3, {"OnAppOpenDay", "OnDay3"}},
        {10, {"OnAppOpenDay", "OnDay10"}},
        {11, {"OnAppOpenDay"}},
        {40, {"OnAppOpenDay"}},
    };
    for (const auto& c : cases) {
        // The manager lives on through all the rows, so without the clearing the names would pile
        // up and `bags.front()` would stay that of day 1.
        raised.clear();
        bags.clear();
        world.Get<GameEvents>().cb_DailyFirstOpen.Raise(c.day);
        EXPECT_EQ(raised, c.events) << "day " << c.day;
        // OnAppOpenDay comes first, so the front bag is its own. It still carries the number for
        // days 11 and 40, where no day event follows.
        EXPECT_EQ(bags.front().GetInt(Name::Day), c.day);
    }
}

TEST_F(AnalyticsDispatcher, AUniqueStartOfExactlyAnAchievementLevelRaisesItAfterTheUniqueStart) {
    m.Initialize();
    const struct {
        int level;
        Names events;
    } cases[] = {
        {5, {"OnLevelStartUnique", "OnAchievedLevel5"}},   {10, {"OnLevelStartUnique", "OnAchievedLevel10"}},
        {20, {"OnLevelStartUnique", "OnAchievedLevel20"}}, {50, {"OnLevelStartUnique", "OnAchievedLevel50"}},
        {100, {"OnLevelStartUnique", "OnAchievedLevel100"}}, {200, {"OnLevelStartUnique", "OnAchievedLevel200"}},
        {300, {"OnLevelStartUnique", "OnAchievedLevel300"}}, {400, {"OnLevelStartUnique", "OnAchievedLevel400"}},
        {500, {"OnLevelStartUnique", "OnAchievedLevel500"}}, {4, {"OnLevelStartUnique"}},
        {150, {"OnLevelStartUnique"}},                       {501, {"OnLevelStartUnique"}},
    };
    // Levels 4, 150 and 501 lie below, between and above the achievement levels. They show that
    // the level is matched exactly and not as a threshold: 150 doesn't raise OnAchievedLevel100
    // again.
    for (const auto& c : cases) {
        raised.clear();
        world.Get<GameEvents>().cb_UniqueLevelStart.Raise(SomeLevel(c.level));
        EXPECT_EQ(raised, c.events) << "level " << c.level;
    }
    // A later, not unique, start of level 5 is only a start.
    raised.clear();
    // The achievement hangs on the unique start and not on the level number, so the same level 5
    // that raised OnAchievedLevel5 above now gives one event.
    world.Get<GameEvents>().cb_LevelStarted.Raise(SomeLevel(5));
    EXPECT_EQ(raised, Names{"OnLevelStart"});
}

TEST_F(AnalyticsDispatcher, LevelHooksCarryTheTwelveLevelKeysOfTheirRecord) {
    Start();
    world.Get<GameEvents>().cb_LevelFail.Raise(SomeLevel(7));
    auto task = std::make_shared<GameFlowTask>();
    // A restart hands its level over inside a shared task instead of directly. Level 8 instead of
    // 7 shows that the second bag is filled from the task and isn't left over from the fail.
    task->levelData = SomeLevel(8);
    world.Get<GameEvents>().cb_RestartLevelClick.Raise(task);
    ASSERT_EQ(raised, (Names{"OnLevelFail", "OnRestartLevel"}));

    AnalyticsEventArgs expected;
    expected.Set(Name::LevelNumber, 7);
    expected.Set(Name::Lives, 4);
    expected.Set(Name::NumberOfRetries, 3);
    expected.Set(Name::Coins, 310);
    expected.Set(Name::Stars, 2);
    expected.Set(Name::Steps, 14);
    expected.Set(Name::BoostersStart, 2);
    expected.Set(Name::BoostersMerged, 1);
    expected.Set(Name::Score, 4200);
    expected.Set(Name::Goals, 0.8f);
    expected.Set(Name::ElapsedTime, 61);
    expected.Set(Name::InitialMoves, 25);
    // Compared as a whole bag, so the fail event has to carry these twelve keys with these values.
    // For the restart the level number and the count of twelve are enough.
    EXPECT_EQ(bags[0], expected);
    EXPECT_EQ(bags[1].GetInt(Name::LevelNumber), 8);
    EXPECT_EQ(bags[1].args.size(), 12u);
}

TEST_F(AnalyticsDispatcher, RewardsCoinsAndTheStoreAddTheirOwnKeys) {
    Start();
    world.Get<GameEvents>().cb_RewardedButtonClick.Raise(RewardSource{false, RewardSourceName::RVOutOfMoves}, SomeLevel(3));
    world.Get<GameEvents>().cb_CoinsReceived.Raise(EventData_Coins{100, 0, 50, CoinSource::TreasureChest, CoinTarget::Booster});
    world.Get<GameEvents>().cb_CoinStoreOpen.Raise(SomeLevel(3), "map");
    ASSERT_EQ(raised, (Names{"OnRewardedButtonClick", "OnCoinsReceived", "OnCoinStoreOpen"}));
    EXPECT_EQ(bags[0].GetString(Name::RewardSource), "RVOutOfMoves");
    EXPECT_EQ(bags[0].GetInt(Name::LevelNumber), 3);
    // The first and third numbers of the coin event arrive as Coins (100) and CoinsObtained (50).
    // Here Coins comes from the coin event, while in a level bag it is the level's own `coins`.
    EXPECT_EQ(bags[1].GetInt(Name::Coins), 100);
    EXPECT_EQ(bags[1].GetInt(Name::CoinsObtained), 50);
    EXPECT_EQ(bags[1].GetString(Name::CoinSource), "TreasureChest");
    EXPECT_EQ(bags[2].GetString(Name::Param1), "map");
    // The twelve level keys plus Param1, which holds the place the store was opened from.
    EXPECT_EQ(bags[2].args.size(), 13u);
}

TEST_F(AnalyticsDispatcher, ACompletedPurchaseIsRevenueWithThePriceAsItsEcpm) {
    Start();
    Event_IAP purchase{"shop", "coins_pack_1", 1.99f, SomeLevel(12), std::nullopt};
    world.Get<GameEvents>().cb_PurchasableClick.Raise(purchase);
    // A completed purchase has no event name of its own in the sequence below: it comes out as
    // OnAdRevenue, with the price under Cpm, the key that ad revenue uses too.
    world.Get<GameEvents>().cb_IAPComplete.Raise(purchase);
    // Set only after the first two raises, so the click and the completed purchase go out with an
    // empty optional.
    purchase.error = "Payment declined.";
    world.Get<GameEvents>().cb_IAPFailed.Raise(purchase);
    ASSERT_EQ(raised, (Names{"OnPurchasableClick", "OnAdRevenue", "OnIAPFailed"}));
    for (const AnalyticsEventArgs& bag : bags) {
        EXPECT_EQ(bag.GetFloat(Name::Cpm), 1.99f);
        EXPECT_EQ(bag.GetString(Name::Param2), "shop");
        EXPECT_EQ(bag.GetString(Name::Param3), "coins_pack_1");
        EXPECT_EQ(bag.GetInt(Name::LevelNumber), 12);
    }
    // An empty optional leaves the key out altogether; it isn't sent as an empty text.
    EXPECT_FALSE(bags[1].Has(Name::Error));
    EXPECT_EQ(bags[2].GetString(Name::Error), "Payment declined.");
}

TEST_F(AnalyticsDispatcher, AdOperationsAndOpportunitiesPassTheirBagUnchanged) {
    Start();
    Ads::ProviderData entry;
    entry.tagId = "tag-7";
    entry.placement = "level_end";
    entry.priceFloor = 0.4f;
    entry.rpc = 0.01f;
    entry.scenarioId = "s1";
    entry.abTestId = "ab1";
    const AnalyticsEventArgs bag = AnalyticsEventArgs::FromAdProvider(entry, "Admob", 1.25f);
    // These eight operations are called on the manager itself, while the opportunity comes in
    // through the hub. Together they make the nine names expected below.
    m.AdSent(bag);
    m.AdReceived(bag);
    m.AdStartError(bag);
    m.AdError(bag);
    m.AdStart(bag);
    m.AdClick(bag);
    m.AdClosed(bag);
    m.AdRevenue(bag);
    world.Get<GameEvents>().cb_AdOpportunity.Raise(bag);
    EXPECT_EQ(raised, (Names{"OnAdSent", "OnAdReceived", "OnAdStartError", "OnAdError", "OnAdStart", "OnAdClick",
                             "OnAdClosed", "OnAdRevenue", "OnAdOpportunity"}));
    // The same bag goes into each call, so a key added, lost or altered on either way in would
    // show here.
    for (const AnalyticsEventArgs& seen : bags) {
        EXPECT_EQ(seen, bag);
    }
}

// The conversion is a static function of its arguments, so it needs neither a world nor the
// fixture.
TEST(AnalyticsEventArgsFromAdProvider, CarriesTheEntryAndReportsThePriceFloorForAZeroEcpm) {
    Ads::ProviderData entry;
    entry.tagId = "tag-7";
    entry.placement = "level_end";
    entry.priceFloor = 0.4f;
    entry.rpc = 0.01f;
    entry.scenarioId = "s1";
    entry.abTestId = "ab1";
    const AnalyticsEventArgs priced = AnalyticsEventArgs::FromAdProvider(entry, "Admob", 1.25f);
    EXPECT_EQ(priced.GetString(Name::TagId), "tag-7");
    EXPECT_EQ(priced.GetString(Name::Provider), "Admob");
    EXPECT_EQ(priced.GetString(Name::Placement), "level_end");
    EXPECT_EQ(priced.GetFloat(Name::PriceFloor), 0.4f);
    EXPECT_EQ(priced.GetFloat(Name::Cpm), 1.25f);
    EXPECT_EQ(priced.GetFloat(Name::Rpc), 0.01f);
    EXPECT_EQ(priced.GetString(Name::ScenarioId), "s1");
    EXPECT_EQ(priced.GetString(Name::ScenarioAbTestId), "ab1");
    // An eCPM of 0 is replaced by the entry's price floor, 0.4. The 1.25 above is kept although
    // the same floor is set, so the floor is a stand-by for a zero price.
    EXPECT_EQ(AnalyticsEventArgs::FromAdProvider(entry, "Admob", 0.0f).GetFloat(Name::Cpm), 0.4f);
}

}  // namespace
