/*
 * Checks what two analytics SDKs are told when game events and ad calls pass through
 * AnalyticsManager. Their calls are kept as strings in the recordings of FacebookSdk and
 * AdjustSdk, and Recorded hands out just those added since it was last asked, so that a step can
 * be compared by itself. The long test boots a framework, plays levels, days, ads and a purchase
 * in a fixed order, then boots a second one on the same settings. Its steps build on one another,
 * because attempts, revenue and sent milestones carry over from step to step.
 */
#include "tests/analytics/AnalyticsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "analytics/FacebookAnalyticsProvider.h"
#include "analytics/SdkStandIns.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "services/AnalyticsEventParameterName.h"
#include "services/Environment.h"
#include "services/GameEvents.h"
#include "fixtures/LocalHttpServer.h"

namespace {

using namespace Tandry;
using namespace Tandry::Analytics;
using namespace Tandry::Analytics::Providers;
using namespace Gemwick::Testing;
using Name = AnalyticsEventParameterName;
using Calls = std::vector<std::string>;

EventData_Level Level(int levelID) {
    EventData_Level level;
    level.levelID = levelID;
    return level;
}

AnalyticsEventArgs Revenue(float ecpm) {
    AnalyticsEventArgs bag;
    bag.Set(Name::Cpm, ecpm);
    bag.Set(Name::Placement, std::string("rewarded"));
    return bag;
}

// The calls recorded since the last look.
struct Recorded {
    SdkRecording& recording;
    std::size_t seen = 0;

    Calls New() {
        const Calls all = recording.calls();
        // The smaller of the two numbers guards against a recording that has been cleared
        // meanwhile. With 6 seen and only 2 calls there, the result is empty and counting goes on
        // from 2.
        Calls fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen, all.size())), all.end());
        seen = all.size();
        return fresh;
    }
};

// The stand-ins answer on threads of their own.
struct SdkStandInThreaded : AnalyticsTest {};

TEST_F(SdkStandInThreaded, FacebookEventsBeforeItsSdkIsReadyAreDroppedAndStartItsInitialisation) {
    Environment::FacebookAppId = "fb-app";
    Environment::FacebookClientToken = "secret-token";
    // Holding the initialisation back makes sure that the level event below arrives while the SDK
    // is still starting, whatever the timing of the threads.
    FacebookSdk::HoldInitialization(true);
    world.Get<AnalyticsManager>().Initialize();
    Recorded facebook{FacebookSdk::recording()};
    EXPECT_EQ(facebook.New(), Calls{"init fb-app en_US"});

    world.world().Get<GameEvents>().cb_LevelStarted.Raise(Level(5));
    // The level start leaves no logAppEvent behind, only a second init.
    EXPECT_EQ(facebook.New(), Calls{"init fb-app en_US"});

    FacebookSdk::HoldInitialization(false);
    // Both init calls are answered once the hold is lifted, so two activations are awaited. They
    // come from another thread, hence the stepping of frames instead of a direct check.
    ASSERT_TRUE(StepFramesUntil(world, [&] {
        const Calls calls = FacebookSdk::recording().calls();
        return std::count(calls.begin(), calls.end(), "activateApp") == 2;
    }));
    EXPECT_EQ(facebook.New(), (Calls{"activateApp", "activateApp"}));
    // The same event as before the SDK was ready now gets through, and only once: the dropped one
    // is not sent later.
    world.world().Get<GameEvents>().cb_LevelStarted.Raise(Level(5));
    EXPECT_EQ(facebook.New(), Calls{"logAppEvent fb_mobile_level_achieved fb_level=5"});
    for (const std::string& call : FacebookSdk::recording().calls()) {
        EXPECT_EQ(call.find("secret-token"), std::string::npos) << call;
    }
}

TEST_F(SdkStandInThreaded, AdjustStartsInTheSandboxOnlyWhenTheSettingSaysSo) {
    // The setting is compared with its case: "Sandbox" with a capital counts as production.
    const struct {
        const char* setting;
        const char* call;
    } cases[] = {{"sandbox", "start sandbox"}, {"production", "start production"}, {"Sandbox", "start production"}};
    for (const auto& c : cases) {
        // The recording is shared by the cases, so it is reset before each; otherwise the calls of
        // the case before would be compared as well.
        AdjustSdk::ResetForTests();
        Environment::AdjustEnvironment = c.setting;
        world.world().CreateObject("Adjust").AddComponent<AdjustStartup>();
        EXPECT_EQ(AdjustSdk::recording().calls(), Calls{c.call}) << c.setting;
    }
}

// A scripted history of levels and ads, played through a booted framework with the dispatcher
// plugged in, checked against what the two SDK stand-ins received and what was stored.
struct SdkProvidersThreaded : FrameworkTest {
    Recorded facebook{FacebookSdk::recording()};
    Recorded adjust{AdjustSdk::recording()};

    SdkProvidersThreaded() {
        AnalyticsTest::ForgetAnalytics();
        Environment::Adjust_Level_Start = "tLevelStart";
        Environment::Adjust_Ad_Start = "tAdStart";
        Environment::Adjust_Revenue_Event = "tRevenue";
        Environment::Adjust_Level_Reached_5 = "tReached5";
        Environment::Adjust_Level_Reached_10 = "tReached10";
        Environment::Adjust_Level_Reached_20 = "tReached20";
        Environment::Adjust_Level_Reached_50 = "tReached50";
        Environment::Adjust_Level_Reached_100 = "tReached100";
    }
    ~SdkProvidersThreaded() override { AnalyticsTest::ForgetAnalytics(); }

    // Attempts spread over levels 1 to 10, and ads shown.
    static void History(engine::World& world, int attempts, int adsShown) {
        PlayerData& player = *TandryManager::playerData(world);
        for (int i = 0; i < attempts; ++i) {
            // The levels repeat after ten attempts, so 20 attempts put two on each of levels 1 to
            // 10.
            player.IncrementLevelRetries(1 + i % 10);
        }
        for (int i = 0; i < adsShown; ++i) {
            player.IncrementAdsShownCount();
        }
    }
};

TEST_F(SdkProvidersThreaded, AScriptedHistoryGivesTheMilestonesAndTokensOnce) {
    // Used for both launches of the test; each time it takes the manager from the world that is
    // being booted.
    const FrameworkLaunch::PlugIn analytics = [](engine::World& world, TandrySetup& plugins) {
        plugins.analytics = &world.Get<AnalyticsManager>();
    };
    // The SDK finishes starting only after the boot, so the first day's open finds it starting.
    FacebookSdk::HoldInitialization(true);
    FrameworkLaunch launch(settings, clock, config, 1, {}, analytics);
    ASSERT_TRUE(launch.RunBoot());
    FacebookSdk::HoldInitialization(false);
    ASSERT_TRUE(StepFramesUntil(launch.world(), [] {
        const Calls calls = FacebookSdk::recording().calls();
        return std::count(calls.begin(), calls.end(), "activateApp") == 2;
    })) << testing::PrintToString(FacebookSdk::recording().calls());
    // The first day's open is dropped and starts the SDK again.
    EXPECT_EQ(facebook.New(), (Calls{"init  en_US", "init  en_US", "activateApp", "activateApp"}));
    // Throws away what was recorded during the boot, so that the next comparison starts with the
    // level events.
    adjust.New();
    AnalyticsManager& m = launch.world().Get<AnalyticsManager>();
    GameEvents& hub = launch.hub();

    // Level starts: a reached token and a level event for the listed levels, fill milestones
    // only from level 20 on with a fill rate of 0.4 or more, each milestone once.
    History(launch.world(), 20, 10);
    hub.cb_LevelStarted.Raise(Level(1));
    hub.cb_LevelStarted.Raise(Level(5));
    hub.cb_LevelStarted.Raise(Level(20));
    EXPECT_EQ(adjust.New(), (Calls{"trackEvent tLevelStart", "trackEvent tReached5", "trackEvent tLevelStart",
                                   "trackEvent tReached5", "trackEvent tLevelStart", "trackEvent tReached20"}));
    EXPECT_EQ(facebook.New(), (Calls{"logAppEvent fb_mobile_level_achieved fb_level=1",
                                     "logAppEvent fb_mobile_level_achieved fb_level=5",
                                     "logAppEvent fb_mobile_level_achieved fb_level=20"}));

    // Level 35 has no level event of its own, but it brings the two milestones below it, 20 and
    // 30, in one go. The fill rate is 10 ads over 20 attempts, 0.5. The start of level 20 above
    // brought neither.
    hub.cb_LevelStarted.Raise(Level(35));
    EXPECT_EQ(facebook.New(), (Calls{"logAppEvent LevelAndFill20",
                                     "logAppEvent fb_mobile_complete_registration value 1 fb_registration_method=",
                                     "logAppEvent LevelAndFill30"}));
    // The milestones sent are remembered in the player data. The next line looks for them in the
    // stored text too, so they are known to be saved and not just held in memory.
    EXPECT_EQ(TandryManager::playerData(launch.world())->GetSentFillRateEvents(), (std::vector<int>{20, 30}));
    EXPECT_NE(settings.GetString("PlayerData").value_or("").find(R"("sentFillRateEvents":[20,30])"), std::string::npos);
    hub.cb_LevelStarted.Raise(Level(35));
    EXPECT_EQ(facebook.New(), Calls{});
    // Fill rate 10 / 30 is below 0.4.
    History(launch.world(), 10, 0);
    // 10 / 30 is about 0.33, so even level 60, far past the last milestone sent, brings no new
    // one.
    hub.cb_LevelStarted.Raise(Level(60));
    EXPECT_EQ(facebook.New(), Calls{});
    // Drops the Adjust calls made by the starts of levels 35 and 60, which would otherwise show up
    // in the check of the ads.
    adjust.New();

    // Days: only 1, 3, 7 and 30 are reported.
    hub.cb_DailyFirstOpen.Raise(2);
    hub.cb_DailyFirstOpen.Raise(3);
    EXPECT_EQ(facebook.New(), Calls{"logAppEvent app_open_day day=3"});

    // Ads: views and clicks, then revenue that adds up to a purchase and to player value.
    m.AdStart(Revenue(0.0f));
    m.AdClick(Revenue(0.0f));
    EXPECT_EQ(facebook.New(), (Calls{"logAppEvent fb_mobile_content_view value 1 placement=rewarded",
                                     "logAppEvent fb_mobile_initiated_checkout value 1 placement=rewarded"}));
    EXPECT_EQ(adjust.New(), Calls{"trackEvent tAdStart"});

    // A revenue of 0.001 is too small to be sent to Facebook and is only added to the stored sum.
    // The next 0.349 brings the sum to 0.35, which goes out as one purchase and sets the sum back
    // to zero. The player's value is then 0.35 as well, which gives PlayerValue02 and
    // PlayerValue03.
    m.AdRevenue(Revenue(0.001f));
    EXPECT_EQ(facebook.New(), Calls{});
    EXPECT_EQ(settings.GetFloat("aggregatedCpm"), 0.001f);
    m.AdRevenue(Revenue(0.349f));
    EXPECT_EQ(facebook.New(), (Calls{"logPurchase 0.35 USD", "logAppEvent PlayerValue02 value 1",
                                     "logAppEvent PlayerValue03 value 1"}));
    EXPECT_EQ(settings.GetFloat("aggregatedCpm"), 0.0f);
    // A purchase completed in the store is revenue too.
    hub.cb_IAPComplete.Raise(Event_IAP{"shop", "coins_pack_1", 0.36f, Level(60), std::nullopt});
    // The player's value rises from 0.35 to 0.35 + 0.36 = 0.71, so the events go on from 04 to 07
    // without repeating 02 and 03.
    EXPECT_EQ(facebook.New(),
              (Calls{"logPurchase 0.36 USD", "logAppEvent PlayerValue04 value 1", "logAppEvent PlayerValue05 value 1",
                     "logAppEvent PlayerValue06 value 1", "logAppEvent PlayerValue07 value 1",
                     "logAppEvent fb_mobile_add_to_wishlist value 0.71000004 fb_content_id= fb_content_type= fb_currency="}));
    // Adjust is told of each revenue at once, without summing. The long decimals are the float
    // amounts written out as doubles.
    EXPECT_EQ(adjust.New(), (Calls{"trackEvent tRevenue revenue 0.0010000000474974513 USD",
                                   "trackEvent tRevenue revenue 0.3490000069141388 USD",
                                   "trackEvent tRevenue revenue 0.36000001430511475 USD"}));
    EXPECT_EQ(TandryManager::playerData(launch.world())->GetSentUserValueEvents(), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_FLOAT_EQ(TandryManager::playerData(launch.world())->GetUserValue(), 0.71f);

    // The running sum survives a restart.
    m.AdRevenue(Revenue(0.0015f));
    // The sum stays in the settings because 0.0015 is again too small for a purchase. The second
    // launch gets the same settings, and its new provider must take the sum up from there.
    EXPECT_EQ(settings.GetFloat("aggregatedCpm"), 0.0015f);
    AnalyticsTest::ForgetAnalytics();
    FrameworkLaunch next(settings, clock, config, 1, {}, analytics);
    ASSERT_TRUE(next.RunBoot());
    EXPECT_EQ(next.world().Get<AnalyticsManager>().facebook().aggregatedCpm, 0.0015f);
}

}  // namespace
