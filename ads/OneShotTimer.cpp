/*
 * Runs an action once on a worker thread unless the timer is destroyed first. The worker sleeps on
 * a condition variable for the delay, and the destructor sets stopped_, wakes it and joins it.
 */
#include "ads/OneShotTimer.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace Tandry::Ads::Providers {

namespace {

class ThreadTimer final : public OneShotTimer {
public:
    ThreadTimer(std::chrono::milliseconds delay, std::function<void()> elapsed)
        : thread_([this, delay, elapsed = std::move(elapsed)] {
              {
                  std::unique_lock lock(mutex_);
                  // Wakes early only when the timer is destroyed.
                  if (wake_.wait_for(lock, delay, [this] { return stopped_; })) {
                      return;
                  }
              }
              // Runs with the mutex released, so the destructor can set stopped_ meanwhile and
              // then wait in join(). The action must not destroy its own timer, as a thread cannot
              // join itself, and an exception leaving it would end the program.
              elapsed();
          }) {}

    ~ThreadTimer() override {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    // Last, so that it starts after the members its loop uses.
    std::thread thread_;
};

}  // namespace

std::unique_ptr<OneShotTimer> StartThreadTimer(std::chrono::milliseconds delay, std::function<void()> elapsed) {
    return std::make_unique<ThreadTimer>(delay, std::move(elapsed));
}

}  // namespace Tandry::Ads::Providers
