/*
 * Checks how the game's data is fetched from the proxy server and read from JSON. The first tests
 * feed texts straight to ServerGameData and AdUnits; the fixture tests then send a real request to
 * a local server and look at both the request body and the returned TaskResult. Two outcomes are
 * kept apart throughout: a failed exchange gives an error, while a delivered body that cannot be
 * read gives success with an empty record. The fixture fills the settings with device values
 * before it builds the Platform.
 */
#include "services/ProxyService.h"

#include <gtest/gtest.h>

#include "engine/Http.h"
#include "engine/JsonError.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/testing/TestWorld.h"
#include "services/Environment.h"
#include "fixtures/LocalHttpServer.h"

namespace Tandry::Services::Proxy {
namespace {

using Gemwick::Testing::LocalHttpServer;
using Gemwick::Testing::Reply;

// Leaves out the banner and rewarded placements and some tag members, and adds an unknown "extra"
// member, so one text covers missing and surplus members alike.
constexpr std::string_view kAnswer = R"({
  "isTestUser": true,
  "extra": {"ignored": [1, 2]},
  "geo": {"ip": "203.0.113.7", "country": "DE", "city": "Berlin", "timezone": "Europe/Berlin",
          "region": "BE", "lat": 52.52, "lon": 13.405},
  "game": {"isRateUsActive": true},
  "ads": {"interstitial": {"tiers": [{"tags": [{"adType": "Admob", "adUnitId": "u1", "cpm": 2.5}]}],
                           "goalTriggers": [0.5, 0], "useTiers": true, "scenarioId": "s1", "abTestId": "ab1"}}
})";

TEST(ServerGameData, ReadsTheAnswerAndLetsMissingAndExtraMembersBe) {
    const ServerGameData data = ServerGameData::FromJSONString(kAnswer);
    EXPECT_TRUE(data.isTestUser);
    ASSERT_TRUE(data.geo.has_value());
    EXPECT_EQ(data.geo->country, "DE");
    EXPECT_EQ(data.geo->city, "Berlin");
    // 13.405 has no exact float form, so the comparison allows for rounding.
    EXPECT_FLOAT_EQ(data.geo->lon, 13.405f);
    ASSERT_TRUE(data.game.has_value());
    EXPECT_TRUE(data.game->isRateUsActive);
    ASSERT_TRUE(data.ads.has_value());
    EXPECT_FALSE(data.ads->banner.has_value());
    EXPECT_FALSE(data.ads->rewarded.has_value());
    ASSERT_TRUE(data.ads->interstitial.has_value());
    const Ads::ScenariosTree& tree = *data.ads->interstitial;
    EXPECT_EQ(tree.goalTriggers, (std::vector<float>{0.5f, 0}));
    EXPECT_TRUE(tree.useTiers);
    EXPECT_EQ(tree.scenarioId, "s1");
    ASSERT_EQ(tree.tiers.size(), 1u);
    ASSERT_EQ(tree.tiers[0].tags.size(), 1u);
    EXPECT_EQ(tree.tiers[0].tags[0].adType, "Admob");
    EXPECT_FLOAT_EQ(tree.tiers[0].tags[0].cpm, 2.5f);
    EXPECT_EQ(tree.tiers[0].tags[0].platform, "");

    // Null is treated like a missing member: a null city reads as empty text and null ads as no
    // value, while the country beside them is still kept.
    const ServerGameData partial = ServerGameData::FromJSONString(R"({"geo": {"country": "FR", "city": null}, "ads": null})");
    ASSERT_TRUE(partial.geo.has_value());
    EXPECT_EQ(partial.geo->country, "FR");
    EXPECT_EQ(partial.geo->city, "");
    EXPECT_FALSE(partial.ads.has_value());
    EXPECT_FALSE(partial.isTestUser);
}

// Reading is all or nothing. In the text whose "lat" is "north", isTestUser is true and well
// formed, yet it comes back false because the member beside it has the wrong type.
TEST(ServerGameData, TextThatIsNoAnswerGivesTheEmptyRecord) {
    for (const std::string_view text : {"<html>502 Bad Gateway</html>", "", "null", "[1, 2]", R"({"isTestUser": "yes"})",
                                        R"({"geo": {"lat": "north"}, "isTestUser": true})",
                                        // Values beyond a float, or beyond a double: refused, not
                                        // cast to infinity (which would be stored as null).
                                        R"({"geo": {"lat": 1e39}, "isTestUser": true})",
                                        R"({"geo": {"lon": 1e400}, "isTestUser": true})"}) {
        const ServerGameData data = ServerGameData::FromJSONString(text);
        EXPECT_FALSE(data.geo.has_value()) << text;
        EXPECT_FALSE(data.ads.has_value()) << text;
        EXPECT_FALSE(data.isTestUser) << text;
    }
}

TEST(ServerGameData, AnAnswerWithAKeyGivenTwiceIsRefusedWithALogLine) {
    std::vector<std::string> lines;
    engine::log::SetSink([&lines](engine::LogType, std::string_view line) { lines.emplace_back(line); });
    // The two values differ, false and then true, so taking either would be a guess. The
    // well-formed geo is dropped along with them.
    const ServerGameData data = ServerGameData::FromJSONString(
        R"({"geo": {"country": "DE"}, "isTestUser": false, "ads": null, "isTestUser": true})");
    // The sink refers to the local vector, so it is removed before the test can leave this scope.
    engine::log::SetSink({});
    EXPECT_FALSE(data.isTestUser);
    EXPECT_FALSE(data.geo.has_value());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], R"(ServerGameData.FromJSONString The answer is malformed and is not used: the key "isTestUser" is given twice in one object)");
}

// A scenario of tiers (and tags) over the caps, as the 3.7 MB answer of 10,000 tiers that made
// every later launch slow, is malformed; the caps themselves pass.
TEST(ServerGameData, AnswersOverTheScenarioAndTextCapsAreMalformed) {
    // Builds one tier with the wanted number of tags and repeats it. With 2 tiers and 3 tags the
    // list holds the units u0, u1, u2 twice; the city is a run of the letter c of the given
    // length.
    const auto answer = [](std::size_t tiers, std::size_t tags, std::size_t cityBytes) {
        std::string tier = R"({"tags": [)";
        for (std::size_t t = 0; t < tags; ++t) {
            tier += std::string(t == 0 ? "" : ",") + R"({"adType": "Admob", "adUnitId": "u)" + std::to_string(t) + R"("})";
        }
        tier += "]}";
        std::string list;
        for (std::size_t t = 0; t < tiers; ++t) {
            list += (t == 0 ? "" : ",") + tier;
        }
        return R"({"isTestUser": true, "geo": {"country": "DE", "city": ")" + std::string(cityBytes, 'c') +
               R"("}, "ads": {"rewarded": {"tiers": [)" + list + "]}}}";
    };
    struct Case {
        const char* name;
        std::string text;
        bool read;
    };
    // The first case puts all three sizes at their limits together, so each limit is inclusive.
    // The others go over a single limit and keep the rest small, which shows that each one refuses
    // the answer by itself.
    const Case cases[] = {
        {"at the caps", answer(Ads::kMaxTiersPerPlacement, Ads::kMaxTagsPerTier, Ads::kMaxServerTextBytes), true},
        {"10,000 tiers", answer(10'000, 1, 6), false},
        {"a tier too many", answer(Ads::kMaxTiersPerPlacement + 1, 1, 6), false},
        {"a tag too many", answer(1, Ads::kMaxTagsPerTier + 1, 6), false},
        {"a 3 MiB city", answer(1, 1, 3 << 20), false},
    };
    for (const Case& c : cases) {
        const ServerGameData data = ServerGameData::FromJSONString(c.text);
        // All three members are present in each text, so they must be read together or dropped
        // together.
        EXPECT_EQ(data.isTestUser, c.read) << c.name;
        EXPECT_EQ(data.ads.has_value(), c.read) << c.name;
        EXPECT_EQ(data.geo.has_value(), c.read) << c.name;
    }
}

// The brackets are balanced, 60,000 opening and 60,000 closing, so the text is valid JSON and is
// turned away for its depth alone.
TEST(ServerGameData, DeeplyNestedAnswerGivesTheEmptyRecord) {
    // 120 KB that once took the process down walking the members recursively.
    const std::string nested = R"({"isTestUser": true, "x": )" + std::string(60000, '[') + std::string(60000, ']') + "}";
    const ServerGameData data = ServerGameData::FromJSONString(nested);
    EXPECT_FALSE(data.isTestUser);
    EXPECT_FALSE(data.geo.has_value());
}

// Members without a value are written as null rather than left out. The floats keep their short
// form: 41.9f appears as 41.9, although widening it to a double would give about 41.9000015.
TEST(ServerGameData, WritesMembersInDeclarationOrder) {
    ServerGameData data;
    data.geo = GeoLocationData{"1.2.3.4", "IT", "Roma", "Europe/Rome", "RM", 41.9f, 12.5f};
    data.isTestUser = true;
    EXPECT_EQ(data.ToJSONString(),
              R"({"geo":{"ip":"1.2.3.4","country":"IT","city":"Roma","timezone":"Europe/Rome","region":"RM",)"
              R"("lat":41.9,"lon":12.5},"ads":null,"game":null,"isTestUser":true})");
    const ServerGameData back = ServerGameData::FromJSONString(data.ToJSONString());
    EXPECT_EQ(back.geo->region, "RM");
    EXPECT_TRUE(back.isTestUser);
}

// Reads the default scenario resource that comes with the game, so an edit that empties a tier or
// drops a placement fails here.
TEST(AdUnits, TheShippedScenarioHasATreeForEachPlacementAndReadsBackWhole) {
    const auto text = engine::Resources().LoadText("Ads/" + Environment::ScenarioTreeDefaultResourceName);
    ASSERT_TRUE(text.has_value());
    const Ads::AdUnits units = Ads::AdUnits::FromJSONString(*text);
    for (const auto* tree : {&units.banner, &units.interstitial, &units.rewarded}) {
        ASSERT_TRUE(tree->has_value());
        EXPECT_FALSE((*tree)->tiers.empty());
        EXPECT_FALSE((*tree)->goalTriggers.empty());
        EXPECT_FALSE((*tree)->scenarioId.empty());
        for (const auto& tier : (*tree)->tiers) {
            EXPECT_FALSE(tier.tags.empty());
        }
    }
    // Compares the text of the first reading with the text after one more round, so a member lost
    // or changed on the way shows up.
    EXPECT_EQ(Ads::AdUnits::FromJSONString(units.ToJSONString()).ToJSONString(), units.ToJSONString());
    EXPECT_EQ(units.ToJSONString().rfind(R"({"banner":{"tiers":[{"tags":[{"adType":"Admob","tagId":)", 0), 0u);
    // The number 1 is not accepted for a boolean. Unlike ServerGameData, which answers bad text
    // with an empty record, AdUnits throws, and its callers must be ready for that.
    EXPECT_THROW(Ads::AdUnits::FromJSONString(R"({"banner": {"useTiers": 1}})"), engine::JsonError);
}

class ThreadedProxyService : public testing::Test {
protected:
    void SetUp() override {
        Environment::Reset();
        Environment::Apply(R"({"GameId": "0123456789abcdef01234567", "ProxyServerBaseUrl": ")" + server.url() + R"("})");
        settings.SetString(engine::Platform::kDeviceModelKey, "Pixel 7");
        settings.SetString(engine::Platform::kOperatingSystemKey, "Android OS 13 / API-33");
        settings.SetString(engine::Platform::kPlatformNameKey, "Android");
        settings.SetInt(engine::Platform::kScreenWidthKey, 1080);
        settings.SetInt(engine::Platform::kScreenHeightKey, 2400);
        settings.SetFloat(engine::Platform::kScreenDpiKey, 420);
        // Built last, so that the device values are already in the settings when the Platform is
        // made from them.
        platform.emplace(world, settings);
    }
    void TearDown() override {
        // Released before the wait, since a held answer could otherwise keep a request in flight.
        server.ReleaseHanging();
        engine::http::WaitForIdle();
        Environment::Reset();
    }

    LocalHttpServer server;
    engine::testing::TestWorld world;
    engine::MemorySettings settings;
    // Declared after world and settings, which it is built from, so it is destroyed before them.
    // Being optional lets SetUp fill the settings first.
    std::optional<engine::Platform> platform;
};

TEST_F(ThreadedProxyService, PostsTheDeviceParametersInDeclarationOrder) {
    server.SetReply(Reply::With(200, std::string(kAnswer)));
    const TaskResult<ServerGameData> result = ProxyService().GetDataAsync("ifa-1").Wait();
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(result.value.isTestUser);
    EXPECT_EQ(result.value.geo->country, "DE");

    // The development setting turns qorCache from true to false in the next body; calling without
    // an argument sends an empty deviceIfa.
    Environment::Set("IsDevelopmentEnv", "true");
    ASSERT_TRUE(ProxyService().GetDataAsync().Wait().ok());

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/campaigns/0123456789abcdef01234567");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    EXPECT_FALSE(requests[0].HasHeader("Authorization"));
    // Compared as text, so the order of the members counts. The version 13 comes out of "Android
    // OS 13 / API-33", and the screen density set in SetUp is not sent.
    EXPECT_EQ(requests[0].body,
              R"({"qorCache":true,"deviceIfa":"ifa-1","osName":"Android","osVersion":13,"deviceModel":"Pixel 7",)"
              R"("devicePlatform":"mobile","screenWidth":1080,"screenHeight":2400})");
    EXPECT_EQ(requests[1].body.rfind(R"({"qorCache":false,"deviceIfa":"",)", 0), 0u) << requests[1].body;
}

TEST_F(ThreadedProxyService, CompressedAnswersAreRead) {
    // The encoding names are written in capitals and with an "x-" prefix, so the reader must not
    // insist on plain "gzip" and "deflate".
    for (const auto& [encoding, body] : {std::pair{"GZIP", LocalHttpServer::Gzip(kAnswer)},
                                         std::pair{"x-deflate", LocalHttpServer::Deflate(kAnswer)}}) {
        server.SetReply(Reply::Encoded(body, encoding));
        const auto result = ProxyService().GetDataAsync().Wait();
        ASSERT_TRUE(result.ok()) << encoding << ": " << result.error;
        EXPECT_TRUE(result.value.ads.has_value()) << encoding;
    }
}

TEST_F(ThreadedProxyService, FailuresEndWithAnErrorAndAnUnreadableBodyWithTheEmptyAnswer) {
    // A short limit, so that the case whose server never answers ends after about 300 ms.
    Environment::Set("HttpTimeoutMs", "300");
    struct Case {
        const char* name;
        Reply reply;
        bool ok;
    };
    // The 500 and 302 replies carry readable JSON to show that the status alone rules them out.
    // The two oversized bodies are the valid answer followed by spaces, which JSON permits, so
    // only their size can refuse them: 5 << 20 is 5,242,880 bytes sent plainly, and 16 << 20 is
    // 16,777,216 bytes that shrink to little in transit, so the limit has to apply to the unpacked
    // size.
    const Case cases[] = {
        {"status 500", Reply::With(500, R"({"isTestUser": true})"), false},
        {"never answers", Reply::Hanging(), false},
        {"not JSON", Reply::With(200, "<html>maintenance</html>", "text/html"), true},
        {"damaged gzip", Reply::Encoded("plain", "gzip"), false},
        // Only a 2xx answer is applied; a redirect is not followed either.
        {"redirect", Reply::With(302, std::string(kAnswer)), false},
        {"number beyond a double", Reply::With(200, R"({"isTestUser": true, "geo": {"lat": 1e400}})"), true},
        {"nested 60,000 deep", Reply::With(200, std::string(60000, '[') + std::string(60000, ']')), true},
        {"body over the cap", Reply::With(200, std::string(kAnswer) + std::string(5 << 20, ' ')), false},
        {"gzip bomb", Reply::Encoded(LocalHttpServer::Gzip(std::string(kAnswer) + std::string(16 << 20, ' ')), "gzip"),
         false},
    };
    for (const Case& c : cases) {
        server.SetReply(c.reply);
        const auto result = ProxyService().GetDataAsync().Wait();
        EXPECT_EQ(result.ok(), c.ok) << c.name << ": " << result.error;
        // The value is the empty record in each case, with or without an error, so nothing of a
        // refused answer reaches a caller who reads it.
        EXPECT_FALSE(result.value.geo.has_value()) << c.name;
        EXPECT_FALSE(result.value.ads.has_value()) << c.name;
        EXPECT_FALSE(result.value.isTestUser) << c.name;
    }

    Environment::Apply(R"({"ProxyServerBaseUrl": "http://127.0.0.1:)" + std::to_string(LocalHttpServer::UnusedPort()) + R"("})");
    EXPECT_FALSE(ProxyService().GetDataAsync().Wait().ok());

    // An empty base URL means no server. The task is complete as soon as it is returned, carries
    // an error, and leaves the server's request count as it was.
    const std::size_t sent = server.requests().size();
    Environment::Apply(R"({"ProxyServerBaseUrl": ""})");
    const auto offline = ProxyService().GetDataAsync();
    EXPECT_TRUE(offline.IsCompleted());
    EXPECT_FALSE(offline.Result().ok());
    EXPECT_EQ(server.requests().size(), sent);
}

}  // namespace
}  // namespace Tandry::Services::Proxy
