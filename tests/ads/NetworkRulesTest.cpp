/*
 * Checks how the ad adapters turn the answers and static callbacks of simulated networks into the
 * steps a provider and its ads report: failure texts, suspension after rate limiting, teardown,
 * and which ad a shared callback reaches. A typical test builds a provider, lets an AdRecorder
 * watch it, calls SearchForAd, then calls RunNetworks to deliver the answers the stepped networks
 * were holding, and compares the recorded steps in order. The networks and their events are static
 * state shared between adapters, so the fixture resets them around each test, and the two larger
 * table tests reset them again before each case.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/providers/AdMobAdapters.h"
#include "ads/providers/AppLovinAdapters.h"
#include "ads/providers/AudienceNetworkAdapters.h"
#include "ads/providers/IronSourceAdapters.h"
#include "ads/providers/MoPubAdapters.h"
#include "engine/testing/TestWorld.h"
#include "tests/ads/NetworkFixture.h"

namespace Tandry::Ads::Testing {
namespace {

using namespace Providers;
using Networks::IronSource;
using Networks::IronSourceEvents;
using Networks::MoPub;
using Networks::MoPubManager;

// A one-shot timer the test fires by hand.
struct HandTimer final : OneShotTimer {
    // Runs when a test calls it, so no real time has to pass. The delay asked for is not kept
    // here; a test that cares about it must record it in its own factory.
    std::function<void()> elapsed;
};

// Makes a factory that gives the timer to its caller and notes a raw pointer to it in `made`, in
// the order the timers were asked for. Such a pointer is good just as long as the new owner keeps
// the timer, and `made` is captured by reference, so the vector must outlive the factory.
OneShotTimerFactory HandTimers(std::vector<HandTimer*>& made) {
    return [&made](std::chrono::milliseconds, std::function<void()> elapsed) {
        auto timer = std::make_unique<HandTimer>();
        timer->elapsed = std::move(elapsed);
        made.push_back(timer.get());
        return timer;
    };
}

using NetworkRules = NetworkTest;

// Each case spoils one condition for unit "lobby" and searches once. A failure known when the
// search starts, such as a capped placement or no rewarded video, is reported before "sent"; one
// answered by the network comes after "sent", once RunNetworks runs the held answer.
TEST_F(NetworkRules, IronSourceFailuresCarryTheNetworksShapes) {
    struct Case {
        const char* name;
        // A function, not a ready provider, so that construction happens after the case's reset
        // and arrangement.
        std::function<std::shared_ptr<BasicProvider>()> make;
        std::function<void()> arrange;
        std::string error;
        // Answered inside the search, before it reports the load as sent.
        bool atOnce;
    };
    const auto interstitial = [] { return std::make_shared<IronSourceInterstitialAdsProvider>(NetworkTag("IronSource", "lobby")); };
    const auto rewarded = [] { return std::make_shared<IronSourceRewardedAdsProvider>(NetworkTag("IronSource", "lobby")); };
    const auto banner = [] {
        return std::make_shared<IronSourceBannerAdsProvider>(NetworkTag("IronSource", "lobby"), 320, 50, false, AdPosition::Bottom);
    };
    const Case cases[] = {
        {"capped interstitial", interstitial, [] { IronSource::SetPlacementCapped("lobby", true); },
         "IS placement was capped for this unit id", true},
        {"empty interstitial", interstitial, [] { IronSource::network().Configure({0.0f, 0, ""}); },
         "Code: 509, Description: No ads to show", false},
        {"interstitial with the network's text", interstitial, [] { IronSource::network().Configure({0.0f, 0, "Load timed out"}); },
         "Code: 509, Description: Load timed out", false},
        {"no rewarded video", rewarded, [] { IronSource::SetRewardedVideoAvailable(false); },
         "No rewarded ad from IS, invoking load error", true},
        {"capped rewarded video", rewarded,
         [] {
             // Availability is switched on explicitly, so the cap alone can be what makes this
             // case fail, though it ends in the same text as the case before it.
             IronSource::SetRewardedVideoAvailable(true);
             IronSource::SetPlacementCapped("lobby", true);
         },
         "No rewarded ad from IS, invoking load error", true},
        {"capped banner", banner, [] { IronSource::SetPlacementCapped("lobby", true); },
         "IS placement was capped for this unit id", true},
        {"empty banner", banner, [] { IronSource::network().Configure({0.0f, 0, ""}); },
         "Code: 509, Description: No ads to show", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case arranged. "empty banner" follows "capped banner" on the
        // same unit, and a cap left standing would give it the capped text instead of code 509.
        ResetNetworks(true);
        c.arrange();
        AdRecorder recorder;
        const auto provider = c.make();
        recorder.Watch(*provider);
        provider->SearchForAd();
        // Here the whole outcome stands before a single network step has run: the error is
        // recorded first, "sent" second, and the search is already over.
        if (c.atOnce) {
            EXPECT_EQ(recorder.steps, (std::vector<std::string>{"error: " + c.error, "sent"}));
            EXPECT_FALSE(provider->IsSearching());
        }
        // Brings the error of the cases answered later. For those answered at once it shows that
        // no late answer adds a third step.
        RunNetworks();
        EXPECT_EQ(recorder.steps.size(), 2u);
        EXPECT_NE(std::find(recorder.steps.begin(), recorder.steps.end(), "error: " + c.error), recorder.steps.end())
            << testing::PrintToString(recorder.steps);
    }
}

// Follows the failing ad itself, through the error event's arguments, to see in what state it is
// handed to listeners and what it leaves attached.
TEST_F(NetworkRules, AnIronSourceRewardedAdWithoutAVideoIsDestroyedBeforeItReportsAndAttachesNothing) {
    IronSource::SetRewardedVideoAvailable(false);
    const auto provider = std::make_shared<IronSourceRewardedAdsProvider>(NetworkTag("IronSource", "lobby"));
    std::shared_ptr<IronSourceRewardedAd> ad;
    bool destroyedWhenReported = false;
    Subscription sent = provider->OnAdLoadError.Subscribe([&](const IAdsProvider&, const AdEventArgs& e) {
        // Keeping the shared pointer lets the ad be examined after the search. The destroyed flag
        // has to be read here, inside the report: afterwards it could not tell whether the
        // teardown came before or after it.
        ad = std::dynamic_pointer_cast<IronSourceRewardedAd>(e.ad);
        destroyedWhenReported = ad != nullptr && ad->IsDestroyed();
    });
    provider->SearchForAd();
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(destroyedWhenReported);
    EXPECT_EQ(ad->attachedCallbacks(), 0u);
    // Looks at the network's side as well: the ad's own count could be zero while a listener
    // stayed behind on the static event.
    EXPECT_EQ(IronSourceEvents::onRewardedVideoAdClosedEvent.listenerCount(), 0u);
}

// The provider decides by the error text, and case matters: a text containing "too frequently"
// suspends it, while "Too Frequently" and "No fill" do not. Suspended or not, the search still
// ends in an ordinary load error.
TEST_F(NetworkRules, AudienceNetworkRateLimitSuspendsTheProviderForThreeMinutesAndStillFails) {
    struct Case {
        std::string error;
        bool suspends;
    };
    for (const Case& c : {Case{"Ad was re-loaded too frequently", true}, Case{"No fill", false},
                          Case{"Too Frequently", false}}) {
        SCOPED_TRACE(c.error);
        Networks::AudienceNetworkSdk::network().Configure({0.0f, 0, c.error});
        std::vector<HandTimer*> timers;
        std::vector<long> millis;
        // The factory notes the delay, then passes the request on to HandTimers, so both the
        // length of the suspension and its end are in the test's hands.
        const auto provider = std::make_shared<AudienceNetworkInterstitialAdsProvider>(
            NetworkTag("Facebook", "placement-1"), nullptr, [&](std::chrono::milliseconds ms, std::function<void()> elapsed) {
                millis.push_back(static_cast<long>(ms.count()));
                return HandTimers(timers)(ms, std::move(elapsed));
            });
        AdRecorder recorder;
        recorder.Watch(*provider);
        provider->SearchForAd();
        RunNetworks();
        EXPECT_EQ(recorder.steps, (std::vector<std::string>{"sent", "error: " + c.error}));
        EXPECT_EQ(provider->IsSuspended(), c.suspends);
        // Three minutes are 3 * 60 * 1000 = 180000 ms. The empty list in the other cases shows
        // that no timer was even asked for.
        EXPECT_EQ(millis, c.suspends ? std::vector<long>{180000} : std::vector<long>{});
        if (c.suspends) {
            // Stands in for the three minutes passing; the callback given to the timer is what
            // lifts the suspension.
            timers.at(0)->elapsed();
            EXPECT_FALSE(provider->IsSuspended());
        }
    }
}

// Unlike the test above, the error text is not configured here: the simulated network produces it
// itself when a second load comes within the reload interval.
TEST_F(NetworkRules, AudienceNetworkReloadsSoonerThanItsIntervalAreRateLimited) {
    Networks::AudienceNetworkSdk::SetReloadInterval(std::chrono::minutes(1));
    std::vector<HandTimer*> timers;
    const auto provider = std::make_shared<AudienceNetwrokRewardedAdsProvider>(NetworkTag("Facebook", "p"), nullptr,
                                                                              HandTimers(timers));
    AdRecorder recorder;
    recorder.Watch(*provider);
    provider->SearchForAd();
    RunNetworks();
    // Follows the first load at once, well inside the one-minute interval, so this load is sent
    // and then refused.
    provider->SearchForAd();
    RunNetworks();
    EXPECT_EQ(recorder.steps,
              (std::vector<std::string>{"sent", "loaded", "sent", "error: Ad was re-loaded too frequently"}));
    EXPECT_TRUE(provider->IsSuspended());
}

// Follows two ads of one provider: the first is shown and closed by the player, the second is
// destroyed without being shown. The first one's network object is disposed, the second one's is
// not, though its callbacks are detached.
TEST_F(NetworkRules, AnAudienceNetworkAdRegistersWithTheManagersObjectAndIsReleasedOnlyAfterTheNetworkClosedIt) {
    engine::testing::TestWorld world;
    engine::GameObject& manager = world.world().CreateObject("InterstitialAdsManager");
    // The provider is given the address of the manager's object, so the world that owns it is
    // declared first and is destroyed last.
    const auto provider = std::make_shared<AudienceNetworkInterstitialAdsProvider>(NetworkTag("Facebook", "p"), &manager);
    AdRecorder recorder;
    recorder.Watch(*provider);

    provider->SearchForAd();
    RunNetworks();
    ASSERT_EQ(recorder.loaded.size(), 1u);
    const auto shown = std::static_pointer_cast<AudienceNetworkInterstitialAd>(recorder.loaded[0]);
    // The network's object records the name of the game object it was registered with, which shows
    // that the manager passed to the provider reached the ad.
    EXPECT_EQ(shown->networkAd()->registeredWith(), "InterstitialAdsManager");
    ASSERT_TRUE(shown->Show());
    // Delivers the opening before the player closes; the close is then a held answer of its own
    // and needs the next run.
    RunNetworks();
    Networks::AudienceNetworkSdk::network().PlayerCloses();
    RunNetworks();
    EXPECT_TRUE(shown->networkAd()->disposed());
    EXPECT_EQ(recorder.Last(), "close");

    // Torn down without a close (its load answered, but it never showed), the object is left be.
    provider->SearchForAd();
    RunNetworks();
    ASSERT_EQ(recorder.loaded.size(), 2u);
    const auto unshown = std::static_pointer_cast<AudienceNetworkInterstitialAd>(recorder.loaded[1]);
    unshown->Destroy();
    // Destroy takes the callbacks off but leaves the network's object undisposed, since no close
    // was received for it.
    EXPECT_FALSE(unshown->networkAd()->disposed());
    EXPECT_EQ(unshown->attachedCallbacks(), 0u);
}

// The screen goes away while the ad is open and before the video was watched to its end. The ad
// must still report "close", so that whoever waits for it can go on, but no "action", the step
// that stands for the reward.
TEST_F(NetworkRules, AnAudienceNetworkScreenTornDownClosesTheAdWithoutAReward) {
    const auto provider = std::make_shared<AudienceNetwrokRewardedAdsProvider>(NetworkTag("Facebook", "p"), nullptr);
    AdRecorder recorder;
    recorder.Watch(*provider);
    provider->SearchForAd();
    RunNetworks();
    ASSERT_EQ(recorder.loaded.size(), 1u);
    const auto ad = std::static_pointer_cast<AudienceNetwrokRewardedAd>(recorder.loaded[0]);
    ASSERT_TRUE(ad->Show());
    RunNetworks();
    // Called on the network's own object, not through the adapter, so the adapter learns of it
    // just as it would from the network.
    ad->networkAd()->DestroyActivity();
    RunNetworks();
    EXPECT_EQ(recorder.steps, (std::vector<std::string>{"sent", "loaded", "open", "close"}));
    EXPECT_TRUE(ad->IsDestroyed());
}

// Two ads of one network listen to the same static events. The test raises the "loaded" callback
// by hand, twice, while the networks' own answers are still held, and checks that each raise moves
// one ad on; then it destroys the ads one after the other and counts the listeners left.
TEST_F(NetworkRules, AClassWideCallbackReachesOnlyTheAdItConcernsAndEachAdDetachesOnlyItsOwn) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<BasicProvider>(const std::string& unit)> make;
        // Counts listeners on the network's close event, a measure of how many ads are still
        // attached.
        std::function<std::size_t()> listeners;
        // The network's "loaded" callback, once: about unit-a where the callback names its unit,
        // else about nothing (it then answers the ad that asked first).
        std::function<void()> loadedFirst;
        // The same callback for the second ad: about unit-b where a unit is named. Where none is,
        // it must pass over the ad already answered and reach the one still waiting.
        std::function<void()> loadedSecond;
    };
    const Case cases[] = {
        {"IronSource interstitial",
         [](const std::string& unit) { return std::make_shared<IronSourceInterstitialAdsProvider>(NetworkTag("IronSource", unit)); },
         [] { return IronSourceEvents::onInterstitialAdClosedEvent.listenerCount(); },
         [] { IronSourceEvents::onInterstitialAdReadyEvent.Raise(); }, [] { IronSourceEvents::onInterstitialAdReadyEvent.Raise(); }},
        {"MoPub interstitial",
         [](const std::string& unit) { return std::make_shared<MoPubInterstitialAdsProvider>(NetworkTag("MoPub", unit)); },
         [] { return MoPubManager::OnInterstitialDismissedEvent.listenerCount(); },
         [] { MoPubManager::OnInterstitialLoadedEvent.Raise("unit-a"); },
         [] { MoPubManager::OnInterstitialLoadedEvent.Raise("unit-b"); }},
        {"MoPub rewarded",
         [](const std::string& unit) { return std::make_shared<MoPubRewardedAdsProvider>(NetworkTag("MoPub", unit)); },
         [] { return MoPubManager::OnRewardedVideoClosedEvent.listenerCount(); },
         [] { MoPubManager::OnRewardedVideoLoadedEvent.Raise("unit-a"); },
         [] { MoPubManager::OnRewardedVideoLoadedEvent.Raise("unit-b"); }},
        {"AppLovin interstitial",
         [](const std::string& unit) { return std::make_shared<AppLovinInterstitialAdsProvider>(NetworkTag("AppLovin", unit)); },
         [] { return ::AppLovinEventDispatcher::ClosedInterstitial.listenerCount(); },
         [] { ::AppLovinEventDispatcher::onAppLovinEventReceived("LOADEDINTER"); },
         [] { ::AppLovinEventDispatcher::onAppLovinEventReceived("LOADEDINTER"); }},
        {"AppLovin rewarded",
         [](const std::string& unit) { return std::make_shared<AppLovinRewardedAdsProvider>(NetworkTag("AppLovin", unit)); },
         [] { return ::AppLovinEventDispatcher::ClosedRewarded.listenerCount(); },
         [] { ::AppLovinEventDispatcher::onAppLovinEventReceived("LOADEDREWARDED"); },
         [] { ::AppLovinEventDispatcher::onAppLovinEventReceived("LOADEDREWARDED"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetNetworks(true);
        TwoProviders two(c.make);
        AdRecorder& a = two.a;
        AdRecorder& b = two.b;
        two.SearchBoth();
        // Searching attaches the callbacks, one close listener for each of the two ads, before a
        // load is answered.
        EXPECT_EQ(c.listeners(), 2u);

        // One callback answers one load.
        c.loadedFirst();
        EXPECT_EQ(a.Last(), "loaded");
        EXPECT_EQ(b.Last(), "sent");
        c.loadedSecond();
        // The first ad stays at "sent" and "loaded": the second callback did not answer it again.
        EXPECT_EQ(a.steps.size(), 2u);
        EXPECT_EQ(b.Last(), "loaded");

        // Going from two listeners to one shows that the first ad removed its own and left the
        // second ad's in place.
        a.loaded.at(0)->Destroy();
        EXPECT_EQ(c.listeners(), 1u);
        b.loaded.at(0)->Destroy();
        EXPECT_EQ(c.listeners(), 0u);
        // The network's own answers to the two loads find no one left to tell.
        RunNetworks();
        EXPECT_EQ(a.steps.size(), 2u);
        EXPECT_EQ(b.steps.size(), 2u);
    }
}

// The click listener is attached later than the others, when the ad opens, so teardown has to
// cover it too. Otherwise it would stay on the static event after the ad is gone.
TEST_F(NetworkRules, AnAppLovinAdDetachesTheClickItAttachedWhenItOpened) {
    // The object name set here and the one registered on the next line must match, as the network
    // sends its texts to the receiver of that name; the receiver passes them on to the dispatcher.
    Networks::AppLovin::SetEventReceiverObject("Tandry");
    Networks::AppLovin::RegisterReceiver("Tandry", [](const std::string& text) { ::AppLovinEventDispatcher::onAppLovinEventReceived(text); });
    const auto provider = std::make_shared<AppLovinRewardedAdsProvider>(NetworkTag("AppLovin", "zone"));
    AdRecorder recorder;
    recorder.Watch(*provider);
    provider->SearchForAd();
    RunNetworks();
    ASSERT_EQ(recorder.loaded.size(), 1u);
    const auto ad = std::static_pointer_cast<AppLovinRewardedAd>(recorder.loaded[0]);
    EXPECT_EQ(ad->attachedCallbacks(), 6u);
    ASSERT_TRUE(ad->Show());
    RunNetworks();
    // Six callbacks from the load plus the click attached on opening.
    EXPECT_EQ(ad->attachedCallbacks(), 7u);
    EXPECT_EQ(::AppLovinEventDispatcher::ClickedAd.listenerCount(), 1u);
    // Watching to the end comes before closing, which gives "action" before "close" in the
    // recorded steps.
    Networks::AppLovin::network().PlayerWatchesToTheEnd();
    Networks::AppLovin::network().PlayerCloses();
    RunNetworks();
    EXPECT_EQ(recorder.steps, (std::vector<std::string>{"sent", "loaded", "open", "action", "close"}));
    EXPECT_EQ(::AppLovinEventDispatcher::ClickedAd.listenerCount(), 0u);
    EXPECT_EQ(ad->attachedCallbacks(), 0u);
}

// Constructing the providers is enough; no search is made. The SDK is started once, with the unit
// of the first provider, while the plugin lists grow with each provider, interstitial and rewarded
// units kept apart.
TEST_F(NetworkRules, TheFirstMoPubProviderStartsTheSdkAndEachLoadsItsPlugins) {
    const auto interstitial = std::make_shared<MoPubInterstitialAdsProvider>(NetworkTag("MoPub", "unit-1"));
    const auto rewarded = std::make_shared<MoPubRewardedAdsProvider>(NetworkTag("MoPub", "unit-2"));
    const auto again = std::make_shared<MoPubInterstitialAdsProvider>(NetworkTag("MoPub", "unit-3"));
    EXPECT_EQ(MoPub::initializations(), std::vector<std::string>{"unit-1"});
    EXPECT_EQ(MoPub::interstitialPlugins(), (std::vector<std::string>{"unit-1", "unit-3"}));
    EXPECT_EQ(MoPub::rewardedPlugins(), std::vector<std::string>{"unit-2"});
}

// The ad has loaded but was not shown when the network reports that it cannot play. The ad is
// destroyed and detached, and the recorder sees neither an error nor a close, so a listener
// waiting for "close" gets none on this path.
TEST_F(NetworkRules, AMoPubVideoThatFailsToPlayIsTornDownWithoutAClose) {
    const auto provider = std::make_shared<MoPubRewardedAdsProvider>(NetworkTag("MoPub", "unit"));
    AdRecorder recorder;
    recorder.Watch(*provider);
    provider->SearchForAd();
    RunNetworks();
    ASSERT_EQ(recorder.loaded.size(), 1u);
    const auto ad = std::static_pointer_cast<MoPubRewardedAd>(recorder.loaded[0]);
    // Raised by hand, with the ad's own unit, because the callback names the unit it concerns.
    MoPubManager::OnRewardedVideoFailedToPlayEvent.Raise("unit", "The rewarded video is not ready to play.");
    EXPECT_TRUE(ad->IsDestroyed());
    EXPECT_EQ(ad->attachedCallbacks(), 0u);
    EXPECT_EQ(recorder.steps, (std::vector<std::string>{"sent", "loaded"}));
}

// Takes the one video through waiting, loaded, shown and closed by the first provider, with the
// second provider asking at each of three points: while it waits, while it is held, and after it
// is released.
TEST_F(NetworkRules, TheNetworksOneAdMobRewardedVideoBelongsToOneAdAtATime) {
    TwoProviders two([](const std::string& unit) { return std::make_shared<AdMobRewardedAdsProvider>(NetworkTag("Admob", unit)); });
    AdRecorder& a = two.a;
    AdRecorder& b = two.b;
    const auto& second = two.second;
    two.first->SearchForAd();
    // While the first waits for the one video, the second cannot have it.
    second->SearchForAd();
    // The refusal is immediate, so the error is recorded before "sent", and no network step is
    // needed.
    EXPECT_EQ(b.steps, (std::vector<std::string>{std::string("error: ") + kAdMobVideoTaken, "sent"}));
    RunNetworks();
    EXPECT_EQ(a.Last(), "loaded");
    // Nor while the first holds it.
    second->SearchForAd();
    EXPECT_EQ(b.Last(), "sent");
    // Two refused searches make error, sent, error, sent. A load that got through would have left
    // "sent" alone from the second search.
    EXPECT_EQ(b.steps.size(), 4u);

    // Once the first is shown and gone, the next load is answered.
    ASSERT_TRUE(a.loaded.at(0)->Show());
    RunNetworks();
    // Closing is what frees the video for the second provider; showing it alone is not tested as
    // enough.
    Networks::AdMobSdk::network().PlayerCloses();
    RunNetworks();
    EXPECT_EQ(a.Last(), "close");
    second->SearchForAd();
    RunNetworks();
    EXPECT_EQ(b.Last(), "loaded");
    // The player closed without watching to the end, so there is no "action".
    EXPECT_EQ(a.steps, (std::vector<std::string>{"sent", "loaded", "open", "close"}));
}

// Initialization is called twice on purpose: the networks must be started once and the AppLovin
// events must have a receiver on the root object.
TEST_F(NetworkRules, ProvidersApiStartsEachNetworkOnceWithTheDispatcherOnTheRootsObject) {
    engine::testing::TestWorld world;
    engine::GameObject& root = world.world().CreateObject("TandryManager");
    ProvidersApi::Initialize(&root);
    ProvidersApi::Initialize(&root);
    EXPECT_TRUE(Networks::AdMobSdk::initialized());
    // The list records each unit started, so a second start would show up as repeated entries.
    EXPECT_EQ(IronSource::initializedUnits(), (std::vector<std::string>{"rewardedvideo", "interstitial", "banner"}));
    EXPECT_TRUE(Networks::AppLovin::initialized());
    EXPECT_EQ(Networks::AppLovin::listener(), "TandryManager");
    ASSERT_NE(root.GetComponent<::AppLovinEventDispatcher>(), nullptr);
    // MoPub is left out here; it starts when its first provider is constructed.
    EXPECT_FALSE(MoPub::initialized());

    // The network's texts reach the dispatcher on the root's object.
    int opened = 0;
    // The event is static and the lambda borrows a local counter, so it is detached again before
    // the counter goes away.
    const auto token = ::AppLovinEventDispatcher::OpenInterstitial.Attach([&] { ++opened; });
    // The text is held like any other answer of a stepped network and reaches the dispatcher in
    // the RunNetworks that follows.
    Networks::AppLovin::SendEvent("DISPLAYEDINTER");
    RunNetworks();
    EXPECT_EQ(opened, 1);
    ::AppLovinEventDispatcher::OpenInterstitial.Detach(token);
}

}  // namespace
}  // namespace Tandry::Ads::Testing
