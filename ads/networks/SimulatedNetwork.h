#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "ads/sim/SimAdSdk.h"

namespace Tandry::Ads::Networks {

// How one simulated network answers its loads.
struct NetworkBehaviour {
    // The share of loads that fill, 0 to 1, spread evenly (0.5: every second load).
    float fill = 1.0f;
    // How long a load takes to answer, in milliseconds.
    std::int32_t latencyMs = 300;
    // The failure text of a load that does not fill; the network's own text when empty.
    std::string error;

    // `defaults` with what the process environment sets for the network: GEMWICK_ADS_<NAME>_FILL,
    // GEMWICK_ADS_<NAME>_LATENCY_MS and GEMWICK_ADS_<NAME>_ERROR (NAME as "ADMOB"). A value that
    // does not read (a fill outside 0 to 1, a negative or non-numeric latency) is reported to the
    // engine log and the default kept.
    static NetworkBehaviour FromEnvironment(std::string_view name, NetworkBehaviour defaults);
    // A network's behaviour: the fill and latency of every simulated network (AdsSimFill and
    // AdsSimLatencyMs of the build settings) with the network's own error text, then what the
    // environment sets for this network alone.
    static NetworkBehaviour OfNetwork(std::string_view name);
};

// An ad that a simulated network puts on screen.
struct ShownAd {
    std::string network;    // "AdMob"
    std::string format;     // "interstitial", "rewarded" or "banner"
    std::string placement;  // the ad unit, placement or zone
};

// What a shown ad reports to the network object that showed it, each on the network's thread.
struct ShowCallbacks {
    std::function<void()> opened;
    std::function<void()> clicked;
    // A rewarded ad watched to its end.
    std::function<void()> rewarded;
    std::function<void()> closed;
};

// The answering machinery under a simulated ad network: which load fills, and when and on which
// thread its answers come. Answers come from the network's own thread: a load's answer after the
// latency, the player's actions on a shown ad at once. A stepped network (for tests) holds every
// answer until RunPending delivers them on the calling thread, in order.
class SimulatedNetwork {
public:
    explicit SimulatedNetwork(std::string name, NetworkBehaviour behaviour = {});
    // Stops the network's thread; answers not yet delivered are dropped.
    ~SimulatedNetwork();
    SimulatedNetwork(const SimulatedNetwork&) = delete;
    SimulatedNetwork& operator=(const SimulatedNetwork&) = delete;

    const std::string& name() const { return name_; }

    void Configure(NetworkBehaviour behaviour);
    NetworkBehaviour behaviour() const;
    // Drops undelivered answers and starts the fill count over; a stepped network stays stepped.
    void Reset();

    void SetStepped(bool stepped);

    // Whether the next load fills, by the fill rate.
    bool NextLoadFills();

    // Delivers a load's answer after the latency.
    void AnswerLater(std::function<void()> answer);
    // Delivers a player's action (an open, a click, a close) as soon as the thread can.
    void Deliver(std::function<void()> action);

    using ShowId = std::uint64_t;

    // Puts the ad on screen. With a presenter, what it reports (the open among it) is passed on
    // as the player's actions; 0 when it cannot show the ad now. Without one the ad opens at
    // once, a full-screen ad is watched to its end and closed and a banner stays; a stepped
    // network waits for the test's Player calls instead.
    ShowId Show(ShownAd ad, ShowCallbacks callbacks);
    // Whether an ad of this network is on screen.
    bool showing() const;
    // The player's actions on an ad on screen (0: the newest); nothing when it is not there.
    void PlayerClicks(ShowId id = 0);
    void PlayerWatchesToTheEnd(ShowId id = 0);
    void PlayerCloses(ShowId id = 0);
    // Takes an ad off the screen without a close (a banner's hide or destroy).
    void Withdraw(ShowId id);

    // Draws every shown ad of every simulated network as a test creative (the window's cards and
    // strips), called on the main thread where ads are shown; null for none. What the player
    // does reaches the ad through this network's thread.
    static void SetPresenter(Sim::ISimAdPresenter* presenter);

    // Stepped: delivers every held answer (and any they add) on the calling thread; the count.
    std::size_t RunPending();
    // Answers held or waiting for their time.
    std::size_t pending() const;
    // Blocks until no answer is waiting or running, for at most `limit`; false when one still is.
    bool WaitUntilIdle(std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

    // For scripted runs, which must replay exactly: every network holds its answers until the
    // game's clock (`nowMs`, milliseconds) reaches their time, and DeliverDue, called on the main
    // thread once a frame, delivers those due, across all networks, in the order of their times
    // and then of their scheduling. Each load's latency is drawn from `seed` and the network's
    // name (between half and one and a half of the network's), so the run's seed fixes which
    // network answers first. A null clock gives the networks back their own threads.
    static void AnswerOnGameClock(std::function<std::int64_t()> nowMs, std::uint64_t seed);
    // Delivers every held answer that is due by the game's clock (and any they add that is due);
    // the count.
    static std::size_t DeliverDue();

private:
    using Clock = std::chrono::steady_clock;

    void Schedule(Clock::time_point due, std::function<void()> answer);
    // On the game's clock: when the next answer is due and whether it is due now.
    bool NextDue(std::int64_t now, std::pair<Clock::time_point, std::uint64_t>& key) const;
    static bool OnGameClock();
    static std::int64_t GameNow();
    // The callback of a show, or null; `close` takes the ad off the screen.
    std::function<void()> ShowCallback(ShowId id, std::function<void()> ShowCallbacks::*callback, bool close);
    void Run();

    const std::string name_;
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    NetworkBehaviour behaviour_;
    bool stepped_ = false;
    bool stopping_ = false;
    std::uint64_t loads_ = 0;
    // The draw of each load's latency on the game's clock.
    std::uint64_t jitter_ = 0;
    std::size_t running_ = 0;
    std::map<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> queue_;
    std::map<ShowId, ShowCallbacks> shown_;
    // Shared by every network, so that a presenter can tell all their showings apart.
    static inline std::atomic<ShowId> lastShow_{0};
    // Shared, so that answers due at one time keep their order across networks.
    static inline std::atomic<std::uint64_t> sequence_{0};
    static inline std::mutex clockLock_;
    static inline std::function<std::int64_t()> gameClock_;
    static inline std::uint64_t seed_ = 0;
    static inline std::vector<SimulatedNetwork*> networks_;
    static inline std::atomic<Sim::ISimAdPresenter*> presenter_{nullptr};
    std::thread thread_;
};

}  // namespace Tandry::Ads::Networks
