/*
 * Checks what one ad, the provider that made it and their listeners owe each other, using scripted
 * ads that answer when a test tells them to. A search makes an ad, the ad's answer goes back
 * through its provider, and the provider's events end up as words in a step list. In the fixture
 * the provider writes to that same list, so a test can compare the order of calls and events at
 * once. The last tests use real threads, for the timer that ends a suspension and for ad callbacks
 * that must wait for the main thread's frame.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdEnums.h"
#include "ads/BasicAd.h"
#include "ads/BasicProvider.h"
#include "engine/testing/TestWorld.h"
#include "services/MainThreadDispatcher.h"
#include "tests/ads/ScriptedNetwork.h"

namespace Tandry::Ads::Testing {
namespace {

using Providers::BasicProvider;
using Services::Messages::MessagePayload;

// Records the events of a provider and of the ads it reports, in the order they came.
struct EventLog {
    // The fixture hands the address of this list to its provider, so words such as "load" and
    // "destroy" land here beside the ones the handlers below push.
    std::vector<std::string> steps;
    // The handlers capture this log's address, so the log must stay where it is while they can
    // still run.
    std::vector<Subscription> tokens;
    // The ads that loaded, held as a manager's queue would hold them.
    std::vector<std::shared_ptr<ScriptedAd>> loaded;

    void Watch(IAdsProvider& provider) {
        tokens.push_back(provider.OnAdSent.Subscribe([this](const IAdsProvider&, const AdEventArgs&) {
            steps.push_back("sent");
        }));
        // The list gets an entry for each load event, a null one when the event has no ad or an ad
        // of another type, since the cast then yields null.
        tokens.push_back(provider.OnAdLoad.Subscribe([this](const IAdsProvider&, const AdEventArgs& e) {
            steps.push_back(e.ad != nullptr ? "loaded" : "loaded without ad");
            loaded.push_back(std::dynamic_pointer_cast<ScriptedAd>(e.ad));
        }));
        tokens.push_back(provider.OnAdLoadError.Subscribe([this](const IAdsProvider&, const AdEventArgs& e) {
            steps.push_back("error: " + e.error);
        }));
    }
    void Watch(IAd& ad) {
        const std::pair<Providers::AdEvent*, const char*> events[] = {
            {&ad.OnOpen, "open"}, {&ad.OnClick, "click"}, {&ad.OnAction, "action"}, {&ad.OnClose, "close"}};
        for (const auto& [event, name] : events) {
            // The name is captured by value because the array is gone when Watch returns; the
            // string literal it points to lives on.
            tokens.push_back(event->Subscribe([this, name](const IAd&, const AdEventArgs&) { steps.push_back(name); }));
        }
    }
};

// Gives a test a fresh provider that already has its listeners. No main-thread inbox is set, so an
// ad's answer is handled inside the call that gives it.
class AdContract : public testing::Test {
protected:
    void SetUp() override {
        // A draw of 1 keeps failures out of the sent messages, which take a 10; a test that wants
        // a message replaces this function.
        reporting().drawOneToTen = [] { return 1; };
        reporting().send = [this](const MessagePayload& payload) { sentMessages.push_back(payload); };
        provider = std::make_shared<ScriptedProvider>(Tag("Admob"));
        provider->world = &world.world();
        provider->log = &log.steps;
        log.Watch(*provider);
    }

    Providers::AdFailureReporting& reporting() { return world.world().Get<Providers::AdFailureReporting>(); }

    // Members are destroyed in reverse order, so the provider's reference goes first, while the
    // log and the world it points to still exist.
    engine::testing::TestWorld world;
    EventLog log;
    std::vector<MessagePayload> sentMessages;
    std::shared_ptr<ScriptedProvider> provider;
};

TEST(AdEcpm, BelowHalfIsTakenAsItIsElsePerThousand) {
    struct Case {
        float cpm;
        float ecpm;
    };
    for (const Case c : {Case{0.3f, 0.3f}, Case{0.0f, 0.0f}, Case{0.49f, 0.49f}, Case{0.5f, 0.5f / 1000.0f},
                         Case{2.0f, 2.0f / 1000.0f}, Case{1500.0f, 1.5f}}) {
        EXPECT_EQ(BasicProvider::EcpmOf(c.cpm), c.ecpm) << "cpm " << c.cpm;
    }
}

// The numeric fields get different values, so a getter wired to the wrong field fails here.
TEST(AdContractRecords, ProviderCarriesItsTagAndTheEnumsReadTheServersNames) {
    ProviderData data = Tag("MoPub", 0.25f);
    data.platform = "All";
    data.priceFloor = 0.1f;
    data.startSearch = 0.2f;
    data.endSearch = 0.9f;
    data.rpc = 0.05f;
    data.scenarioId = "s1";
    data.abTestId = "ab1";
    const auto provider = std::make_shared<ScriptedProvider>(data);
    EXPECT_EQ(provider->AdProvider(), "MoPub");
    EXPECT_EQ(provider->TagId(), "tag-MoPub");
    EXPECT_EQ(provider->AdUnitId(), "unit-MoPub");
    EXPECT_EQ(provider->Platform(), "All");
    EXPECT_EQ(provider->PriceFloor(), 0.1f);
    EXPECT_EQ(provider->Ecpm(), 0.25f);
    EXPECT_EQ(provider->StartSearch(), 0.2f);
    EXPECT_EQ(provider->EndSearch(), 0.9f);
    EXPECT_EQ(provider->RPC(), 0.05f);
    EXPECT_EQ(provider->ScenarioId(), "s1");
    EXPECT_EQ(provider->ScenarioAbTestId(), "ab1");

    EXPECT_EQ(ParseAdProviderType("OpenRtb"), AdProviderType::OpenRtb);
    EXPECT_EQ(ParseAdProviderType("admob"), std::nullopt) << "names are compared letter for letter";
    EXPECT_EQ(ParsePlatform("iOS"), Platform::iOS);
    EXPECT_EQ(EnumName(AdPlacement::rewarded), "rewarded");
    // A number outside the named values gives an empty name instead of an error.
    EXPECT_EQ(EnumName(static_cast<AdProviderType>(9)), "");
}

TEST_F(AdContract, ASearchLoadsOneAdAndASecondSearchWhileBusyDoesNothing) {
    provider->SearchForAd();
    EXPECT_TRUE(provider->IsSearching());
    provider->SearchForAd();
    EXPECT_EQ(provider->made.size(), 1u);
    EXPECT_EQ(log.steps, (std::vector<std::string>{"load", "sent"}));

    // A weak pointer watches the ad without keeping it alive; lock() holds it just for the call,
    // in case the provider lets go of it while handling the answer.
    std::weak_ptr<ScriptedAd> ad = provider->LastAd();
    ad.lock()->Loaded();
    EXPECT_FALSE(provider->IsSearching());
    EXPECT_EQ(log.steps.back(), "loaded");
    // The log holds the last reference to the loaded ad, so the ad dies here unless something else
    // kept one too.
    log.loaded.clear();
    EXPECT_TRUE(ad.expired()) << "the provider forgets an ad once it answered";

    provider->SearchForAd();
    EXPECT_EQ(provider->made.size(), 2u) << "a new search after the answer loads a new ad";
}

TEST_F(AdContract, AnAnswerGivenInsideTheLoadIsForwardedBeforeTheSentEvent) {
    struct Case {
        LoadScript script;
        std::vector<std::string> steps;
    };
    // The scripts run inside the load, so the answer is handled before the search raises its sent
    // event, which therefore ends each row. A script that throws counts as a failed load, with the
    // exception's text behind a fixed prefix.
    const Case cases[] = {
        {[](ScriptedAd& ad) { ad.Loaded(); }, {"load", "loaded", "sent"}},
        {[](ScriptedAd& ad) { ad.Failed("no fill"); }, {"load", "destroy", "error: no fill", "sent"}},
        {[](ScriptedAd&) { throw std::runtime_error("sdk not started"); },
         {"load", "destroy", "error: internal exception: sdk not started", "sent"}},
    };
    for (const Case& c : cases) {
        log.steps.clear();
        provider->script = c.script;
        // The rows share one provider, so a row that left it searching would turn the next row's
        // search into a no-op.
        provider->SearchForAd();
        EXPECT_EQ(log.steps, c.steps);
        EXPECT_FALSE(provider->IsSearching()) << c.steps[1];
    }
}

TEST_F(AdContract, AFailedLoadTearsTheAdDownBeforeItsErrorAndReportsOneFailureInTen) {
    // Captured by reference, so setting it to 10 further down changes the next draw without a new
    // function.
    int draw = 9;
    reporting().drawOneToTen = [&draw] { return draw; };
    provider->SearchForAd();
    provider->LastAd()->Failed("timeout");
    // The teardown precedes the error, so a listener that reacts to the error finds the ad already
    // released.
    EXPECT_EQ(log.steps, (std::vector<std::string>{"load", "sent", "destroy", "error: timeout"}));
    EXPECT_TRUE(sentMessages.empty()) << "a draw below 10 is only logged";

    draw = 10;
    provider->SearchForAd();
    const auto ad = provider->LastAd();
    ad->Failed("rate limited");
    ASSERT_EQ(sentMessages.size(), 1u);
    EXPECT_EQ(sentMessages[0].name, "ScriptedAd.OnAdFailedToLoad");
    EXPECT_EQ(sentMessages[0].values, (std::vector<std::string>{"rate limited"}));
}

TEST_F(AdContract, AClosedAdRaisesItsRewardBeforeItsCloseAndOnlyWhenGranted) {
    for (const bool granted : {true, false}) {
        provider->script = [](ScriptedAd& ad) { ad.Loaded(); };
        provider->SearchForAd();
        ASSERT_FALSE(log.loaded.empty());
        // The outer log keeps the ads of both passes, so the newest is this pass's. The ad gets a
        // log of its own, which keeps the provider's events out of the comparison.
        const auto ad = log.loaded.back();
        EventLog adLog;
        adLog.Watch(*ad);
        ASSERT_TRUE(ad->Show());
        EXPECT_FALSE(ad->Show()) << "an ad that is playing refuses a second show";
        ad->Click();
        if (granted) {
            ad->Rewarded();
        }
        ad->Closed();
        const std::vector<std::string> expected =
            granted ? std::vector<std::string>{"open", "click", "action", "close"}
                    : std::vector<std::string>{"open", "click", "close"};
        EXPECT_EQ(adLog.steps, expected);
        EXPECT_EQ(ad->teardowns, 1);
        EXPECT_FALSE(ad->IsPlaying());
        ad->Destroy();
        EXPECT_EQ(ad->teardowns, 1) << "a second teardown returns at once";
    }
}

TEST_F(AdContract, ACloseOfAnAdThatIsNotPlayingIsIgnored) {
    provider->script = [](ScriptedAd& ad) { ad.Loaded(); };
    provider->SearchForAd();
    const auto ad = log.loaded.at(0);
    EventLog adLog;
    adLog.Watch(*ad);
    // Show was not called, so this stray close must not tear the ad down: that would throw away an
    // ad still waiting for its view.
    ad->Closed();
    EXPECT_TRUE(adLog.steps.empty());
    EXPECT_EQ(ad->teardowns, 0);
    EXPECT_TRUE(ad->IsLoaded()) << "the ad can still be shown";
}

TEST_F(AdContract, TheEventsCarryACopyOfThePayloadAtTheirTime) {
    provider->script = [](ScriptedAd& ad) { ad.Loaded(); };
    provider->SearchForAd();
    const auto ad = log.loaded.at(0);
    std::vector<Providers::AdPayload> seen;
    Subscription token = ad->OnOpen.Subscribe([&seen](const IAd&, const AdEventArgs& e) { seen.push_back(e.args); });
    // Set before Show because the open event is raised inside it; emptying the payload afterwards
    // comes too late to change what the listener recorded.
    ad->PayLoad({{"rewardSource", RewardSource{true, RewardSourceName::RVOutOfMoves}}});
    ASSERT_TRUE(ad->Show());
    ad->PayLoad({});
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].count("rewardSource"), 1u);
    EXPECT_EQ(std::get<RewardSource>(seen[0].at("rewardSource")).name, RewardSourceName::RVOutOfMoves);
}

// One Destroy on a playing banner raises close once but runs the release twice, against once for a
// banner that was not shown, so a banner's release code must bear being repeated.
TEST_F(AdContract, DestroyingAShownBannerClosesItOnceAndReleasesItTwice) {
    struct BannerProvider final : BasicProvider {
        using BasicProvider::BasicProvider;
        std::shared_ptr<ScriptedBanner> last;
        std::shared_ptr<IAd> GetSupportedAd() override { return last = std::make_shared<ScriptedBanner>(Self()); }
    };
    const auto bannerProvider = std::make_shared<BannerProvider>(Tag("IronSource"));
    for (const bool shown : {true, false}) {
        bannerProvider->SearchForAd();
        const std::shared_ptr<ScriptedBanner> banner = bannerProvider->last;
        // The answer also ends the search; without it the second pass's SearchForAd would do
        // nothing.
        banner->Loaded();
        EventLog bannerLog;
        bannerLog.Watch(*banner);
        if (shown) {
            ASSERT_TRUE(banner->Show());
        }
        banner->Destroy();
        const std::vector<std::string> expected =
            shown ? std::vector<std::string>{"open", "close"} : std::vector<std::string>{};
        EXPECT_EQ(bannerLog.steps, expected);
        EXPECT_EQ(banner->bannerTeardowns, shown ? 2 : 1);
        EXPECT_TRUE(banner->IsDestroyed());
        EXPECT_FALSE(banner->IsPlaying());
    }
}

class SuspendableProviderThreaded : public testing::Test {
protected:
    // A timer that fires only when the test says so, from a thread of its own.
    struct ManualTimer final : Providers::OneShotTimer {
        std::function<void()> elapsed;
        std::chrono::milliseconds delay{0};
    };
    // Borrowed pointers: the factory gives ownership to its caller, so an entry is good only while
    // that caller keeps its timer.
    std::vector<ManualTimer*> timers;

    Providers::OneShotTimerFactory ManualTimers() {
        return [this](std::chrono::milliseconds delay, std::function<void()> elapsed) {
            auto timer = std::make_unique<ManualTimer>();
            timer->delay = delay;
            timer->elapsed = std::move(elapsed);
            timers.push_back(timer.get());
            return timer;
        };
    }
};

TEST_F(SuspendableProviderThreaded, ASecondSuspensionDoesNotExtendTheFirst) {
    const auto provider = std::make_shared<ScriptedProvider>(Tag("AppLovin"), ManualTimers());
    provider->Suspend(180000);
    provider->Suspend(180000);
    ASSERT_EQ(timers.size(), 1u) << "the second call only logs";
    EXPECT_EQ(timers[0]->delay, std::chrono::milliseconds(180000));
    EXPECT_TRUE(provider->IsSuspended());

    // The thread runs its own copy of the callback, so it does not depend on the timer object
    // staying alive.
    std::thread timerThread(timers[0]->elapsed);
    // The main thread reads the flag while the timer's thread clears it.
    while (provider->IsSuspended()) {
        std::this_thread::yield();
    }
    // Joined before the next Suspend, so the old callback cannot still be running when the new
    // suspension begins.
    timerThread.join();

    provider->Suspend(1000);
    // Counts the timers without touching the first, which the provider may have dropped by now.
    EXPECT_EQ(timers.size(), 2u) << "a suspension after the last one ended starts a new timer";
    EXPECT_TRUE(provider->IsSuspended());
}

TEST_F(SuspendableProviderThreaded, TheThreadTimerEndsTheSuspensionAndIsCancelledWithItsProvider) {
    auto provider = std::make_shared<ScriptedProvider>(Tag("AppLovin"));
    provider->Suspend(1);
    // The deadline turns a timer that does not fire into a failed check instead of an endless
    // loop.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (provider->IsSuspended() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(provider->IsSuspended());

    // A provider that goes while suspended stops its timer and does not wait for it.
    provider->Suspend(600000);
    // The pending delay is ten minutes (600000 ms), so a destructor that waited for it would go
    // far beyond the ten-second limit.
    const auto before = std::chrono::steady_clock::now();
    provider.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
}

TEST(BasicAdThreaded, ACallbackFromAnotherThreadIsHandledInTheNextMainThreadFrame) {
    engine::testing::TestWorld world;
    Utils::MainThreadDispatcher::InitMainThreadExecuter(world);
    world.StepFrames(1);

    auto provider = std::make_shared<ScriptedProvider>(Tag("Facebook"));
    // With an inbox set, an ad's callback is queued for the main thread; without one, as in the
    // AdContract tests, it is handled at once.
    provider->mainThreadInbox = Utils::MainThreadDispatcher::InboxOf(world);
    std::vector<std::thread::id> answeredOn;
    Subscription loaded = provider->OnAdLoad.Subscribe(
        [&answeredOn](const IAdsProvider&, const AdEventArgs&) { answeredOn.push_back(std::this_thread::get_id()); });
    provider->SearchForAd();
    std::thread sdk([ad = provider->LastAd()] { ad->Loaded(); });
    // After the join the callback has surely been made, so the search flag still being set shows
    // queuing and not a slow thread.
    sdk.join();
    EXPECT_TRUE(provider->IsSearching()) << "nothing changes before the main thread's frame";
    world.StepFrames(1);
    ASSERT_EQ(answeredOn.size(), 1u);
    EXPECT_EQ(answeredOn[0], std::this_thread::get_id());
    EXPECT_FALSE(provider->IsSearching());

    // A callback for an ad that is gone by the next frame is dropped.
    provider->SearchForAd();
    std::weak_ptr<ScriptedAd> doomed = provider->LastAd();
    // The thread's reference to the ad is gone once the thread has ended, so releasing the
    // provider must free the ad. A queued callback that owned the ad would keep it alive and fail
    // the check below.
    std::thread late([ad = doomed.lock()] { ad->Failed("late"); });
    late.join();
    provider.reset();
    EXPECT_TRUE(doomed.expired());
    world.StepFrames(1);
    EXPECT_EQ(answeredOn.size(), 1u);
}

}  // namespace
}  // namespace Tandry::Ads::Testing
