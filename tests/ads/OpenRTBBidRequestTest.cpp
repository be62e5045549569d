/*
 * Checks how a bid request is put together: the query fields and their order, what is sent when
 * location or identifier is missing, and the request around them. The first tests use a hand-made
 * context and a fixed Environment. The last one boots a launch of the game and lets FromCurrent
 * gather the context from the platform settings and the root's stored data, so it covers the step
 * before the query is built.
 */
#include "ads/openrtb/OpenRTBBidRequest.h"

#include <gtest/gtest.h>

#include <string>

#include "services/Environment.h"
#include "services/GameData.h"
#include "tests/support/BootFixture.h"

namespace Tandry::Ads::Providers {
namespace {

// Environment is static, so each test starts from a reset one with known values and leaves it
// reset for the tests that follow.
class OpenRTBBidRequestTest : public testing::Test {
protected:
    void SetUp() override {
        Environment::Reset();
        Environment::Apply(R"({"OpenRTBUrl": "http://127.0.0.1:1/api/bid/0123456789abcdef01234567",
                               "OpenRTBCpme": "dGhlLWFncmVlZC10b2tlbi13aXRoLXRoZS1iaWRkZXIh",
                               "AppName": "Plinkaroo", "PackageName": "com.example.match"})");
    }
    void TearDown() override { Environment::Reset(); }

    // A complete context with location and identifier; tests that need a gap take a copy and clear
    // the field.
    static OpenRTBRequestContext Context() {
        OpenRTBRequestContext context;
        context.screenWidth = 1080;
        context.screenHeight = 1920;
        context.osName = "Android";
        context.osVersion = 10;
        context.deviceModel = "Pixel 4a";
        context.deviceIfa = "38400000-8cf0-11bd-b23e-10b96e40000d";
        context.appBundle = "com.example.match";
        context.appVersion = "1.4.2";
        context.geo = Services::Proxy::GeoLocationData{"203.0.113.7", "DE", "Berlin", "Europe/Berlin", "BE", 52.52f, 13.405f};
        return context;
    }
};

TEST_F(OpenRTBBidRequestTest, TheQueryHoldsEveryFieldInTheBiddersOrder) {
    const std::string store = "https://play.google.com/store/apps/details?id=com.example.match";
    const QueryFields expected{
        {"instl", "1"}, {"width", "1080"}, {"height", "1920"}, {"url", store},
        {"cpme", "dGhlLWFncmVlZC10b2tlbi13aXRoLXRoZS1iaWRkZXIh"}, {"cb", "the-cb"}, {"pageReferrer", ""},
        {"osName", "Android"}, {"osVersion", "10"}, {"deviceMake", ""}, {"deviceModel", "Pixel 4a"},
        {"deviceDnt", "0"}, {"screenWidth", "1080"}, {"screenHeight", "1920"}, {"deviceLanguage", ""},
        {"isTopFrame", "1"}, {"pos", "7"}, {"geoCity", "Berlin"}, {"geoCountry", "DE"}, {"geoLat", "52.52"},
        {"geoLon", "13.405"}, {"geoRegion", "BE"}, {"userAgent", ""}, {"ip", "203.0.113.7"}, {"isSecure", "true"},
        {"vrt", "player"}, {"vrtpub", ""}, {"type", "app"}, {"deviceIfa", "38400000-8cf0-11bd-b23e-10b96e40000d"},
        {"appName", "Plinkaroo"}, {"appBundle", "com.example.match"}, {"appPrivacyPolicy", ""},
        {"appStoreUrl", store}, {"appVersion", "1.4.2"}, {"appCategory", "2"},
    };
    EXPECT_EQ(OpenRTBBidQuery(Context(), "the-cb"), expected);
}

TEST_F(OpenRTBBidRequestTest, NoLocationOrIdentifierSendsThoseFieldsEmpty) {
    OpenRTBRequestContext context = Context();
    context.geo.reset();
    context.deviceIfa.clear();
    const QueryFields query = OpenRTBBidQuery(context, "cb");
    // Looks a field up by key. A missing field has to fail explicitly: the empty text returned
    // after it would otherwise pass for a field sent empty.
    const auto value = [&](std::string_view key) {
        for (const auto& [k, v] : query) {
            if (k == key) return v;
        }
        ADD_FAILURE() << "no " << key;
        return std::string{};
    };
    for (const char* key : {"geoCity", "geoCountry", "geoRegion", "ip", "deviceIfa"}) {
        EXPECT_EQ(value(key), "") << key;
    }
    // Without a location the coordinates are sent as "0", unlike the text fields, which are sent
    // empty.
    EXPECT_EQ(value("geoLat"), "0");
    EXPECT_EQ(value("geoLon"), "0");
}

// Two requests from equal contexts differ in "cb", which is made anew for each. The bidder's token
// travels in the query, so headers, basic authentication and body stay unset.
TEST_F(OpenRTBBidRequestTest, EveryRequestIsAGetOfTheBidderWithANewCb) {
    const auto first = OpenRTBBidRequest(Context());
    const auto second = OpenRTBBidRequest(Context());
    EXPECT_EQ(first.method, Utils::Http::HttpRequestMethod::GET);
    EXPECT_EQ(first.url, Environment::OpenRTBUrl);
    EXPECT_TRUE(first.body.empty());
    EXPECT_FALSE(first.headers.has_value());
    EXPECT_TRUE(first.basicAuthToken.empty());
    // 35 is the number of fields in the expected list above, and "cb" is the sixth of them. The
    // assertion stops the test here if the list is shorter, before it is indexed.
    ASSERT_EQ(first.queryParams.size(), 35u);
    ASSERT_EQ(first.queryParams[5].first, "cb");
    EXPECT_EQ(first.queryParams[5].second.size(), 36u);
    EXPECT_NE(first.queryParams[5].second, second.queryParams[5].second);
}

}  // namespace
}  // namespace Tandry::Ads::Providers

namespace Tandry::Ads::Providers {
namespace {

using OpenRTBRequestOfTheGame = Gemwick::Testing::FrameworkTest;

// The device values are put into the settings before the launch is built on them, while location
// and identifier are set on the root after boot. FromCurrent must bring both sources together from
// nothing but the world.
TEST_F(OpenRTBRequestOfTheGame, TakesTheDeviceFromThePlatformAndThePlaceFromTheStoredGameData) {
    settings.SetString(engine::Platform::kDeviceModelKey, "Pixel 7");
    settings.SetInt(engine::Platform::kScreenWidthKey, 1080);
    settings.SetInt(engine::Platform::kScreenHeightKey, 2400);
    Gemwick::Testing::FrameworkLaunch launch(settings, clock, config);
    // Stops the test if the boot fails, since the next line writes through the root's game data.
    ASSERT_TRUE(launch.RunBoot());
    launch.root().gameData()->geoLocation = Services::Proxy::GeoLocationData{"198.51.100.4", "FR", "Lyon", "", "ARA", 45.75f, 4.85f};
    launch.root().idfa = "ifa-7";
    const OpenRTBRequestContext context = OpenRTBRequestContext::FromCurrent(&launch.world().world());
    EXPECT_EQ(context.screenWidth, 1080);
    EXPECT_EQ(context.screenHeight, 2400);
    EXPECT_EQ(context.deviceModel, "Pixel 7");
    EXPECT_EQ(context.deviceIfa, "ifa-7");
    ASSERT_TRUE(context.geo.has_value());
    EXPECT_EQ(context.geo->city, "Lyon");
    EXPECT_EQ(context.geo->lat, 45.75f);

    // A second call sees the cleared identifier, so the context is gathered afresh and not kept
    // from the first call.
    launch.root().idfa.clear();
    EXPECT_EQ(OpenRTBRequestContext::FromCurrent(&launch.world().world()).deviceIfa, "");
}

}  // namespace
}  // namespace Tandry::Ads::Providers
