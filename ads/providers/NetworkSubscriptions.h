#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/networks/NetworkEvent.h"
#include "services/MainThreadDispatcher.h"

namespace Tandry::Ads::Providers {

// The listeners one ad attached to its network's callbacks, so that its teardown detaches
// exactly those and no other ad's. Main thread only.
class NetworkSubscriptions {
public:
    NetworkSubscriptions() = default;
    NetworkSubscriptions(const NetworkSubscriptions&) = delete;
    NetworkSubscriptions& operator=(const NetworkSubscriptions&) = delete;
    ~NetworkSubscriptions() { DetachAll(); }

    template <class... Args, class Handler>
    void Attach(Networks::NetworkEvent<Args...>& event, Handler handler) {
        const auto token = event.Attach(std::move(handler));
        detach_.push_back([&event, token] { event.Detach(token); });
    }
    // A listener told the number of each raise (NetworkEvent::AttachNumbered).
    template <class... Args, class Handler>
    void AttachNumbered(Networks::NetworkEvent<Args...>& event, Handler handler) {
        const auto token = event.AttachNumbered(std::move(handler));
        detach_.push_back([&event, token] { event.Detach(token); });
    }
    // For an event that belongs to one network object: the object is kept until the detach.
    template <class Object, class... Args, class Handler>
    void Attach(const std::shared_ptr<Object>& owner, Networks::NetworkEvent<Args...>& event, Handler handler) {
        const auto token = event.Attach(std::move(handler));
        detach_.push_back([owner, &event, token] { event.Detach(token); });
    }

    // Detaches every listener attached so far; the count.
    std::size_t DetachAll() {
        const std::size_t count = detach_.size();
        for (const auto& detach : detach_) {
            detach();
        }
        detach_.clear();
        return count;
    }
    std::size_t size() const { return detach_.size(); }

private:
    std::vector<std::function<void()>> detach_;
};

// Which ad of one network format a class-wide callback that names no ad concerns: the answer
// to a load goes to the ad that asked first and is still waiting, once per raise; the
// callbacks of a showing go to the ad on screen. Every listening ad hears each raise; the route
// lets exactly one act on it. The ads consult it once their callback has been handed to their
// world's main thread; the networks' callbacks are process-wide, so the ads of every world share
// it, and it guards itself.
class SharedCallbackRoute {
public:
    // The ad asked the network to load and waits for its answer.
    void Asked(const void* ad) {
        const std::lock_guard lock(mutex_);
        waiting_.push_back(ad);
    }
    // The ad asked the network to show it: what it held is used up.
    void Shows(const void* ad) {
        const std::lock_guard lock(mutex_);
        showing_ = ad;
        std::erase(holding_, ad);
    }
    // The ad is gone or torn down: it waits for nothing and shows nothing.
    void Forget(const void* ad) {
        const std::lock_guard lock(mutex_);
        std::erase(waiting_, ad);
        std::erase(holding_, ad);
        if (showing_ == ad) showing_ = nullptr;
    }
    // True, once for raise `raise` of `callback`, for the ad that asked first among those still
    // waiting; that ad then waits no more and holds what the network loaded.
    bool TakeAnswer(const void* ad, const void* callback, std::uint64_t raise) {
        const std::lock_guard lock(mutex_);
        auto taken = std::find_if(taken_.begin(), taken_.end(), [callback](const auto& t) { return t.first == callback; });
        if (taken != taken_.end() && taken->second == raise) return false;
        if (waiting_.empty() || waiting_.front() != ad) return false;
        if (taken == taken_.end()) {
            taken_.emplace_back(callback, raise);
        } else {
            taken->second = raise;
        }
        waiting_.erase(waiting_.begin());
        holding_.push_back(ad);
        return true;
    }
    bool IsShowing(const void* ad) const {
        const std::lock_guard lock(mutex_);
        return showing_ == ad;
    }
    // Another ad waits for a load of the network or holds what it loaded.
    bool BusyForOthers(const void* ad) const {
        const std::lock_guard lock(mutex_);
        const auto other = [ad](const void* a) { return a != ad; };
        return std::any_of(waiting_.begin(), waiting_.end(), other) || std::any_of(holding_.begin(), holding_.end(), other);
    }

private:
    mutable std::mutex mutex_;
    std::vector<const void*> waiting_;
    std::vector<const void*> holding_;
    const void* showing_ = nullptr;
    // The last raise taken, per callback.
    std::vector<std::pair<const void*, std::uint64_t>> taken_;
};

// The route of one network format's class-wide callbacks, one per `Format` (the format's ad
// class). Never destroyed: an ad may still leave it while the program ends.
template <class Format>
SharedCallbackRoute& RouteOf() {
    static SharedCallbackRoute& route = *new SharedCallbackRoute;
    return route;
}

// The ad as its network callbacks hold it: weakly, with the door into its world.
template <class Ad>
struct AdOnMainThread {
    std::weak_ptr<Ad> ad;
    std::optional<Utils::MainThreadInbox> inbox;
};

template <class Ad>
AdOnMainThread<Ad> WeakSelf(Ad& ad) {
    AdOnMainThread<Ad> self{std::static_pointer_cast<Ad>(ad.shared_from_this()), std::nullopt};
    if (const Utils::MainThreadInbox* inbox = ad.mainThreadInbox()) self.inbox = *inbox;
    return self;
}

// A network callback for the ad behind `weak`: `handle` runs on the ad's world's main thread (at
// once when already there, else in the next frame, in arrival order) while the ad still exists,
// so that an adapter's own state is touched on the main thread only, as BasicAd's is.
template <class Ad, class Handle>
void HandToMainThread(const AdOnMainThread<Ad>& weak, Handle handle) {
    auto run = [ad = weak.ad, handle = std::move(handle)]() mutable {
        if (const std::shared_ptr<Ad> live = ad.lock()) {
            handle(*live);
        }
    };
    // Outside a world (an adapter's own tests) there is no main thread to hand over to.
    if (weak.inbox) {
        weak.inbox->executeInUpdate(std::move(run));
    } else {
        run();
    }
}

// Attaches a load answer that names no ad: `handle(ad, args...)` runs on the main thread for the
// one ad `route` gives the raise to.
template <class Ad, class... Args, class Handle>
void AttachLoadAnswer(NetworkSubscriptions& subscriptions, Networks::NetworkEvent<Args...>& event, SharedCallbackRoute& route,
                      const AdOnMainThread<Ad>& weak, Handle handle) {
    subscriptions.AttachNumbered(event, [&event, &route, weak, handle](std::uint64_t raise, Args... args) {
        HandToMainThread(weak, [&event, &route, raise, handle, args...](Ad& ad) {
            if (route.TakeAnswer(&ad, &event, raise)) handle(ad, args...);
        });
    });
}

// Attaches a callback of a showing that names no ad: it reaches the ad on screen alone.
template <class Ad, class... Args, class Handle>
void AttachShowing(NetworkSubscriptions& subscriptions, Networks::NetworkEvent<Args...>& event, SharedCallbackRoute& route,
                   const AdOnMainThread<Ad>& weak, Handle handle) {
    subscriptions.Attach(event, [&route, weak, handle](Args... args) {
        HandToMainThread(weak, [&route, handle, args...](Ad& ad) {
            if (route.IsShowing(&ad)) handle(ad, args...);
        });
    });
}

// Attaches a callback whose first argument names the ad unit or placement it concerns: it
// reaches the ads of that unit alone.
template <class Ad, class Name, class... Rest, class Handle>
void AttachNamed(NetworkSubscriptions& subscriptions, Networks::NetworkEvent<Name, Rest...>& event, std::string unit,
                 const AdOnMainThread<Ad>& weak, Handle handle) {
    subscriptions.Attach(event, [unit = std::move(unit), weak, handle](const Name& name, Rest... rest) {
        if (name != unit) return;
        HandToMainThread(weak, [handle, rest...](Ad& ad) { handle(ad, rest...); });
    });
}

}  // namespace Tandry::Ads::Providers
