#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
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

}  // namespace Tandry::Ads::Providers
