/*
 * Keeps loaded ads in arrival order and raises an event after an ad is added or taken from the
 * front.
 */
#include "ads/AdsQueue.h"

#include <algorithm>

namespace Tandry::Ads {

void AdsQueue::Enqueue(std::shared_ptr<Providers::IAd> ad) {
    queue_.push_back(ad);
    OnEnqueue.Raise(AdsQueueEventArgs{std::move(ad)});
}

std::shared_ptr<Providers::IAd> AdsQueue::Dequeue() {
    if (queue_.empty()) {
        return nullptr;
    }
    // The head leaves the queue before the event is raised, so listeners see it already shortened.
    std::shared_ptr<Providers::IAd> head = std::move(queue_.front());
    queue_.pop_front();
    OnDequeue.Raise(AdsQueueEventArgs{head});
    return head;
}

const std::shared_ptr<Providers::IAd>& AdsQueue::Peek() const {
    // Gives the returned reference something lasting to refer to when the queue is empty.
    static const std::shared_ptr<Providers::IAd> none;
    return queue_.empty() ? none : queue_.front();
}

// Raises no event.
void AdsQueue::Remove(const Providers::IAd& ad) {
    const auto found = std::find_if(queue_.begin(), queue_.end(), [&ad](const auto& queued) { return queued.get() == &ad; });
    if (found != queue_.end()) {
        queue_.erase(found);
    }
}

}  // namespace Tandry::Ads
