/*
 * Exercises the GameEvents hub that each engine::World hands out: what a raise passes to its
 * listeners, how long a subscription token may live, and which thread may raise. Listeners run
 * inside Raise, so the tests check their captured locals straight after the call. The later tests
 * cover the plain records and enumerations that travel through the hooks, with their field order,
 * numbers, names and lookups.
 */
#include "services/GameEvents.h"
#include "engine/Log.h"
#include "engine/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Tandry;

struct GameEventsTest : testing::Test {
    engine::World world;
    // Bound to the world above, so it must stay declared after it: members are initialised in
    // order of declaration.
    GameEvents& hub = world.Get<GameEvents>();
};

// A raiser need not ask whether anybody listens. The calls cover hooks that take a record, nothing
// at all, an empty optional and a null pointer.
TEST_F(GameEventsTest, RaisingUnheardHooksDoesNothing) {
    EXPECT_FALSE(hub.cb_LevelStarted.HasSubscribers());
    hub.cb_LevelStarted.Raise(EventData_Level{});
    hub.cb_FadeOutComplete.Raise();
    hub.cb_RewardedGiven.Raise(std::nullopt, EventData_Level{});
    hub.cb_MenuClick.Raise(nullptr);
}

TEST_F(GameEventsTest, LevelHooksCarryTheRecordInRaiseOrder) {
    std::vector<std::string> order;
    EventData_Level started;
    // Starts at -1 so that the 0 raised below can be told from a listener that never ran.
    float progress = -1.0f;
    auto s1 = hub.cb_LevelStarted.Subscribe([&](const EventData_Level& d) {
        order.push_back("started");
        started = d;
    });
    auto s2 = hub.cb_LevelStartCoinsBalance.Subscribe([&](const EventData_Level&) { order.push_back("balance"); });
    auto s3 = hub.cb_LevelProgress.Subscribe([&](float p) {
        order.push_back("progress");
        progress = p;
    });

    const EventData_Level data{.levelID = 12, .boosterStartedWith = 3, .coins = 250, .levelRetries = 1, .lives = 4};
    hub.cb_LevelStarted.Raise(data);
    hub.cb_LevelStartCoinsBalance.Raise(data);
    hub.cb_LevelProgress.Raise(0.0f);

    // The list is complete as soon as the last raise returns, because nothing is queued for a
    // later frame.
    EXPECT_EQ(order, (std::vector<std::string>{"started", "balance", "progress"}));
    EXPECT_EQ(started, data);
    EXPECT_EQ(progress, 0.0f);
}

TEST_F(GameEventsTest, RewardAndStoreHooksCarryTheirPayloads) {
    // Starts with a value, so finding it empty at the end proves that a raise delivered the empty
    // source.
    std::optional<RewardSource> heardSource = RewardSource{};
    EventData_Level heardLevel;
    std::string tag;
    Event_IAP failure;
    auto reward = hub.cb_RewardedGiven.Subscribe([&](std::optional<RewardSource> s, const EventData_Level& l) {
        heardSource = s;
        heardLevel = l;
    });
    auto store = hub.cb_CoinStoreOpen.Subscribe([&](const EventData_Level&, const std::string& t) { tag = t; });
    auto failed = hub.cb_IAPFailed.Subscribe([&](const Event_IAP& e) { failure = e; });

    const RewardSource source{.shouldConsiderInterstitial = true, .name = RewardSourceName::RVOutOfMoves};
    hub.cb_RewardedGiven.Raise(source, EventData_Level{.levelID = 9});
    EXPECT_EQ(heardSource, source);
    EXPECT_EQ(heardLevel.levelID, 9);

    // A kind that is not configured travels as none.
    hub.cb_RewardedGiven.Raise(std::nullopt, EventData_Level{});
    EXPECT_EQ(heardSource, std::nullopt);

    hub.cb_CoinStoreOpen.Raise(EventData_Level{}, "map");
    EXPECT_EQ(tag, "map");

    // Reason 4 gives the text "User cancelled.". The source is left empty, and the listener must
    // receive it that way and not as a default record.
    const Event_IAP iap{.source = std::nullopt, .id = "coins_100", .price = 0.99f, .levelData = {}, .error = std::string(IapFailureText(4))};
    hub.cb_IAPFailed.Raise(iap);
    EXPECT_EQ(failure, iap);
    EXPECT_FALSE(failure.source.has_value());
}

// The listeners keep the address and not a copy, so both checks hold only if each hook passes the
// raiser's own bag. Such a pointer is good only while the raiser's bag exists.
TEST_F(GameEventsTest, AdOpportunityHooksShareOneBag) {
    const Analytics::AnalyticsEventArgs* first = nullptr;
    const Analytics::AnalyticsEventArgs* second = nullptr;
    auto a = hub.cb_AdOpportunity.Subscribe([&](const Analytics::AnalyticsEventArgs& e) { first = &e; });
    auto b = hub.cb_AdOpportunityRewardedLoaded.Subscribe([&](const Analytics::AnalyticsEventArgs& e) { second = &e; });

    Analytics::AnalyticsEventArgs bag;
    bag.Set("isAdLoaded", true);
    hub.cb_AdOpportunity.Raise(bag);
    hub.cb_AdOpportunityRewardedLoaded.Raise(bag);
    EXPECT_EQ(first, &bag);
    EXPECT_EQ(second, &bag);
}

TEST_F(GameEventsTest, FlowTaskIsSharedAndItsActionsMayBeEmpty) {
    std::shared_ptr<GameFlowTask> stored;
    auto token = hub.cb_NextLevelClick.Subscribe([&](const std::shared_ptr<GameFlowTask>& t) { stored = t; });

    int after = 0;
    // actionBefore is not given and stays empty, so whoever handles the task has to test an action
    // before calling it.
    auto task = std::make_shared<GameFlowTask>(GameFlowTask{.levelData = {.levelID = 4}, .actionAfter = [&] { ++after; }});
    hub.cb_NextLevelClick.Raise(task);
    // Equal pointers mean one shared task and not a copy. The assertion also stops the test before
    // a null pointer is read through.
    ASSERT_EQ(stored, task);
    EXPECT_FALSE(stored->actionBefore);
    ASSERT_TRUE(stored->actionAfter);
    stored->actionAfter();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(stored->levelData, (EventData_Level{.levelID = 4}));
}

TEST_F(GameEventsTest, TokensOutliveTheirWorldsHubSafely) {
    int heard = 0;
    // Declared outside the block below, so it outlives both the world and the hub it came from.
    Subscription token;
    {
        engine::World gone;
        token = gone.Get<GameEvents>().cb_ShowBanner.Subscribe([&](std::int32_t) { ++heard; });
    }
    // A fresh world is a fresh hub; the old token goes without touching it.
    auto fresh = hub.cb_ShowBanner.Subscribe([&](std::int32_t) { ++heard; });
    // The hub behind this token no longer exists, so the call must do nothing. The count of 1
    // below comes from the fresh listener alone.
    token.Unsubscribe();
    hub.cb_ShowBanner.Raise(3);
    EXPECT_EQ(heard, 1);
}

// Two worlds on one thread: each hook of one hub reaches that world's listeners only.
TEST(GameEventsWorlds, TwoWorldsOnOneThreadShareNoHub) {
    engine::World first;
    engine::World second;
    ASSERT_NE(&first.Get<GameEvents>(), &second.Get<GameEvents>());
    std::vector<int> heardFirst;
    std::vector<int> heardSecond;
    auto a = first.Get<GameEvents>().cb_LevelStarted.Subscribe([&](const EventData_Level& d) { heardFirst.push_back(d.levelID); });
    auto b = second.Get<GameEvents>().cb_LevelStarted.Subscribe([&](const EventData_Level& d) { heardSecond.push_back(d.levelID); });
    first.Get<GameEvents>().cb_LevelStarted.Raise(EventData_Level{.levelID = 1});
    second.Get<GameEvents>().cb_LevelStarted.Raise(EventData_Level{.levelID = 2});
    // With a shared hub, each list would hold both 1 and 2.
    EXPECT_EQ(heardFirst, std::vector<int>{1});
    EXPECT_EQ(heardSecond, std::vector<int>{2});
}

// A raise from a thread that is not the world's main thread is a fault: debug and sanitizer
// builds stop at it, naming the hook; release builds count it, log it once, and call nobody.
void RaiseFromWorker(GameEvents& hub) {
    // Raises twice so that the release test can tell counting from logging: two raises are
    // counted, one line is logged.
    std::thread worker([&hub] {
        hub.cb_LevelComplete.Raise(EventData_Level{.levelID = 5});
        hub.cb_LevelComplete.Raise(EventData_Level{.levelID = 5});
    });
    // Both raises are over before the caller looks at the results, and the hub is not used by the
    // worker after this.
    worker.join();
}

#ifndef NDEBUG
TEST(GameEventsWorldsDeathTest, ARaiseOffTheMainThreadStopsNamingTheHook) {
    // In this style the child process runs the test afresh instead of going on from a fork, which
    // suits a test that starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The world is created inside the statement, so it exists in the child process that is
    // expected to die. The text is a pattern searched for in what that child writes to its error
    // output.
    EXPECT_DEATH(
        {
            engine::World world;
            RaiseFromWorker(world.Get<GameEvents>());
        },
        "cb_LevelComplete raised on a thread that is not its world's main thread");
}
#else
TEST(GameEventsWorlds, ARaiseOffTheMainThreadIsCountedLoggedOnceAndHeardByNobody) {
    engine::World world;
    GameEvents& hub = world.Get<GameEvents>();
    int heard = 0;
    auto token = hub.cb_LevelComplete.Subscribe([&](const EventData_Level&) { ++heard; });
    std::vector<std::string> errors;
    engine::log::SetSink([&errors](engine::LogType type, std::string_view line) {
        if (type == engine::LogType::Error) errors.emplace_back(line);
    });
    RaiseFromWorker(hub);
    // Removed while the vector it refers to still exists, and before the hook is raised again.
    engine::log::SetSink({});
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(hub.offThreadRaises(), 2u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cb_LevelComplete"), std::string::npos);
    // The same hook raised on the main thread still reaches its listener, so the refused raises
    // have not harmed the subscription.
    hub.cb_LevelComplete.Raise(EventData_Level{});
    EXPECT_EQ(heard, 1);
}
#endif

TEST(EventDataLevel, FieldsFillPositionallyInTheirFixedOrder) {
    // All twelve values differ, so two swapped fields would show. The order is part of the
    // contract: a field inserted in the middle would silently shift the values of callers that
    // fill the record by position.
    const EventData_Level data{1, 2, 3, 4, 5, 6, 7, 0.5f, 9, 10, 11, 12};
    EXPECT_EQ(data.levelID, 1);
    EXPECT_EQ(data.totalSecondsPlayed, 2);
    EXPECT_EQ(data.stepsTaken, 3);
    EXPECT_EQ(data.boosterStartedWith, 4);
    EXPECT_EQ(data.boosterObtainedFromMerge, 5);
    EXPECT_EQ(data.score, 6);
    EXPECT_EQ(data.coins, 7);
    EXPECT_EQ(data.goalsProgress, 0.5f);
    EXPECT_EQ(data.levelRetries, 9);
    EXPECT_EQ(data.stars, 10);
    EXPECT_EQ(data.lives, 11);
    EXPECT_EQ(data.initialMoves, 12);

    // A raiser that fills a prefix leaves the rest 0.
    const EventData_Level prefix{8, 30, 5};
    // The three values land in levelID, totalSecondsPlayed and stepsTaken, the first three fields.
    EXPECT_EQ(prefix, (EventData_Level{.levelID = 8, .totalSecondsPlayed = 30, .stepsTaken = 5}));
    EXPECT_EQ(prefix.initialMoves, 0);
    EXPECT_EQ(prefix.goalsProgress, 0.0f);
}

TEST(EventData, EnumerationValuesAndNames) {
    // The numbers are pinned along with the names, so an enumerator added ahead of these would
    // fail the test by shifting them.
    EXPECT_EQ(static_cast<int>(CoinSource::RVBuyCoinsPopup), 8);
    EXPECT_EQ(static_cast<int>(CoinSource::WinpopupCoins), 10);
    EXPECT_EQ(static_cast<int>(CoinTarget::Time), 3);
    EXPECT_EQ(EnumName(CoinSource::Rewarded_Facebook_Share), "Rewarded_Facebook_Share");
    EXPECT_EQ(EnumName(CoinTarget::Moves), "Moves");
    // A number without an enumerator gives an empty name and no error, so a caller that prints the
    // name has to expect an empty one.
    EXPECT_EQ(EnumName(static_cast<CoinSource>(11)), "");
    EXPECT_EQ(EnumName(RewardSourceName::RVLevelGoalStartWithLaser), "RVLevelGoalStartWithLaser");
    EXPECT_EQ(static_cast<int>(RewardSourceName::RVGetLife), 11);
}

TEST(EventData, IapFailureTextByReason) {
    struct Case {
        std::int32_t reason;
        const char* text;
    };
    // Reasons 0 to 6 have texts of their own. 7 and everything tried outside that range, -1 and
    // 1000 included, give "Unknown error.", so a reason not known here still yields a text to
    // show.
    const Case cases[] = {
        {0, "Purchasing is not available."}, {1, "Existing purchase pending."},
        {2, "Product is not available."},    {3, "Invalid signature."},
        {4, "User cancelled."},              {5, "Payment was declined."},
        {6, "Duplicate transaction."},       {7, "Unknown error."},
        {8, "Unknown error."},               {-1, "Unknown error."},
        {1000, "Unknown error."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IapFailureText(c.reason), c.text) << "reason " << c.reason;
    }
}

TEST(RewardSourceTest, GetFindsTheFirstConfiguredRecordOrNone) {
    // RVOutOfMoves is listed twice with opposite flags, so the flag tells which record was found:
    // true means the first.
    const std::vector<RewardSource> configured = {
        {.shouldConsiderInterstitial = false, .name = RewardSourceName::RVMap},
        {.shouldConsiderInterstitial = true, .name = RewardSourceName::RVOutOfMoves},
        {.shouldConsiderInterstitial = false, .name = RewardSourceName::RVOutOfMoves},
    };
    const auto found = RewardSource::Get(configured, RewardSourceName::RVOutOfMoves);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->shouldConsiderInterstitial);
    // A name that is not in the list and an empty list give the same empty result, so a caller
    // cannot tell the two apart.
    EXPECT_EQ(RewardSource::Get(configured, RewardSourceName::RVGetLife), std::nullopt);
    EXPECT_EQ(RewardSource::Get({}, RewardSourceName::RVMap), std::nullopt);
}

}  // namespace
