/*
 * Tests the simulated network's own rules: how fills are spread, when and in which order answers
 * arrive, how the environment changes its behaviour, and how a shown ad's events travel by way of
 * a presenter. No test waits for real time: answers are held until RunPending, or fall due on a
 * game clock that the test moves by hand. Presenter and game clock belong to the class and not to
 * one network, so code that sets either puts it back to null when done. The last test covers the
 * listener list alone.
 */
#include "ads/networks/SimulatedNetwork.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ads/networks/NetworkEvent.h"

namespace Tandry::Ads::Networks {
namespace {

TEST(SimulatedNetwork, FillsSpreadEvenlyOverTheLoads) {
    struct Case {
        float fill;
        std::string pattern;  // 'x' a fill, '.' none
    };
    // The patterns are those of a running sum that fills on reaching the next whole number. 0.25
    // gets to 1 at the fourth load; 0.75 runs 0.75, 1.5, 2.25, 3.0, so the first load misses and
    // the next three fill.
    for (const Case& c : {Case{1.0f, "xxxxxxxx"}, Case{0.0f, "........"}, Case{0.5f, ".x.x.x.x"}, Case{0.25f, "...x...x"},
                          Case{0.75f, ".xxx.xxx"}}) {
        // A new network for each case, so the spread starts from its beginning.
        SimulatedNetwork network("Test", {c.fill, 0, ""});
        std::string pattern;
        for (std::size_t i = 0; i < c.pattern.size(); ++i) pattern += network.NextLoadFills() ? 'x' : '.';
        EXPECT_EQ(pattern, c.pattern) << "fill " << c.fill;
    }
}

// Two networks' loads on a game clock the test moves: the order their answers come in, by name.
std::vector<std::string> AnswersOnTheGameClock(std::uint64_t seed) {
    std::int64_t now = 0;
    SimulatedNetwork::AnswerOnGameClock([&now] { return now; }, seed);
    SimulatedNetwork first("First", {1.0f, 300, ""});
    SimulatedNetwork second("Second", {1.0f, 300, ""});
    std::vector<std::string> order;
    const std::thread::id caller = std::this_thread::get_id();
    // Four rounds over two networks make the eight answers counted below.
    for (int load = 0; load < 4; ++load) {
        for (SimulatedNetwork* network : {&first, &second}) {
            network->AnswerLater([&order, &caller, network] {
                EXPECT_EQ(std::this_thread::get_id(), caller) << "delivered on the game's thread";
                order.push_back(network->name());
            });
        }
    }
    // Nothing is due before half the latency; everything by one and a half.
    now = 149;
    EXPECT_EQ(SimulatedNetwork::DeliverDue(), 0u);
    now = 450;
    EXPECT_EQ(SimulatedNetwork::DeliverDue(), 8u);
    // The clock reads a local variable, so it has to be removed before this function returns.
    SimulatedNetwork::AnswerOnGameClock(nullptr, 0);
    return order;
}

TEST(SimulatedNetwork, OnTheGameClockTheSeedFixesTheOrderOfTheAnswers) {
    const std::vector<std::string> once = AnswersOnTheGameClock(7);
    EXPECT_EQ(once.size(), 8u);
    EXPECT_EQ(AnswersOnTheGameClock(7), once);
    // Some seed orders them otherwise: the latency is drawn, not fixed.
    bool otherOrder = false;
    // Seeds 1 to 19 are tried until one differs. The seed 7 is among them and gives the known
    // order again, which just moves the search on.
    for (std::uint64_t seed = 1; seed < 20 && !otherOrder; ++seed) otherOrder = AnswersOnTheGameClock(seed) != once;
    EXPECT_TRUE(otherOrder);
}

TEST(SimulatedNetwork, TheEnvironmentSetsFillLatencyAndErrorAndABadValueKeepsTheDefault) {
    struct Case {
        const char* fill;
        const char* latency;
        float expectedFill;
        int expectedLatency;
    };
    // No accepted value below equals these defaults, so a result of 0.8 or 250 shows that the
    // value set was refused.
    const NetworkBehaviour defaults{0.8f, 250, "default"};
    // 1 and 0 are accepted as limits. 1.5 is above the range, -1 below it, "10ms" has text behind
    // its number, and an empty value counts as none.
    for (const Case& c : {Case{"0.25", "40", 0.25f, 40}, Case{"1", "0", 1.0f, 0}, Case{"1.5", "-1", 0.8f, 250},
                          Case{"half", "10ms", 0.8f, 250}, Case{"", "", 0.8f, 250}}) {
        SCOPED_TRACE(std::string(c.fill) + " / " + c.latency);
        // The variables carry the network's name in capitals: TestNet reads the ones with TESTNET.
        setenv("GEMWICK_ADS_TESTNET_FILL", c.fill, 1);
        setenv("GEMWICK_ADS_TESTNET_LATENCY_MS", c.latency, 1);
        setenv("GEMWICK_ADS_TESTNET_ERROR", "Ad was re-loaded too frequently", 1);
        const NetworkBehaviour behaviour = NetworkBehaviour::FromEnvironment("TestNet", defaults);
        EXPECT_EQ(behaviour.fill, c.expectedFill);
        EXPECT_EQ(behaviour.latencyMs, c.expectedLatency);
        EXPECT_EQ(behaviour.error, "Ad was re-loaded too frequently");
    }
    // The environment belongs to the whole process, so the variables are removed for the tests
    // that follow; the last check then finds the default error again.
    unsetenv("GEMWICK_ADS_TESTNET_FILL");
    unsetenv("GEMWICK_ADS_TESTNET_LATENCY_MS");
    unsetenv("GEMWICK_ADS_TESTNET_ERROR");
    EXPECT_EQ(NetworkBehaviour::FromEnvironment("TestNet", defaults).error, "default");
}

TEST(SimulatedNetwork, ASteppedNetworkHoldsItsAnswersAndThePlayersActionsInOrder) {
    SimulatedNetwork network("Test", {1.0f, 60'000, ""});
    // A stepped network holds its answers for RunPending, so the latency of 60'000 costs the test
    // no time.
    network.SetStepped(true);
    std::vector<std::string> seen;
    network.AnswerLater([&] { seen.push_back("loaded"); });
    const auto show = network.Show({"Test", "rewarded", "p"}, {[&] { seen.push_back("opened"); }, [&] { seen.push_back("clicked"); },
                                                               [&] { seen.push_back("rewarded"); }, [&] { seen.push_back("closed"); }});
    // The ad counts as showing from the call to Show, though "opened" has not been delivered yet.
    EXPECT_TRUE(network.showing());
    network.PlayerWatchesToTheEnd(show);
    network.PlayerCloses(show);
    // After the close the ad is gone: a late click reaches no one.
    network.PlayerClicks(show);
    EXPECT_TRUE(seen.empty());
    // Four and not five: loaded, opened, rewarded and closed. The click after the close was not
    // queued.
    EXPECT_EQ(network.RunPending(), 4u);
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "opened", "rewarded", "closed"}));
    EXPECT_FALSE(network.showing());
}

TEST(SimulatedNetwork, AShownAdGoesToThePresenterAndWhatItReportsReachesTheNetworksObject) {
    struct Presenter final : Sim::ISimAdPresenter {
        std::vector<Sim::SimCreative> shown;
        std::vector<std::uint64_t> removed;
        Sim::SimShowEvents events;
        bool Present(std::uint64_t, const Sim::SimCreative& creative, Sim::SimShowEvents reported) override {
            shown.push_back(creative);
            // Kept so that the test can raise them itself, in the player's place.
            events = std::move(reported);
            return true;
        }
        void Remove(std::uint64_t showId) override { removed.push_back(showId); }
    } presenter;
    SimulatedNetwork::SetPresenter(&presenter);
    SimulatedNetwork network("Test", {1.0f, 0, ""});
    network.SetStepped(true);
    std::vector<std::string> seen;
    // The callbacks stand in the order opened, clicked, rewarded, closed; the click is left null
    // here.
    network.Show({"IronSource", "rewarded", "lobby"}, {[&] { seen.push_back("opened"); }, nullptr,
                                                       [&] { seen.push_back("rewarded"); }, [&] { seen.push_back("closed"); }});
    // The presenter is called within Show, even on a stepped network, so no RunPending is needed
    // before this check.
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].format, AdPlacement::rewarded);
    EXPECT_EQ(presenter.shown[0].network, "IronSource");
    EXPECT_EQ(presenter.shown[0].placement, "lobby");
    // Nothing opens until the presenter says so.
    EXPECT_EQ(network.RunPending(), 0u);
    presenter.events.opened();
    presenter.events.rewarded();
    presenter.events.closed();
    network.RunPending();
    EXPECT_EQ(seen, (std::vector<std::string>{"opened", "rewarded", "closed"}));

    const auto banner = network.Show({"IronSource", "banner", "lobby"}, {});
    network.Withdraw(banner);
    // The second withdrawal has no effect: the presenter is told of the removal once.
    network.Withdraw(banner);
    EXPECT_EQ(presenter.removed, std::vector<std::uint64_t>{banner});
    // The presenter is a local object, so the network class must let go of it before the test
    // returns.
    SimulatedNetwork::SetPresenter(nullptr);
}

TEST(NetworkEvent, DetachRemovesExactlyItsListenerEvenDuringARaise) {
    NetworkEvent<int> event;
    std::vector<std::string> heard;
    // Declared ahead of its Attach, because the first listener captures it by reference; it holds
    // the real token by the time of the raise.
    NetworkEvent<int>::Token second = 0;
    const auto first = event.Attach([&](int v) {
        heard.push_back("first " + std::to_string(v));
        event.Detach(second);
    });
    second = event.Attach([&](int v) { heard.push_back("second " + std::to_string(v)); });
    const auto third = event.Attach([&](int v) { heard.push_back("third " + std::to_string(v)); });
    event.Raise(1);
    // The second listener is removed before its turn and stays silent, and the third is not
    // skipped although the list changed under the raise.
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "third 1"}));
    // Detach tells whether it found the listener, so a token that has already been removed gives
    // false.
    EXPECT_FALSE(event.Detach(second));
    EXPECT_TRUE(event.Detach(first));
    EXPECT_EQ(event.listenerCount(), 1u);
    EXPECT_TRUE(event.Detach(third));
}

}  // namespace
}  // namespace Tandry::Ads::Networks
