#include "ads/SuspendableProvider.h"

#include "services/Logger.h"

namespace Tandry::Ads::Providers {

using Utils::Logger;

SuspendableProvider::SuspendableProvider(const ProviderData& data, OneShotTimerFactory startTimer)
    : BasicProvider(data), startTimer_(startTimer ? std::move(startTimer) : OneShotTimerFactory(&StartThreadTimer)) {}

// The timer goes first (it is this class's member), so its thread never sees the flag gone.
SuspendableProvider::~SuspendableProvider() = default;

void SuspendableProvider::Suspend(int millis) {
    Logger::LogFormat("SuspendableProvider.Suspend Enter with {0} millis", millis);
    if (isSuspended.load(std::memory_order_acquire)) {
        return;
    }
    Logger::Log("SuspendableProvider.Suspend Suspending..");
    // The timer of an earlier suspension has fired by now; letting it go joins its thread.
    timer.reset();
    isSuspended.store(true, std::memory_order_release);
    timer = startTimer_(std::chrono::milliseconds(millis < 0 ? 0 : millis), [this] {
        Logger::Log("SuspendableProvider.Suspend Elapsed event");
        isSuspended.store(false, std::memory_order_release);
    });
}

}  // namespace Tandry::Ads::Providers
