/*
 * Simulates an ad network in-process, with one worker thread standing in for the network's own.
 * Load decides at once whether it fills and queues the answer; Show hands the creative to the
 * presenter and sends its events back through the same queue. Post adds timed work under the
 * mutex, and Run carries it out in order of due time, so adapters get their callbacks on the
 * worker thread.
 */
#include "ads/sim/SimAdSdk.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include <fmt/core.h>

#include "services/Environment.h"
#include "services/Logger.h"

namespace Tandry::Ads::Sim {

using Utils::Logger;

SimNetworkSettings SimNetworkSettings::FromEnvironment() {
    SimNetworkSettings settings;
    const std::string& fillText = Environment::AdsSimFill;
    char* end = nullptr;
    errno = 0;
    const double fill = std::strtod(fillText.c_str(), &end);
    // The whole text must parse: "0.5x" stops at the x and is refused, as are "1.5", "nan" and an
    // empty text. The default fill then stays.
    if (!fillText.empty() && end == fillText.c_str() + fillText.size() && errno == 0 && std::isfinite(fill) &&
        fill >= 0.0 && fill <= 1.0) {
        settings.fill = fill;
    } else {
        Logger::LogErrorFormat("SimAdSdk: AdsSimFill \"{0}\" is not a share from 0 to 1; every load fills", fillText);
    }
    settings.latencyMs = std::max(0, Environment::AdsSimLatencyMs);
    settings.error = Environment::AdsSimError;
    return settings;
}

// Members are initialised in declaration order, so settings_ must be declared before random_, and
// everything Run uses before thread_, which starts running at once.
SimAdSdk::SimAdSdk(SimNetworkSettings settings)
    : settings_(std::move(settings)), random_(settings_.seed), thread_([this] { Run(); }) {}

// Work still queued is dropped, though an item already running is waited for. The lock is released
// before the join because Run needs it to finish, and the destructor must not run on the worker
// thread, which cannot join itself.
SimAdSdk::~SimAdSdk() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SimAdSdk::Record(std::string call) {
    Logger::LogFormat("SimAdSdk {0}", call);
    const std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

std::vector<std::string> SimAdSdk::Calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
}

void SimAdSdk::Load(const SimCreative& creative, LoadDone done) {
    Record(fmt::format("load {0}/{1}", creative.network, creative.adUnitId));
    // A share of exactly 1 or 0 draws nothing, so those runs replay without the generator.
    const bool filled = settings_.fill >= 1.0 || (settings_.fill > 0.0 && random_.Value() < settings_.fill);
    // The outcome is fixed before queuing, so draws follow the order of the Load calls. With a
    // fill of 0.25, a draw of 0.2 fills and 0.3 does not.
    Post(std::chrono::milliseconds(settings_.latencyMs),
         [done = std::move(done), filled, error = settings_.error] { done(filled, filled ? std::string() : error); });
}

std::uint64_t SimAdSdk::Show(const SimCreative& creative, SimShowEvents events) {
    const std::uint64_t showId = nextShowId_++;
    Record(fmt::format("show {0}/{1} #{2}", creative.network, creative.adUnitId, showId));
    // Zero means nothing is on screen, and Remove ignores it beyond recording the call. The id is
    // used up even then.
    if (presenter_ == nullptr) {
        return 0;
    }
    // Each event crosses to the SDK's thread before it reaches the adapter, as a real SDK's would.
    auto relay = [this](std::function<void()> event) -> std::function<void()> {
        // An event the adapter left empty stays empty, so the presenter can still tell that nobody
        // listens.
        if (!event) {
            return {};
        }
        return [this, event = std::move(event)] { Post(std::chrono::milliseconds(0), event); };
    };
    SimShowEvents relayed{relay(std::move(events.opened)), relay(std::move(events.clicked)),
                          relay(std::move(events.rewarded)), relay(std::move(events.closed))};
    return presenter_->Present(showId, creative, std::move(relayed)) ? showId : 0;
}

void SimAdSdk::Remove(std::uint64_t showId) {
    Record(fmt::format("remove #{0}", showId));
    if (presenter_ != nullptr && showId != 0) {
        presenter_->Remove(showId);
    }
}

void SimAdSdk::Release(const SimCreative& creative) {
    Record(fmt::format("release {0}/{1}", creative.network, creative.adUnitId));
}

void SimAdSdk::Post(std::chrono::milliseconds delay, std::function<void()> work) {
    {
        const std::lock_guard lock(mutex_);
        // nextOrder_ breaks ties between equal due times and also tells a sleeping Run that
        // something was added.
        pending_.push_back({std::chrono::steady_clock::now() + delay, nextOrder_++, std::move(work)});
    }
    wake_.notify_all();
}

void SimAdSdk::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (pending_.empty()) {
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            continue;
        }
        const auto next = std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next->due > std::chrono::steady_clock::now()) {
            // Copied because a Post during the wait may grow pending_ and invalidate `next`. If
            // Run sleeps towards an entry 500 ms away and one with no delay arrives, nextOrder_
            // changes, and the loop picks the earliest again.
            const auto due = next->due;
            // Woken early by a new entry (which may be due sooner) or the stop.
            wake_.wait_until(lock, due, [this, seen = nextOrder_] { return stopping_ || nextOrder_ != seen; });
            continue;
        }
        // Taken out of the queue before unlocking, since other threads may change pending_
        // meanwhile. The work runs unlocked because it may call Post or Record, which take the
        // same mutex.
        std::function<void()> work = std::move(next->work);
        pending_.erase(next);
        lock.unlock();
        work();
        lock.lock();
    }
}

}  // namespace Tandry::Ads::Sim
