/*
 * Drives the OpenRTB interstitial provider against a local HTTP server and checks both what goes
 * over the wire and which events a load gives. The fixture points the environment at the server,
 * fills the device settings, builds the platform and the provider, and lets a recorder log the
 * provider's steps. A test sets the server's reply, starts a search and steps frames until both
 * steps of that load are recorded; then it compares the log and the requests the server has seen.
 * The reply has to be set before the search that is to receive it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/openrtb/OpenRTBBidRequest.h"
#include "ads/openrtb/OpenRTBInterstitialAdsProvider.h"
#include "engine/Http.h"
#include "engine/Platform.h"
#include "engine/Settings.h"
#include "engine/testing/TestWorld.h"
#include "services/Environment.h"
#include "services/HttpRequestProvider.h"
#include "tests/ads/NetworkFixture.h"
#include "fixtures/LocalHttpServer.h"

namespace Tandry::Ads::Testing {
namespace {

using Gemwick::Testing::LocalHttpServer;
using Gemwick::Testing::RecordedRequest;
using Gemwick::Testing::Reply;
using Gemwick::Testing::StepFramesUntil;
using Providers::OpenRTBInterstitialAdsProvider;

constexpr std::string_view kAccount = "5f0c7a13b2f94d68a1c3e5f7";

class ThreadedOpenRTB : public testing::Test {
protected:
    void SetUp() override {
        Utils::MainThreadDispatcher::InitMainThreadExecuter(world);
        // The account is part of the URL's path, which the first test compares. The short
        // HttpTimeoutMs is what ends the load when the server leaves a request hanging.
        Environment::Reset();
        Environment::Apply(R"({"OpenRTBUrl": ")" + server.url() + "/api/bid/" + std::string(kAccount) +
                           R"(", "OpenRTBCpme": "dGhlLWFncmVlZC10b2tlbi13aXRoLXRoZS1iaWRkZXIh", "HttpTimeoutMs": 300})");
        // These values come back in the query: the first test looks for Pixel+7, width=1080 and
        // height=2400, so a change here needs one there.
        settings.SetString(engine::Platform::kDeviceModelKey, "Pixel 7");
        settings.SetString(engine::Platform::kOperatingSystemKey, "Android OS 13 / API-33");
        settings.SetInt(engine::Platform::kScreenWidthKey, 1080);
        settings.SetInt(engine::Platform::kScreenHeightKey, 2400);
        settings.SetString(engine::Platform::kVersionKey, "2.3.0");
        platform.emplace(world, settings);
        provider = std::make_shared<OpenRTBInterstitialAdsProvider>(NetworkTag("OpenRtb", "openrtb"));
        provider->mainThreadInbox = Utils::MainThreadDispatcher::InboxOf(world);
        recorder.Watch(*provider);
    }
    void TearDown() override {
        // A hanging request is let go first, so that the wait for the HTTP layer to become idle
        // can end.
        server.ReleaseHanging();
        engine::http::WaitForIdle();
        Environment::Reset();
    }

    // Searches and steps frames until the load has answered.
    bool LoadAnswered() {
        // One load adds two steps, "sent" and the error. Counting from the present size allows a
        // second call without clearing the log: it starts at 2 and waits for 4.
        const std::size_t before = recorder.steps.size();
        provider->SearchForAd();
        return StepFramesUntil(world, [&] { return recorder.steps.size() >= before + 2; });
    }

    // Members are destroyed from the last to the first, so the recorder and the provider go before
    // the server, and the platform before the settings and the world it was built from.
    engine::testing::TestWorld world;
    engine::MemorySettings settings;
    // Empty until SetUp, because the platform is built after the settings have been filled.
    std::optional<engine::Platform> platform;
    LocalHttpServer server;
    std::shared_ptr<OpenRTBInterstitialAdsProvider> provider;
    AdRecorder recorder;
};

TEST_F(ThreadedOpenRTB, EachLoadSendsTheBidRequestAsAGetWithANewCb) {
    server.SetReply(Reply::With(204, ""));
    ASSERT_TRUE(LoadAnswered());
    ASSERT_TRUE(LoadAnswered());
    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    std::vector<std::string> cbs;
    for (const RecordedRequest& request : requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, "/api/bid/" + std::string(kAccount));
        EXPECT_TRUE(request.body.empty());
        EXPECT_FALSE(request.HasHeader("Authorization"));
        const std::size_t at = request.target.find("&cb=");
        // The value starts 4 characters on, behind "&cb=" itself, and 36 characters are taken. A
        // longer value would be cut here, and the query rebuilt from it would no longer equal the
        // target.
        ASSERT_NE(at, std::string::npos) << request.target;
        const std::string cb = request.target.substr(at + 4, 36);
        cbs.push_back(cb);
        // The whole query, letter for letter, in the bidder's order and form-encoded.
        const std::string expected = Utils::Http::HttpRequestProvider::EncodeForm(
            Providers::OpenRTBBidQuery(Providers::OpenRTBRequestContext::FromCurrent(nullptr), cb));
        EXPECT_EQ(request.target, request.path + "?" + expected);
    }
    EXPECT_NE(cbs[0], cbs[1]);
    // The ampersand behind each value keeps 2400 from matching the start of a longer number. Form
    // encoding turns the space in the model name into a plus.
    EXPECT_NE(requests[0].target.find("&width=1080&height=2400&"), std::string::npos);
    EXPECT_NE(requests[0].target.find("&deviceModel=Pixel+7&"), std::string::npos);
    // No advertising identifier is known without the framework's root.
    EXPECT_NE(requests[0].target.find("&deviceIfa=&"), std::string::npos);
    // Each answer may come before or after its own "sent", so the order is dropped and just the
    // counts are compared.
    std::sort(recorder.steps.begin(), recorder.steps.end());
    EXPECT_EQ(recorder.steps, (std::vector<std::string>{"error: OpenRTB test", "error: OpenRTB test", "sent", "sent"}));
}

TEST_F(ThreadedOpenRTB, EveryOutcomeOfTheExchangeIsAFailedLoad) {
    struct Case {
        const char* name;
        Reply reply;
    };
    // Even this complete bid, with a price and markup, is expected to end as a failed load,
    // exactly like the replies without one.
    const std::string bid = R"({"id":"x","seatbid":[{"seat":"s","bid":[{"id":"1","impid":"1","price":1.5,"adm":"<div/>"}]}],"cur":"USD"})";
    const Case cases[] = {
        {"a bid", Reply::With(200, bid)},
        {"no bid", Reply::With(200, R"({"id":"x","seatbid":[]})")},
        {"no content", Reply::With(204, "")},
        {"garbage", Reply::With(200, "<html>\x01\xff", "text/html")},
        {"a server error", Reply::With(500, "busy")},
        {"a bidder that never answers", Reply::Hanging()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetReply(c.reply);
        // Cleared for each case, so that the log afterwards holds the two steps of this load
        // alone.
        recorder.steps.clear();
        ASSERT_TRUE(LoadAnswered());
        // An exchange that ends before the load returns is answered before "sent".
        std::sort(recorder.steps.begin(), recorder.steps.end());
        EXPECT_EQ(recorder.steps, (std::vector<std::string>{"error: OpenRTB test", "sent"}));
        // The provider is free again after the error, which lets the next case search with the
        // same one.
        EXPECT_FALSE(provider->IsSearching());
    }
    // One request per case: a failed exchange is not tried again.
    EXPECT_EQ(server.requests().size(), std::size(cases));
}

TEST_F(ThreadedOpenRTB, WithoutABidderTheLoadFailsAtOnceAndTheAdNeverShows) {
    Environment::Set("OpenRTBUrl", "");
    std::shared_ptr<Providers::IAd> ad;
    // Keeps the ad that the provider sends, so that Show can be tried on it after the load has
    // failed.
    Subscription sent = provider->OnAdSent.Subscribe([&](const Providers::IAdsProvider&, const Providers::AdEventArgs& e) { ad = e.ad; });
    provider->SearchForAd();
    // No frame has been stepped, so both steps were recorded inside SearchForAd. The order is
    // fixed here, error first, and the log is compared unsorted.
    EXPECT_EQ(recorder.steps, (std::vector<std::string>{"error: OpenRTB test", "sent"}));
    ASSERT_NE(ad, nullptr);
    EXPECT_FALSE(ad->Show());
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace Tandry::Ads::Testing
