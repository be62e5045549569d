#include "ads/OneShotTimer.h"

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

namespace Tandry::Ads::Providers {

namespace {

class ThreadTimer final : public OneShotTimer {
public:
    ThreadTimer(std::chrono::milliseconds delay, std::function<void()> elapsed)
        : thread_([this, delay, elapsed = std::move(elapsed)](std::stop_token stop) {
              {
                  std::unique_lock lock(mutex_);
                  // Wakes early only when the timer is destroyed.
                  wake_.wait_for(lock, stop, delay, [] { return false; });
              }
              if (!stop.stop_requested()) {
                  elapsed();
              }
          }) {}

    // The jthread asks its loop to stop and joins it.
    ~ThreadTimer() override = default;

private:
    std::mutex mutex_;
    std::condition_variable_any wake_;
    // Last, so that it starts after and stops before the members its loop uses.
    std::jthread thread_;
};

}  // namespace

std::unique_ptr<OneShotTimer> StartThreadTimer(std::chrono::milliseconds delay, std::function<void()> elapsed) {
    return std::make_unique<ThreadTimer>(delay, std::move(elapsed));
}

}  // namespace Tandry::Ads::Providers
