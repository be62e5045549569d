#pragma once

#include <cstddef>
#include <deque>
#include <memory>

#include "ads/AdContract.h"
#include "services/Hook.h"

namespace Tandry::Ads {

struct AdsQueueEventArgs {
    std::shared_ptr<Providers::IAd> ad;

    static AdsQueueEventArgs Empty() { return {}; }
};

// The ready ads of one manager, oldest first, without a limit. Main thread only.
class AdsQueue {
public:
    Hook<const AdsQueueEventArgs&> OnEnqueue;
    Hook<const AdsQueueEventArgs&> OnDequeue;

    int Size() const { return static_cast<int>(queue_.size()); }
    void Enqueue(std::shared_ptr<Providers::IAd> ad);
    // Removes and returns the head; null, and no event, when empty.
    std::shared_ptr<Providers::IAd> Dequeue();
    // The head, or null.
    const std::shared_ptr<Providers::IAd>& Peek() const;
    // Removes one ad without an event.
    void Remove(const Providers::IAd& ad);
    void Clear() { queue_.clear(); }
    // Every queued ad, oldest first.
    const std::deque<std::shared_ptr<Providers::IAd>>& Ads() const { return queue_; }

private:
    std::deque<std::shared_ptr<Providers::IAd>> queue_;
};

}  // namespace Tandry::Ads
