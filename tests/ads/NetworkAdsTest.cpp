/*
 * Drives the ad managers the way the game does, by raising level and reward-button events, and
 * counts the analytics reports, level transitions and rewards that follow. NetworkAds swaps the
 * scripted networks of MediationTest for the actual adapters. Nothing moves by itself: Settle
 * alternates network answers with frames, and Step lets time pass for back-offs and timeouts. A
 * typical test fills a queue, raises an event, plays the ad through NetworkOf and then compares
 * the totals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/providers/AdNetworkAdapters.h"
#include "services/GameEvents.h"
#include "tests/ads/MediationFixture.h"
#include "tests/ads/NetworkFixture.h"

// The managers over every network's own adapter and simulated network, stepped by the test:
// what a player sees and what analytics hears when a tier holds two ads of one network.
namespace Tandry::Ads::Testing {
namespace {

using Networks::SimulatedNetwork;

// Each string serves as the tag's adType, as the key for NetworkOf and as the test's name suffix,
// so it must be spelled as the adapters expect and contain no punctuation.
const std::vector<std::string> kFullScreenNetworks = {"Admob", "Facebook", "IronSource", "AppLovin", "MoPub"};

// Whatever is not matched above the last line goes to MoPub, so a network added to the list needs
// its own line here.
SimulatedNetwork& NetworkOf(const std::string& adType) {
    if (adType == "Admob") return Networks::AdMobSdk::network();
    if (adType == "Facebook") return Networks::AudienceNetworkSdk::network();
    if (adType == "IronSource") return Networks::IronSource::network();
    if (adType == "AppLovin") return Networks::AppLovin::network();
    return Networks::MoPub::network();
}

// Refuses every creative: the network was asked to show, and nothing opens.
struct RefusingPresenter final : Sim::ISimAdPresenter {
    bool Present(std::uint64_t, const Sim::SimCreative&, Sim::SimShowEvents) override { return false; }
    void Remove(std::uint64_t) override {}
};

class NetworkAds : public MediationTest, public testing::WithParamInterface<std::string> {
protected:
    // The base constructor has already initialized the managers with the scripted networks.
    // Replacing them here is early enough because the providers are created later, in Build.
    NetworkAds() {
        Restart();
        for (AbstractAdsManager* manager : {static_cast<AbstractAdsManager*>(interstitial),
                                            static_cast<AbstractAdsManager*>(rewarded),
                                            static_cast<AbstractAdsManager*>(banner)}) {
            manager->networks = &adapters;
        }
    }
    ~NetworkAds() override {
        // The presenter is one pointer shared by the networks, and tests point it at a local of
        // their own. Clearing it here also covers a test that ends before doing so itself.
        SimulatedNetwork::SetPresenter(nullptr);
        ResetNetworks(false);
    }

    void Restart() {
        ResetNetworks(true);
        Networks::AppLovin::SetEventReceiverObject("Tandry");
        Networks::AppLovin::RegisterReceiver("Tandry", [](const std::string& text) {
            ::AppLovinEventDispatcher::onAppLovinEventReceived(text);
        });
        // Gives IronSource a video to offer from the start; the start-up test below takes it away
        // again.
        Networks::IronSource::SetRewardedVideoAvailable(true);
    }
    // Network answers and frames until both are quiet.
    void Settle() {
        // An answer can make a manager ask again in the next frame, so one round is not enough.
        // The count is fixed at eight: the loop does not detect quiet, and it ends even if
        // requests keep coming.
        for (int i = 0; i < 8; ++i) {
            RunNetworks();
            world.StepFrames(1);
        }
    }
    int Count(const std::string& report) const {
        const std::vector<std::string> names = ReportNames();
        return static_cast<int>(std::count(names.begin(), names.end(), report));
    }
    // Every queued ad can still be shown: none was torn down behind the queue's back.
    bool NoDeadAds(const AbstractAdsManager& manager) const {
        // An empty queue passes, which is why the tests check its size separately. An ad that is
        // not a BasicAd counts as dead.
        for (const auto& ad : manager.adsQueue.Ads()) {
            const auto* basic = dynamic_cast<const Providers::BasicAd*>(ad.get());
            if (basic == nullptr || basic->IsDestroyed() || !basic->IsLoaded()) return false;
        }
        return true;
    }
    // The player watches the ad on screen to its end and closes it.
    void WatchAndClose(const std::string& adType) {
        // The first Settle lets the requested ad open, since the player can only watch what is on
        // screen; the last one delivers the close and what follows from it.
        Settle();
        NetworkOf(adType).PlayerWatchesToTheEnd();
        NetworkOf(adType).PlayerCloses();
        Settle();
    }
    void FillInterstitials(const std::string& adType) {
        // Both units sit in one tier of one network: for "MoPub" the names are "MoPub:first" and
        // "MoPub:second", which UnitTag splits at the colon.
        units.interstitial = Tree({{adType + ":first", adType + ":second"}});
        Build();
        world.world().Get<GameEvents>().cb_LevelStarted.Raise(EventData_Level{});
        interstitial->SearchForAds();
        Settle();
    }

    Providers::AdNetworkAdapters adapters;
};

TEST_P(NetworkAds, OneInterstitialOfTwoQueuedFromOneNetworkIsCountedOnceAndLeavesTheOtherShowable) {
    const std::string adType = GetParam();
    {
        FillInterstitials(adType);
        ASSERT_EQ(interstitial->adsQueue.Size(), 2);

        world.world().Get<GameEvents>().cb_ExitLevel.Raise(EventData_Level{});
        WatchAndClose(adType);
        // If the queued ad also reacted to the shown ad's callbacks, these counts would be 2, or
        // the queue below would hold a dead ad.
        EXPECT_EQ(Count("AdStart"), 1);
        EXPECT_EQ(Count("AdRevenue"), 1);
        EXPECT_EQ(Count("AdClosed"), 1);
        EXPECT_EQ(transitions, 1);
        EXPECT_EQ(interstitial->adsQueue.Size(), 1);
        EXPECT_TRUE(NoDeadAds(*interstitial));

        // The other is the next level exit's.
        world.world().Get<GameEvents>().cb_LevelStarted.Raise(EventData_Level{});
        world.world().Get<GameEvents>().cb_ExitLevel.Raise(EventData_Level{});
        WatchAndClose(adType);
        // Counts run on from the first exit, so 2 means one more start.
        EXPECT_EQ(Count("AdStart"), 2);
        EXPECT_EQ(Count("AdStartError"), 0);
        EXPECT_EQ(transitions, 2);
    }
}

// The tier has two tags but three videos are played, so the manager has to search again between
// them.
TEST_P(NetworkAds, ThreeVideosOfOneNetworkPlayInOneSessionEachPaidOnce) {
    const std::string adType = GetParam();
    {
        units.rewarded = Tree({{adType + ":first", adType + ":second"}});
        Build();
        rewarded->InitializeSearching(true);
        rewarded->SearchForAds();
        Settle();
        ASSERT_GE(rewarded->adsQueue.Size(), 1);
        EXPECT_TRUE(NoDeadAds(*rewarded));

        for (int video = 1; video <= 3; ++video) {
            SCOPED_TRACE(video);
            if (!rewarded->IsRewardedAdLoaded()) {
                // Found nothing the last time (IronSource fetches its next video after a close):
                // looked for again after the back-off.
                world.Step(rewarded->retryFirstSeconds);
                Settle();
            }
            ASSERT_TRUE(rewarded->IsRewardedAdLoaded());
            world.world().Get<GameEvents>().cb_RewardedButtonClick.Raise(RewardSource{}, EventData_Level{});
            WatchAndClose(adType);
            // Totals must equal the video's number after every round: a reward or payment given
            // twice for the second video would make 3 here instead of 2.
            EXPECT_EQ(static_cast<int>(rewards.size()), video);
            EXPECT_EQ(Count("AdStart"), video);
            EXPECT_EQ(Count("AdRevenue"), video);
            EXPECT_EQ(Count("AdClosed"), video);
            EXPECT_TRUE(NoDeadAds(*rewarded));
        }
        EXPECT_EQ(Count("AdStartError"), 0);
    }
}

using OneNetworkAds = NetworkAds;

// OneNetworkAds names the same fixture but gives these plain tests their own suite, because one
// suite cannot mix TEST_F and TEST_P. No parameter is set here, so GetParam() must not be called.
TEST_F(OneNetworkAds, AStartUpSearchThatFindsNoVideoIsTriedAgainWithABackOff) {
    // IronSource has fetched no video yet when the start-up pass asks.
    units.rewarded = Tree({{"IronSource:first", "IronSource:second"}});
    Networks::IronSource::SetRewardedVideoAvailable(false);
    Build();
    rewarded->InitializeSearching(true);
    rewarded->SearchForAds();
    Settle();
    EXPECT_EQ(rewarded->adsQueue.Size(), 0);
    Networks::IronSource::SetRewardedVideoAvailable(true);
    // Stops one second short of the retry; the step of 2 below then ends one second past it.
    world.Step(rewarded->retryFirstSeconds - 1);
    EXPECT_EQ(rewarded->adsQueue.Size(), 0) << "not before the back-off";
    world.Step(2);
    Settle();
    EXPECT_EQ(rewarded->adsQueue.Size(), 2);
    EXPECT_TRUE(rewarded->IsRewardedAdLoaded());
}

TEST_P(NetworkAds, ALevelExitGoesOnWhenTheInterstitialNeverOpens) {
    const std::string adType = GetParam();
    RefusingPresenter refusing;
    {
        FillInterstitials(adType);
        ASSERT_GE(interstitial->adsQueue.Size(), 1);
        SimulatedNetwork::SetPresenter(&refusing);
        world.world().Get<GameEvents>().cb_ExitLevel.Raise(EventData_Level{});
        Settle();
        // A refused creative brings no callback by itself, so the level exit is still waiting for
        // the ad to open.
        EXPECT_EQ(transitions, 0) << "the ad may still open";
        // Once this time has passed without an opening, the manager gives up on the ad: the level
        // goes on and a start error is reported instead of a start.
        world.Step(interstitial->openTimeoutSeconds);
        world.StepFrames(1);
        EXPECT_EQ(transitions, 1);
        EXPECT_EQ(Count("AdStartError"), 1);
        EXPECT_EQ(Count("AdStart"), 0);
        SimulatedNetwork::SetPresenter(nullptr);
        // Its late open, if any, is no one's.
        Settle();
        // Still 1: nothing arriving after the timeout may move the level on a second time.
        EXPECT_EQ(transitions, 1);
    }
}

TEST_F(OneNetworkAds, ALevelExitGoesOnAtOnceWhenTheNetworkReportsTheShowFailedLater) {
    FillInterstitials("IronSource");
    ASSERT_EQ(interstitial->adsQueue.Size(), 2);
    RefusingPresenter refusing;
    SimulatedNetwork::SetPresenter(&refusing);
    world.world().Get<GameEvents>().cb_ExitLevel.Raise(EventData_Level{});
    Settle();
    EXPECT_EQ(transitions, 0);
    // Raised directly on the network's shared event, which names no ad. No frame or time passes
    // before the next check, so the transition has to happen inside this call rather than through
    // the timeout.
    Networks::IronSourceEvents::onInterstitialAdShowFailedEvent.Raise({520, "Show failed"});
    EXPECT_EQ(transitions, 1);
    EXPECT_EQ(Count("AdStartError"), 1);
    // Two were queued and one was shown. The other hears the same event and must stay in the
    // queue, still loaded.
    EXPECT_EQ(interstitial->adsQueue.Size(), 1) << "the failure was the shown ad's alone";
    EXPECT_TRUE(NoDeadAds(*interstitial));
}

INSTANTIATE_TEST_SUITE_P(EveryNetwork, NetworkAds, testing::ValuesIn(kFullScreenNetworks),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace Tandry::Ads::Testing
