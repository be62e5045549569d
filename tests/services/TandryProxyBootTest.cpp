/*
 * Runs the game's whole start-up against a real HTTP server on this machine and checks what ends
 * up in the stored record. The fixture points the proxy address at that server, a test picks the
 * reply, and Launch builds a fresh world over the fixture's settings, clock and config. Those
 * three outlive each launch, so a second Launch in one test sees what the first one saved.
 * StoredGame then reads the record back from the settings.
 */
#include "tests/support/BootFixture.h"
#include "fixtures/LocalHttpServer.h"

#include "engine/Json.h"
#include "services/Environment.h"
#include "services/QaManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace Tandry;
using Gemwick::Testing::FrameworkLaunch;
using Gemwick::Testing::FrameworkTest;
using Gemwick::Testing::LocalHttpServer;
using Gemwick::Testing::Reply;

constexpr const char* Geo = R"({"ip":"203.0.113.7","country":"DE","city":"Berlin","timezone":"Europe/Berlin","region":"BE","lat":52.5,"lon":13.4})";
constexpr const char* ServerScenario = R"({"rewarded":{"tiers":[{"tags":[{"adType":"Admob","tagId":"rv-1"}]}],"scenarioId":"server-rv"}})";

// Each optional member brings its own trailing comma, and "game" always closes the list, so any
// mix of flags is valid JSON. Answer(false, false) gives
// {"game":{"isRateUsActive":true},"isTestUser":false}.
std::string Answer(bool withGeo, bool withAds, bool testUser = false) {
    std::string text = "{";
    if (withGeo) {
        text += std::string(R"("geo":)") + Geo + ",";
    }
    if (withAds) {
        text += std::string(R"("ads":)") + ServerScenario + ",";
    }
    text += std::string(R"("game":{"isRateUsActive":true},"isTestUser":)") + (testUser ? "true" : "false") + "}";
    return text;
}

// The start-up against a real proxy server on this machine.
struct ProxyBoot : FrameworkTest {
    LocalHttpServer server;

    ProxyBoot() {
        // The address has to be set before a launch; tests that want another one overwrite it in
        // their body. The 500 timeouts sit far below the ten seconds Launch waits, so a silent
        // server fails the exchange and not the test.
        Environment::Set("ProxyServerBaseUrl", server.url());
        Environment::HttpConnectTimeoutMs = 500;
        Environment::HttpTimeoutMs = 500;
    }
    // Runs before the server member is destroyed, so no connection is still held open by a hanging
    // reply at that point.
    ~ProxyBoot() override { server.ReleaseHanging(); }

    // Whether the last launch's world had the QA switch on when it left.
    bool qaEnabled = false;

    // One whole launch as a new process; the root's test-user flag is read before it leaves.
    bool Launch(bool* testUser = nullptr) {
        FrameworkLaunch launch(settings, clock, config);
        // Both conditions are needed: initialization must be over and the player record must
        // exist. The result goes back to the caller, which asserts on it.
        const bool finished = Gemwick::Testing::StepFramesUntil(
            launch.world(),
            [&] { return launch.root().initializationFinished() && TandryManager::playerData(launch.world().world()) != nullptr; },
            std::chrono::seconds(10));
        // The launch is local and its world goes away on return, so both flags are copied out
        // here.
        if (testUser != nullptr) {
            *testUser = launch.root().isTestUser;
        }
        qaEnabled = launch.world().world().Get<QaManager>().isEnabled;
        return finished;
    }

    // Parses the text anew on each call, so the result is a snapshot. The string is dereferenced
    // unchecked: call it only after a launch has saved the record.
    engine::Json StoredGame() const { return engine::ParseJson(*settings.GetString("GameData")); }
};

TEST_F(ProxyBoot, FirstLaunchOfflineHasNoGeoAndNoScenarios) {
    Environment::Set("ProxyServerBaseUrl", "http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort()));
    // Starts as true so that the false expected below can only have come from the launch.
    bool testUser = true;
    ASSERT_TRUE(Launch(&testUser));
    EXPECT_TRUE(StoredGame()["geoLocation"].is_null());
    EXPECT_TRUE(StoredGame()["adUnits"].is_null());  // the shipped file is not read on this path
    EXPECT_FALSE(testUser);
    EXPECT_FALSE(qaEnabled);
}

TEST_F(ProxyBoot, RequestCarriesTheDeviceAndTheAnswerFillsTheRecord) {
    settings.SetString("Platform.AdvertisingId", "38400000-8cf0-11bd-b23e-10b96e40000d");
    server.SetReply(Reply::With(200, Answer(true, true)));
    ASSERT_TRUE(Launch());

    const auto requests = server.requests();
    // An assert, because the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/campaigns/" + Environment::GameId);
    EXPECT_EQ(engine::ParseJson(requests[0].body)["deviceIfa"], "38400000-8cf0-11bd-b23e-10b96e40000d");

    EXPECT_EQ(StoredGame()["geoLocation"]["country"], "DE");
    EXPECT_EQ(StoredGame()["adUnits"]["rewarded"]["scenarioId"], "server-rv");
    // ServerScenario names only "rewarded", so the banner must stay null.
    EXPECT_TRUE(StoredGame()["adUnits"]["banner"].is_null());
}

TEST_F(ProxyBoot, AnswerWithGeoButNoAdsUsesTheShippedScenarioOnTheFirstLaunch) {
    server.SetReply(Reply::With(200, Answer(true, false)));
    ASSERT_TRUE(Launch());
    EXPECT_EQ(StoredGame()["geoLocation"]["city"], "Berlin");
    // The shipped text is read into AdUnits, written out and parsed again, so the comparison is
    // between converted values and not the file's own layout.
    const auto shipped = engine::ParseJson(engine::ToJson(Ads::AdUnits::FromJSONString(
                                                              *engine::Resources().LoadText("Ads/provider_tiers_p")))
                                               .dump());
    EXPECT_EQ(StoredGame()["adUnits"], shipped);
}

TEST_F(ProxyBoot, LaterLaunchWithoutAdsKeepsTheStoredScenario) {
    server.SetReply(Reply::With(200, Answer(true, true)));
    ASSERT_TRUE(Launch());
    // The second answer carries neither geo nor ads, so both values checked below must survive
    // from the first launch.
    server.SetReply(Reply::With(200, Answer(false, false)));
    ASSERT_TRUE(Launch());
    EXPECT_EQ(StoredGame()["adUnits"]["rewarded"]["scenarioId"], "server-rv");
    EXPECT_EQ(StoredGame()["geoLocation"]["country"], "DE");
}

TEST_F(ProxyBoot, FailedExchangesLeaveTheBootFinishedWithTheStoredData) {
    server.SetReply(Reply::With(200, Answer(true, true)));
    ASSERT_TRUE(Launch());
    const engine::Json stored = StoredGame();

    struct Case {
        const char* name;
        Reply reply;
        bool unreachable;
    };
    // Replies with a geo say FR while the stored one says DE, so an accepted answer would show.
    // 1e39 is past a float's limit of about 3.4e38 but fits a double; -1e400 is past a double's,
    // about 1.8e308. The compressed body unpacks to 64 MiB of spaces.
    const Case cases[] = {
        {"unreachable", Reply::With(200, "{}"), true},
        {"HTTP 500", Reply::With(500, R"({"error":"boom"})"), false},
        {"not JSON", Reply::With(200, "<html>busy</html>", "text/html"), false},
        {"redirect", Reply::With(301, R"({"geo":{"country":"FR"},"isTestUser":true})"), false},
        // A number that does not fit its field is refused with the whole answer; stored as
        // null it would make the next launch rebuild the installation's record.
        {"latitude beyond a float", Reply::With(200, R"({"geo":{"country":"FR","lat":1e39}})"), false},
        {"longitude beyond a double", Reply::With(200, R"({"geo":{"country":"FR","lon":-1e400}})"), false},
        {"nested 60,000 deep", Reply::With(200, std::string(60000, '[') + std::string(60000, ']')), false},
        {"gzip bomb", Reply::Encoded(LocalHttpServer::Gzip(std::string(64 << 20, ' ')), "gzip"), false},
        {"never answers", Reply::Hanging(), false},
    };
    // A hanging server answers once released, so the hanging case comes last.
    for (const Case& c : cases) {
        server.SetReply(c.reply);
        // Set on every pass, since the first case points the address at an unused port.
        Environment::Set("ProxyServerBaseUrl", c.unreachable ? "http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort())
                                                             : server.url());
        // Each case opens on a later day, yet the first-open date must not move.
        clock.AdvanceDays(1);
        ASSERT_TRUE(Launch()) << c.name;
        engine::Json now = StoredGame();
        EXPECT_EQ(now["geoLocation"], stored["geoLocation"]) << c.name;
        EXPECT_EQ(now["adUnits"], stored["adUnits"]) << c.name;
        EXPECT_EQ(now["firstAppOpenDate"], stored["firstAppOpenDate"]) << c.name;
        EXPECT_EQ(now["abTestBools"], stored["abTestBools"]) << c.name;
        EXPECT_GT(now["lastOpenDay"].get<int>(), 0) << c.name;
        EXPECT_TRUE(engineErrors().empty()) << c.name << ": " << (engineErrors().empty() ? "" : engineErrors().back());
    }
}

TEST_F(ProxyBoot, TestUserEnablesTheQaSwitch) {
    server.SetReply(Reply::With(200, Answer(false, false, true)));
    bool testUser = false;
    ASSERT_TRUE(Launch(&testUser));
    EXPECT_TRUE(testUser);
    EXPECT_TRUE(qaEnabled);
}

}  // namespace
