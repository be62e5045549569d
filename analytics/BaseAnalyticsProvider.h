#pragma once

#include <vector>

#include "analytics/AnalyticsManager.h"

namespace Tandry::Analytics::Providers {

// A listener of the dispatcher's events that forwards some of them to one analytics service.
// Subclasses bind their handlers when their instance is created.
class BaseAnalyticsProvider {
public:
    virtual ~BaseAnalyticsProvider() = default;

    bool initialized = false;

    virtual void Initialize() { initialized = true; }

protected:
    BaseAnalyticsProvider() = default;

    // Subscribes `handler` to one of the dispatcher's events for the provider's life.
    template <class Handler>
    void Bind(AnalyticsEvent& event, Handler handler) {
        bindings_.push_back(event.Subscribe(
            [handler](const AnalyticsManager&, const AnalyticsEventArgs& args) { handler(args); }));
    }

private:
    std::vector<Subscription> bindings_;
};

}  // namespace Tandry::Analytics::Providers
