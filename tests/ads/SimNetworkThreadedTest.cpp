/*
 * Runs the interstitial and rewarded managers over the simulated network, from the search through
 * the shown ad to the reward, with answers that come on another thread in real time. Start creates
 * the network, plugs it into the managers and begins both searches, so a test calls it first.
 * PumpUntil then steps frames until the answers handed to the main thread have taken effect. The
 * scripted presenter takes the place of the screen: it keeps the events of a shown ad, and the
 * test closes the ad through them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "tests/ads/SimNetwork.h"
#include "engine/World.h"
#include "services/GameEvents.h"
#include "tests/ads/MediationFixture.h"

namespace Tandry::Ads::Testing {
namespace {

using Sim::SimCreative;
using Sim::SimShowEvents;

// Plays the player in front of the simulated network's creatives.
class ScriptedPresenter final : public Sim::ISimAdPresenter {
public:
    // The events are stored with the creative, because reward and close are raised later, when the
    // test calls Close.
    struct Shown {
        SimCreative creative;
        SimShowEvents events;
    };
    std::map<std::uint64_t, Shown> onScreen;
    // Keeps its entries when a card closes, so a test can still see what was presented.
    std::vector<SimCreative> presented;

    bool Present(std::uint64_t showId, const SimCreative& creative, SimShowEvents events) override {
        presented.push_back(creative);
        // A banner's show leaves this event unset, hence the test. It is raised before the events
        // are moved into the map, as the local copy is spent after that.
        if (events.opened) {
            events.opened();
        }
        onScreen[showId] = {creative, std::move(events)};
        return true;
    }
    void Remove(std::uint64_t showId) override { onScreen.erase(showId); }

    // The player closes the card on screen, having watched it to the end or not.
    void Close(bool watched) {
        ASSERT_EQ(onScreen.size(), 1u);
        // The card is taken out and the screen emptied before any event runs, so an event that
        // leads to another show finds it free.
        Shown shown = std::move(onScreen.begin()->second);
        onScreen.clear();
        // The reward goes ahead of the close. An interstitial has no reward event, so for it a
        // watched card just closes.
        if (watched && shown.events.rewarded) {
            shown.events.rewarded();
        }
        shown.events.closed();
    }
};

// The managers over the simulated network, whose answers come on its own thread in real time.
class SimNetworkThreaded : public MediationTest {
protected:
    void Start(Sim::SimNetworkSettings settings) {
        sim = std::make_unique<Sim::SimAdNetworks>(std::move(settings));
        sim->sdk().SetPresenter(&presenter);
        for (AbstractAdsManager* manager : {static_cast<AbstractAdsManager*>(interstitial),
                                            static_cast<AbstractAdsManager*>(rewarded)}) {
            // The managers get a plain pointer, while the fixture keeps the ownership.
            manager->networks = sim.get();
        }
        // A tag is written as network and unit: "Admob:i" shows up later as the network Admob and
        // in the call "release Admob/i".
        units.interstitial = Tree({{"Admob:i"}});
        units.rewarded = Tree({{"Facebook:r"}});
        rewarded->eager = true;
        Build();
        rewarded->InitializeSearching(true);
        rewarded->SearchForAds();
        world.world().Get<GameEvents>().cb_LevelStarted.Raise(EventData_Level{});
        interstitial->SearchForAds();
    }
    // Steps frames, waiting a little in real time between them, until `done` or ten seconds.
    bool PumpUntil(const std::function<bool()>& done) {
        // The limit is real time, because the network's thread does not follow the world's frames.
        // The condition is tested before the clock, so one that already holds costs no frame.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            world.StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Lets the fixture's hold on the network go before the presenter and the base fixture are
    // destroyed. Ads that are still alive keep the SDK through their own shared pointers.
    ~SimNetworkThreaded() override { sim.reset(); }

    ScriptedPresenter presenter;
    std::unique_ptr<Sim::SimAdNetworks> sim;
};

TEST_F(SimNetworkThreaded, ShowsAnInterstitialAtTheLevelExitAndPaysAWatchedVideo) {
    // The first value makes each load fill and the second adds no delay; the tests below use 0.0
    // for no fill and 10'000 for a slow answer.
    Start({1.0, 0, "No fill", 1});
    ASSERT_TRUE(PumpUntil([this] { return interstitial->adsQueue.Size() == 1 && rewarded->IsRewardedAdLoaded(); }));

    world.world().Get<GameEvents>().cb_ExitLevel.Raise(EventData_Level{});
    // No frame has been stepped since the event was raised, so the show reaches the presenter
    // within the raise itself.
    ASSERT_EQ(presenter.presented.size(), 1u);
    EXPECT_EQ(presenter.presented[0].network, "Admob");
    EXPECT_EQ(presenter.presented[0].format, AdPlacement::interstitial);
    // The opening is handed to the main thread, so its report needs frames before the card is
    // closed.
    ASSERT_TRUE(PumpUntil([this] { return LastReport("AdStart") != nullptr; }));
    presenter.Close(true);
    ASSERT_TRUE(PumpUntil([this] { return transitions == 1; }));

    const RewardSource source{false, RewardSourceName::RVExtraCoins};
    // One video is watched and the next is left early, so a single reward must stand at the end.
    // The wait that closes each round also supplies the video for the following one.
    for (const bool watched : {true, false}) {
        world.world().Get<GameEvents>().cb_RewardedButtonClick.Raise(source, EventData_Level{});
        ASSERT_EQ(presenter.onScreen.size(), 1u);
        ASSERT_TRUE(PumpUntil([this] { return !rewarded->IsRewardedAdLoaded(); })) << "the video opened";
        presenter.Close(watched);
        ASSERT_TRUE(PumpUntil([this] { return rewarded->IsRewardedAdLoaded() && rewarded->CanShowAd(); }))
            << "and the next one is loaded";
    }
    ASSERT_EQ(rewards.size(), 1u) << "only the video watched to its end pays";
    EXPECT_EQ(rewards[0], source);

    const std::vector<std::string> calls = sim->sdk().Calls();
    EXPECT_EQ(calls.front().rfind("load ", 0), 0u);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "release Admob/i"), calls.end());
}

TEST_F(SimNetworkThreaded, ALoadThatDoesNotFillReportsTheNetworksErrorText) {
    Start({0.0, 0, "Server busy", 1});
    ASSERT_TRUE(PumpUntil([this] { return LastReport("AdError") != nullptr; }));
    // The third setting travels through the SDK's answer and OnAdFailed into the report unchanged.
    EXPECT_EQ(LastReport("AdError")->args.GetString("error"), "Server busy");
    EXPECT_EQ(rewarded->adsQueue.Size(), 0);
}

TEST_F(SimNetworkThreaded, ASlowNetworkNeitherHoldsTheFramesNorTheShutdown) {
    Start({1.0, 10'000, "No fill", 1});
    world.StepFrames(30);
    EXPECT_EQ(rewarded->adsQueue.Size(), 0);
    EXPECT_TRUE(rewarded->isSearching);
    // The managers and their ads go, and with them the SDK, whose pending answer is dropped.
    const auto before = std::chrono::steady_clock::now();
    world.world().Destroy(*world.world().Find("Ads"));
    world.StepFrames(1);
    sim.reset();
    // A shutdown that waited for the pending answer would run past this bound, which still leaves
    // room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

}  // namespace
}  // namespace Tandry::Ads::Testing
