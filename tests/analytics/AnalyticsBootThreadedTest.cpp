#include "tests/analytics/AnalyticsFixture.h"
#include "engine/World.h"
#include "tests/analytics/CollectorSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "services/Environment.h"
#include "services/GameEvents.h"

namespace {

using namespace Tandry;
using namespace Gemwick::Testing;
using Strings = std::vector<std::string>;

constexpr const char* kGeoAnswer =
    R"({"geo":{"ip":"203.0.113.7","country":"DE","city":"Berlin","timezone":"Europe/Berlin","region":"BE","lat":52.5,"lon":13.4},"isTestUser":false})";

// The framework started with the real dispatcher plugged in, a proxy server that knows the
// player's country and a BI collector.
struct AnalyticsBootThreaded : FrameworkTest {
    LocalHttpServer collector;
    LocalHttpServer proxy;

    AnalyticsBootThreaded() {
        AnalyticsTest::ForgetAnalytics();
        Environment::BIServerUrl = collector.url();
        Environment::Set("ProxyServerBaseUrl", proxy.url());
        proxy.SetReply(Reply::With(200, kGeoAnswer));
    }
    ~AnalyticsBootThreaded() override { AnalyticsTest::ForgetAnalytics(); }

    // One run as a new process: boots, raises `play` on the launch's hub, quits.
    void Run(const std::function<void(GameEvents&)>& play) {
        AnalyticsTest::ForgetAnalytics();
        FrameworkLaunch launch(settings, clock, config, 1, {}, [](engine::World& world, TandrySetup& plugins) {
            plugins.analytics = &world.Get<Analytics::AnalyticsManager>();
        });
        ASSERT_TRUE(StepFramesUntil(launch.world(), [&] {
            return launch.root().initializationFinished() && TandryManager::playerData(launch.world()) != nullptr;
        }));
        play(launch.hub());
        launch.root().OnApplicationQuit();
    }
};

TEST_F(AnalyticsBootThreaded, AFirstLaunchSendsItsStartRecordsInOrderWithNoCountryForTheWholeRun) {
    Run([](GameEvents& hub) {
        EventData_Level level;
        level.levelID = 4;
        hub.cb_LevelStarted.Raise(level);
        hub.cb_MapPageView.Raise();
    });
    EXPECT_EQ(ReceivedMembers(collector, "name"),
              (Strings{"gameLoad", "firstOpen", "appOpenDay", "levelStart", "mapPageView"}));
    EXPECT_EQ(ReceivedMembers(collector, "country"), (Strings{"", "", "", "", ""}));
    // No player record exists yet when the day is marked; later records without a level of
    // their own carry the player's next level (1 for a player who has won nothing yet).
    EXPECT_EQ(ReceivedMembers(collector, "level"), (Strings{"", "", "", "4", "1"}));
    for (const std::string& finger : ReceivedMembers(collector, "finger")) {
        EXPECT_EQ(finger.size(), 36u);
    }
    for (const std::string& abTest : ReceivedMembers(collector, "abTest")) {
        EXPECT_TRUE(abTest == "tapBoosters_True\n" || abTest == "tapBoosters_False\n") << abTest;
    }

    // The next launch reads the country the proxy gave the first one.
    Run([](GameEvents&) {});
    const Strings countries = ReceivedMembers(collector, "country");
    ASSERT_EQ(countries.size(), 6u);
    EXPECT_EQ(countries.back(), "DE");
}

TEST_F(AnalyticsBootThreaded, TheGameBootedHeadlessSendsItsLoadAndDayBeforeItExits) {
    TemporaryFolder home;
    // Without its ads, whose start-up searches (run headless too) would add their own records.
    ChildProcess game(GEMWICK_GAME, {"--headless", "--boot-only"},
                      {"GEMWICK_ADS=off", "GEMWICK_BI_URL=" + collector.url(), "HOME=" + home.path().string(),
                       "XDG_DATA_HOME=" + home.path().string(), "XDG_CONFIG_HOME=" + home.path().string(),
                       "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(ReceivedMembers(collector, "name"), (Strings{"gameLoad", "firstOpen", "appOpenDay"}));
    EXPECT_TRUE(std::filesystem::exists(home.path() / "gemwick" / "bi-outbox.db"));
}

}  // namespace
