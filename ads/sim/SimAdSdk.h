#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdEnums.h"
#include "engine/Random.h"

namespace Tandry::Ads::Sim {

// How the simulated network behaves.
struct SimNetworkSettings {
    // The share of loads that fill, 0 to 1.
    double fill = 1.0;
    // How long a load takes to answer, in milliseconds of wall-clock time.
    int latencyMs = 300;
    // The error text of a load that does not fill.
    std::string error = "No fill";
    // Seeds the draws that decide which loads fill.
    std::uint64_t seed = 1;

    // From the build settings (AdsSimFill, AdsSimLatencyMs, AdsSimError).
    static SimNetworkSettings FromEnvironment();
};

// The test creative of one showing.
struct SimCreative {
    AdPlacement format = AdPlacement::interstitial;
    std::string network;    // the tag's adType
    std::string placement;  // the tag's placement label
    std::string adUnitId;
};

// What a presenter reports of a showing; each may be called once, on the main thread.
struct SimShowEvents {
    std::function<void()> opened;
    std::function<void()> clicked;
    std::function<void()> rewarded;
    std::function<void()> closed;
};

// Puts a creative on screen: the game's window draws a test card or a strip, a test scripts
// the player. Called on the main thread.
class ISimAdPresenter {
public:
    virtual ~ISimAdPresenter() = default;
    // Shows the creative; `showId` names it for Remove. False when it cannot be shown now.
    virtual bool Present(std::uint64_t showId, const SimCreative& creative, SimShowEvents events) = 0;
    // Takes a creative off the screen without its events (a banner's teardown).
    virtual void Remove(std::uint64_t showId) = 0;
};

// The stand-in of an ad network's SDK. Like a real one it answers on a thread of its own: a
// load answers after the latency, filled or with the error text, and every event of a showing
// is passed back through that thread. Every call is recorded. The presenter is set on the
// main thread before anything is shown.
class SimAdSdk {
public:
    explicit SimAdSdk(SimNetworkSettings settings);
    // Stops the callback thread; answers not yet given are dropped.
    ~SimAdSdk();
    SimAdSdk(const SimAdSdk&) = delete;
    SimAdSdk& operator=(const SimAdSdk&) = delete;

    using LoadDone = std::function<void(bool filled, const std::string& error)>;

    // Starts a load; `done` is called on the SDK's thread.
    void Load(const SimCreative& creative, LoadDone done);
    // Puts the creative on screen; the events are passed to `events` on the SDK's thread.
    // Returns the showing's id, or 0 when nothing could be shown.
    std::uint64_t Show(const SimCreative& creative, SimShowEvents events);
    // Takes a shown creative off the screen (banners).
    void Remove(std::uint64_t showId);
    // Records that the adapter released an ad.
    void Release(const SimCreative& creative);

    void SetPresenter(ISimAdPresenter* presenter) { presenter_ = presenter; }
    const SimNetworkSettings& settings() const { return settings_; }

    // Every call in order: "load Admob/unit", "show ...", "remove N", "release ...".
    std::vector<std::string> Calls() const;

private:
    struct Pending {
        std::chrono::steady_clock::time_point due;
        std::uint64_t order;
        std::function<void()> work;
    };

    void Record(std::string call);
    // Runs `work` on the SDK's thread after `delay`.
    void Post(std::chrono::milliseconds delay, std::function<void()> work);
    void Run();

    const SimNetworkSettings settings_;
    // Drawn on the main thread, where loads start.
    engine::Random random_;
    ISimAdPresenter* presenter_ = nullptr;
    std::uint64_t nextShowId_ = 1;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    // Set once, by the destructor: the thread's loop ends.
    bool stopping_ = false;
    std::vector<Pending> pending_;
    std::uint64_t nextOrder_ = 0;
    std::vector<std::string> calls_;
    // Last: it starts after the state above; the destructor stops and joins it.
    std::thread thread_;
};

}  // namespace Tandry::Ads::Sim
