#include "ads/networks/SimulatedNetwork.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <random>

#include "engine/Log.h"
#include "services/Logger.h"

namespace Tandry::Ads::Networks {

namespace {

// Leaves the full variable name in `key`, so that Refuse can name it: "AdMob" with "FILL" gives
// "GEMWICK_ADS_ADMOB_FILL". The result is null when the variable is not set.
const char* Variable(std::string_view name, std::string_view setting, std::string& key) {
    key = "GEMWICK_ADS_";
    for (const char c : name) {
        key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    key += '_';
    key += setting;
    return std::getenv(key.c_str());
}

void Refuse(const std::string& key, std::string_view text, std::string_view accepts) {
    engine::log::Error(key + ": \"" + std::string(text) + "\" is not " + std::string(accepts) + "; the default is kept");
}

}  // namespace

NetworkBehaviour NetworkBehaviour::FromEnvironment(std::string_view name, NetworkBehaviour defaults) {
    NetworkBehaviour behaviour = std::move(defaults);
    std::string key;
    if (const char* text = Variable(name, "FILL", key)) {
        char* end = nullptr;
        const float fill = std::strtof(text, &end);
        // An empty text needs its own test, because strtof then stops at the terminator and would
        // pass as 0. "0.5x" fails since `end` stays on the x, and "nan" or "inf", which strtof
        // does read, fail the finite check.
        if (*text != '\0' && *end == '\0' && std::isfinite(fill) && fill >= 0 && fill <= 1) {
            behaviour.fill = fill;
        } else {
            Refuse(key, text, "a share from 0 to 1");
        }
    }
    if (const char* text = Variable(name, "LATENCY_MS", key)) {
        const std::string_view view(text);
        std::int32_t latency = 0;
        const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), latency);
        // The whole text must be used up: "250ms" stops at the m and is refused. A number too
        // large for 32 bits comes back as an error.
        if (!view.empty() && error == std::errc{} && end == view.data() + view.size() && latency >= 0) {
            behaviour.latencyMs = latency;
        } else {
            Refuse(key, text, "a count of milliseconds");
        }
    }
    if (const char* text = Variable(name, "ERROR", key)) {
        behaviour.error = text;
    }
    return behaviour;
}

// The shared settings serve as the defaults here, so a refused variable falls back to the shared
// value.
NetworkBehaviour NetworkBehaviour::OfNetwork(std::string_view name) {
    const Sim::SimNetworkSettings shared = Sim::SimNetworkSettings::FromEnvironment();
    return FromEnvironment(name, {static_cast<float>(shared.fill), shared.latencyMs, ""});
}

SimulatedNetwork::SimulatedNetwork(std::string name, NetworkBehaviour behaviour)
    : name_(std::move(name)), behaviour_(std::move(behaviour)) {
    std::lock_guard guard(clockLock_);
    networks_.push_back(this);
}

SimulatedNetwork::~SimulatedNetwork() {
    {
        std::lock_guard guard(clockLock_);
        std::erase(networks_, this);
    }
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void SimulatedNetwork::Configure(NetworkBehaviour behaviour) {
    std::lock_guard guard(lock_);
    behaviour_ = std::move(behaviour);
}

NetworkBehaviour SimulatedNetwork::behaviour() const {
    std::lock_guard guard(lock_);
    return behaviour_;
}

void SimulatedNetwork::Reset() {
    {
        std::lock_guard guard(lock_);
        // An answer that is already running is not stopped. The sequence and show ids keep
        // counting, so an id from before the reset never matches a later ad.
        queue_.clear();
        shown_.clear();
        loads_ = 0;
    }
    changed_.notify_all();
}

void SimulatedNetwork::SetStepped(bool stepped) {
    {
        std::lock_guard guard(lock_);
        stepped_ = stepped;
    }
    // Wakes the thread to look at the flag again: once stepping ends, held answers are due at
    // once.
    changed_.notify_all();
}

bool SimulatedNetwork::NextLoadFills() {
    std::lock_guard guard(lock_);
    const double n = static_cast<double>(loads_++);
    const double fill = behaviour_.fill;
    // A load fills when the running total of fills reaches a new whole number. With 0.25 the
    // totals go 0.25, 0.5, 0.75, 1, so the fourth load fills; with 0 none does and with 1 each
    // does.
    return std::floor((n + 1) * fill) > std::floor(n * fill);
}

void SimulatedNetwork::AnswerLater(std::function<void()> answer) {
    const auto latency = std::chrono::milliseconds(behaviour().latencyMs);
    if (!OnGameClock()) {
        Schedule(Clock::now() + latency, std::move(answer));
        return;
    }
    std::uint64_t draw = 0;
    {
        std::lock_guard guard(lock_);
        draw = ++jitter_;
    }
    std::uint64_t seed = 0;
    {
        std::lock_guard guard(clockLock_);
        seed = seed_;
    }
    // Between half and one and a half of the latency, from the seed, the network and the load.
    std::mt19937_64 random(seed ^ (std::hash<std::string>{}(name_) + draw * 0x9E3779B97F4A7C15ull));
    const auto drawn = latency / 2 + std::chrono::milliseconds(random() % static_cast<std::uint64_t>(latency.count() + 1));
    Schedule(Clock::time_point{} + std::chrono::milliseconds(GameNow()) + drawn, std::move(answer));
}

void SimulatedNetwork::Deliver(std::function<void()> action) {
    Schedule(OnGameClock() ? Clock::time_point{} + std::chrono::milliseconds(GameNow()) : Clock::now(), std::move(action));
}

bool SimulatedNetwork::OnGameClock() {
    std::lock_guard guard(clockLock_);
    return static_cast<bool>(gameClock_);
}

std::int64_t SimulatedNetwork::GameNow() {
    std::function<std::int64_t()> clock;
    {
        std::lock_guard guard(clockLock_);
        clock = gameClock_;
    }
    return clock ? clock() : 0;
}

void SimulatedNetwork::AnswerOnGameClock(std::function<std::int64_t()> nowMs, std::uint64_t seed) {
    std::vector<SimulatedNetwork*> networks;
    {
        std::lock_guard guard(clockLock_);
        gameClock_ = std::move(nowMs);
        seed_ = seed;
        networks = networks_;
    }
    for (SimulatedNetwork* network : networks) {
        std::lock_guard guard(network->lock_);
        network->jitter_ = 0;
    }
    for (SimulatedNetwork* network : networks) {
        network->changed_.notify_all();
    }
}

bool SimulatedNetwork::NextDue(std::int64_t now, std::pair<Clock::time_point, std::uint64_t>& key) const {
    std::lock_guard guard(lock_);
    if (queue_.empty()) return false;
    key = queue_.begin()->first;
    return key.first <= Clock::time_point{} + std::chrono::milliseconds(now);
}

std::size_t SimulatedNetwork::DeliverDue() {
    std::size_t count = 0;
    for (;;) {
        const std::int64_t now = GameNow();
        std::vector<SimulatedNetwork*> networks;
        {
            std::lock_guard guard(clockLock_);
            networks = networks_;
        }
        SimulatedNetwork* next = nullptr;
        std::pair<Clock::time_point, std::uint64_t> first{};
        for (SimulatedNetwork* network : networks) {
            std::pair<Clock::time_point, std::uint64_t> key;
            if (network->NextDue(now, key) && (next == nullptr || key < first)) {
                next = network;
                first = key;
            }
        }
        if (next == nullptr) return count;
        std::function<void()> answer;
        {
            std::lock_guard guard(next->lock_);
            const auto found = next->queue_.find(first);
            if (found == next->queue_.end()) continue;
            answer = std::move(found->second);
            next->queue_.erase(found);
        }
        answer();
        ++count;
    }
}

void SimulatedNetwork::Schedule(Clock::time_point due, std::function<void()> answer) {
    {
        std::lock_guard guard(lock_);
        // An answer still running during destruction may try to schedule another, which is dropped
        // here.
        if (stopping_) {
            return;
        }
        // A stepped network delivers in the order of scheduling, whatever the latency.
        if (stepped_) {
            due = Clock::time_point{};
        }
        // The sequence number keeps keys unique and breaks ties: of two answers due at the same
        // instant, number 7 goes before number 8.
        queue_.emplace(std::pair{due, ++sequence_}, std::move(answer));
        // The new thread first blocks on the lock held here, so it starts with the answer already
        // queued.
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { Run(); });
        }
    }
    changed_.notify_all();
}

void SimulatedNetwork::Run() {
    std::unique_lock guard(lock_);
    while (!stopping_) {
        if (stepped_ || queue_.empty() || OnGameClock()) {
            changed_.wait(guard);
            continue;
        }
        const auto first = queue_.begin();
        if (first->first.first > Clock::now()) {
            // A copy: the answer may be dropped (Reset, the network's end) while this waits.
            const Clock::time_point due = first->first.first;
            changed_.wait_until(guard, due);
            continue;
        }
        std::function<void()> answer = std::move(first->second);
        queue_.erase(first);
        ++running_;
        guard.unlock();
        try {
            answer();
        } catch (const std::exception& error) {
            engine::log::Error(name_ + ": a callback failed: " + error.what());
        }
        guard.lock();
        --running_;
        changed_.notify_all();
    }
}

SimulatedNetwork::ShowId SimulatedNetwork::Show(ShownAd ad, ShowCallbacks callbacks) {
    Utils::Logger::LogFormat("SimulatedNetwork {0} shows the {1} of {2}", ad.network, ad.format, ad.placement);
    // Read once, so that a change of presenter during the call cannot split one show between two.
    Sim::ISimAdPresenter* presenter = presenter_.load();
    ShowId id = 0;
    bool stepped = false;
    {
        std::lock_guard guard(lock_);
        id = ++lastShow_;
        // Stored before Present is called, so an action reported from inside that call already
        // finds its ad. Ids start at 1, which leaves 0 free for "newest" and "not shown".
        shown_[id] = callbacks;
        stepped = stepped_;
    }
    if (presenter != nullptr) {
        const AdPlacement format = ad.format == "rewarded" ? AdPlacement::rewarded
                                   : ad.format == "banner" ? AdPlacement::banner
                                                           : AdPlacement::interstitial;
        // The events hold a plain pointer to this network, so it must outlive the presenter's use
        // of them.
        Sim::SimShowEvents events{
            [this, opened = callbacks.opened] {
                if (opened) Deliver(opened);
            },
            [this, id] { PlayerClicks(id); }, [this, id] { PlayerWatchesToTheEnd(id); }, [this, id] { PlayerCloses(id); }};
        if (!presenter->Present(id, Sim::SimCreative{format, ad.network, ad.placement, ad.placement}, std::move(events))) {
            std::lock_guard guard(lock_);
            shown_.erase(id);
            return 0;
        }
        return id;
    }
    if (callbacks.opened) {
        Deliver(callbacks.opened);
    }
    if (!stepped && ad.format != "banner") {
        // The order matters: closing removes the ad, and its reward could no longer be found
        // afterwards. The ad is thus off `shown_` when Show returns, even if its callbacks are
        // still queued.
        PlayerWatchesToTheEnd(id);
        PlayerCloses(id);
    }
    return id;
}

bool SimulatedNetwork::showing() const {
    std::lock_guard guard(lock_);
    return !shown_.empty();
}

std::function<void()> SimulatedNetwork::ShowCallback(ShowId id, std::function<void()> ShowCallbacks::*callback, bool close) {
    std::lock_guard guard(lock_);
    // Ids only grow, so the last entry is the newest ad: with 4 and 9 on screen, 0 picks 9. The
    // empty check comes first because std::prev needs an entry to step back to.
    auto found = id == 0 ? (shown_.empty() ? shown_.end() : std::prev(shown_.end())) : shown_.find(id);
    if (found == shown_.end()) {
        return nullptr;
    }
    std::function<void()> action = found->second.*callback;
    if (close) {
        // Removing the entry makes a second close find nothing, so `closed` is queued at most once
        // for an ad.
        shown_.erase(found);
    }
    return action;
}

void SimulatedNetwork::PlayerClicks(ShowId id) {
    if (auto action = ShowCallback(id, &ShowCallbacks::clicked, false)) Deliver(std::move(action));
}

void SimulatedNetwork::PlayerWatchesToTheEnd(ShowId id) {
    if (auto action = ShowCallback(id, &ShowCallbacks::rewarded, false)) Deliver(std::move(action));
}

void SimulatedNetwork::PlayerCloses(ShowId id) {
    if (auto action = ShowCallback(id, &ShowCallbacks::closed, true)) Deliver(std::move(action));
}

void SimulatedNetwork::Withdraw(ShowId id) {
    bool wasShown = false;
    {
        std::lock_guard guard(lock_);
        // Id 0 does not mean the newest ad here and removes nothing. An ad that has already closed
        // is not reported to the presenter again.
        wasShown = shown_.erase(id) > 0;
    }
    if (Sim::ISimAdPresenter* presenter = presenter_.load(); presenter != nullptr && wasShown) {
        presenter->Remove(id);
    }
}

void SimulatedNetwork::SetPresenter(Sim::ISimAdPresenter* presenter) { presenter_.store(presenter); }

std::size_t SimulatedNetwork::RunPending() {
    std::size_t count = 0;
    for (;;) {
        std::function<void()> answer;
        {
            std::lock_guard guard(lock_);
            if (queue_.empty()) {
                return count;
            }
            answer = std::move(queue_.begin()->second);
            queue_.erase(queue_.begin());
        }
        // Run without the lock, so an answer may add others; the loop picks those up and counts
        // them too. Due times are ignored, and an exception passes to the caller.
        answer();
        ++count;
    }
}

std::size_t SimulatedNetwork::pending() const {
    std::lock_guard guard(lock_);
    return queue_.size() + running_;
}

bool SimulatedNetwork::WaitUntilIdle(std::chrono::milliseconds limit) const {
    std::unique_lock guard(lock_);
    // Calling this from an answer on the network's thread waits out the whole limit, since that
    // answer itself counts as running.
    return changed_.wait_for(guard, limit, [this] { return queue_.empty() && running_ == 0; });
}

}  // namespace Tandry::Ads::Networks
