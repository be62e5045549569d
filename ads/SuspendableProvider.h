#pragma once

#include <memory>

#include "ads/BasicProvider.h"
#include "ads/OneShotTimer.h"

namespace Tandry::Ads::Providers {

// A provider that a network's rate limit can take out of the searches for a while.
class SuspendableProvider : public BasicProvider {
public:
    // `startTimer` makes the suspension's timer; empty uses StartThreadTimer.
    explicit SuspendableProvider(const ProviderData& data, OneShotTimerFactory startTimer = {});
    ~SuspendableProvider() override;

    // Excludes the provider from searches for `millis` milliseconds, counted from the first
    // call: a call while suspended does not extend the suspension. The timer clears the flag
    // on its own thread.
    void Suspend(int millis);

protected:
    std::unique_ptr<OneShotTimer> timer;

private:
    OneShotTimerFactory startTimer_;
};

}  // namespace Tandry::Ads::Providers
