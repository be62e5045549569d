/*
 * Checks ad providers whose networks answer from their own threads: callbacks must arrive on the
 * test's thread, reach just the ad they belong to, and not be held up by a failure report. InWorld
 * ties a provider to the test's world, SearchForAd starts a load, and StepFramesUntil runs frames
 * until the recorder has heard the expected step. Network answers reach the recorder as frames
 * run, so the checks on them follow a wait.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/providers/AdMobAdapters.h"
#include "ads/providers/AppLovinAdapters.h"
#include "ads/providers/AudienceNetworkAdapters.h"
#include "ads/providers/IronSourceAdapters.h"
#include "ads/providers/MoPubAdapters.h"
#include "engine/Http.h"
#include "engine/testing/TestWorld.h"
#include "services/Environment.h"
#include "tests/ads/NetworkFixture.h"
#include "fixtures/LocalHttpServer.h"

namespace Tandry::Ads::Testing {
namespace {

using namespace Providers;
using Gemwick::Testing::LocalHttpServer;
using Gemwick::Testing::Reply;
using Gemwick::Testing::StepFramesUntil;

// The networks answer from their own threads; the test's thread is the main thread, which runs
// the world's frames and with them the hand-over of every callback.
class ThreadedNetworks : public testing::Test {
protected:
    void SetUp() override {
        Utils::MainThreadDispatcher::InitMainThreadExecuter(world);
        // Pins the draw that decides whether a load failure is reported, so runs do not vary. The
        // last test replaces it with 10, the draw that does send.
        world.world().Get<Providers::AdFailureReporting>().drawOneToTen = [] { return 1; };
        ResetNetworks(false);
        ProvidersApi::Initialize(&world.world().CreateObject("TandryManager"));
    }
    void TearDown() override {
        // Waits out the network threads while the world still exists: fixture members are
        // destroyed after TearDown returns, so a late callback still has its world.
        for (Networks::SimulatedNetwork* network :
             {&Networks::AdMobSdk::network(), &Networks::AudienceNetworkSdk::network(), &Networks::IronSource::network(),
              &Networks::AppLovin::network(), &Networks::MoPub::network()}) {
            network->WaitUntilIdle();
        }
        ResetNetworks(false);
    }

    // The provider as the world's ad manager makes it: its ads hand their callbacks to the world.
    template <class Provider>
    std::shared_ptr<Provider> InWorld(std::shared_ptr<Provider> provider) {
        provider->mainThreadInbox = Utils::MainThreadDispatcher::InboxOf(world);
        provider->world = &world.world();
        return provider;
    }

    engine::testing::TestWorld world;
};

TEST_F(ThreadedNetworks, CallbacksFromEachNetworksThreadReachTheAdOnTheMainThread) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<BasicProvider>()> make;
        bool rewarded;
    };
    const Case cases[] = {
        {"AdMob", [] { return std::make_shared<AdMobRewardedAdsProvider>(NetworkTag("Admob", "u")); }, true},
        {"AudienceNetwork", [] { return std::make_shared<AudienceNetworkInterstitialAdsProvider>(NetworkTag("Facebook", "u"), nullptr); }, false},
        {"IronSource", [] { return std::make_shared<IronSourceInterstitialAdsProvider>(NetworkTag("IronSource", "u")); }, false},
        {"AppLovin", [] { return std::make_shared<AppLovinRewardedAdsProvider>(NetworkTag("AppLovin", "u")); }, true},
        {"MoPub", [] { return std::make_shared<MoPubRewardedAdsProvider>(NetworkTag("MoPub", "u")); }, true},
    };
    const std::thread::id mainThread = std::this_thread::get_id();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto provider = InWorld(c.make());
        AdRecorder recorder;
        recorder.Watch(*provider);
        std::vector<std::thread::id> threads;
        Subscription loaded = provider->OnAdLoad.Subscribe([&](const IAdsProvider&, const AdEventArgs&) {
            threads.push_back(std::this_thread::get_id());
        });
        provider->SearchForAd();
        // Has to be an ASSERT, because the next statement indexes loaded[0], which does not exist
        // if the load never arrived.
        ASSERT_TRUE(StepFramesUntil(world, [&] { return !recorder.loaded.empty(); }));
        // Without a presenter, the network plays a shown ad to its end and closes it.
        ASSERT_TRUE(recorder.loaded[0]->Show());
        ASSERT_TRUE(StepFramesUntil(world, [&] { return recorder.Last() == "close"; }));
        EXPECT_EQ(recorder.steps, WatchedSteps(c.rewarded));
        // Comparing with a one-element list checks two things: the load was announced once, and
        // its handler ran on the thread that steps the frames.
        EXPECT_EQ(threads, std::vector<std::thread::id>{mainThread});
    }
}

// Both providers share one simulated network, so a callback handed to the wrong ad would show up
// in the other recorder.
TEST_F(ThreadedNetworks, TwoAdsOfANetworkAnsweredFromItsThreadHearOnlyTheirOwnCallbacks) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<BasicProvider>(const std::string& unit)> make;
        bool rewarded;
    };
    const Case cases[] = {
        {"IronSource", [](const std::string& u) { return std::make_shared<IronSourceInterstitialAdsProvider>(NetworkTag("IronSource", u)); }, false},
        {"AppLovin", [](const std::string& u) { return std::make_shared<AppLovinRewardedAdsProvider>(NetworkTag("AppLovin", u)); }, true},
        {"MoPub", [](const std::string& u) { return std::make_shared<MoPubInterstitialAdsProvider>(NetworkTag("MoPub", u)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoProviders two([&](const std::string& unit) { return InWorld(c.make(unit)); });
        two.SearchBoth();
        // Both loads must have ended before the first ad is shown. Whatever the second recorder
        // hears after this point could then only come from the first ad's show.
        ASSERT_TRUE(StepFramesUntil(world, [&] { return !two.a.loaded.empty() && !two.b.loaded.empty(); }));
        ASSERT_TRUE(two.a.loaded[0]->Show());
        ASSERT_TRUE(StepFramesUntil(world, [&] { return two.a.Last() == "close"; }));
        EXPECT_EQ(two.a.steps, WatchedSteps(c.rewarded));
        // An open, click or close leaking over from the first ad would make this list longer than
        // two.
        EXPECT_EQ(two.b.steps, (std::vector<std::string>{"sent", "loaded"}));
        two.b.loaded[0]->Destroy();
    }
}

TEST_F(ThreadedNetworks, ASampledFailureReportNeverWaitsForTheMessagesServer) {
    LocalHttpServer messages;
    messages.SetReply(Reply::Hanging());
    Environment::Reset();
    // The raw string is cut in two so that the server's address, known only at run time, can be
    // spliced into the JSON.
    Environment::Apply(R"({"MessagesServerUrl": ")" + messages.url() + R"(", "MessagesServerBasicAuthToken": "dG9rZW4="})");
    // Every failure drawn as the one in ten, sent the way the game sends it.
    world.world().Get<Providers::AdFailureReporting>().drawOneToTen = [] { return 10; };
    // A fill of 0 makes the load fail, which is what triggers the report.
    Networks::AdMobSdk::network().Configure({0.0f, 0, ""});

    const auto provider = InWorld(std::make_shared<AdMobInterstitialAdsProvider>(NetworkTag("Admob", "u")));
    AdRecorder recorder;
    recorder.Watch(*provider);
    provider->SearchForAd();
    // Two steps are the send and its answer, here the failure.
    ASSERT_TRUE(StepFramesUntil(world, [&] { return recorder.steps.size() == 2; }));
    EXPECT_EQ(recorder.Last(), "error: No fill");
    // The frame that reported the failure has ended, and more frames run, while the messages
    // server still holds its answer.
    ASSERT_TRUE(messages.WaitForRequests(1));
    world.StepFrames(3);
    // The server answers nothing until ReleaseHanging below, so a zero here shows that the three
    // frames ran without waiting for the reply.
    EXPECT_EQ(messages.answered(), 0u);
    const auto request = messages.requests().at(0);
    EXPECT_EQ(request.target, "/api/message");
    EXPECT_EQ(request.body, R"({"name":"AdMobInterstitialAd.OnAdFailedToLoad","values":["No fill"]})");

    // The order matters: the held reply is released first, or waiting for idle HTTP would wait on
    // it, and the environment is reset last so that this server's address does not leak into other
    // tests.
    messages.ReleaseHanging();
    engine::http::WaitForIdle();
    Environment::Reset();
}

}  // namespace
}  // namespace Tandry::Ads::Testing
