#pragma once

#include <vector>

#include "analytics/AnalyticsManager.h"

namespace Tandry::Analytics::Providers {

// A listener of the dispatcher's events that forwards some of them to one analytics service.
// Each is made by its world's dispatcher and binds its handlers when it is made.
class BaseAnalyticsProvider {
public:
    virtual ~BaseAnalyticsProvider() = default;

    bool initialized = false;

    virtual void Initialize() { initialized = true; }

protected:
    explicit BaseAnalyticsProvider(AnalyticsManager& manager) : manager_(manager) {}

    AnalyticsManager& manager() const { return manager_; }

    // Subscribes `handler` to one of the dispatcher's events for the provider's life.
    template <class Handler>
    void Bind(AnalyticsEvent& event, Handler handler) {
        bindings_.push_back(event.Subscribe(
            [handler](const AnalyticsManager&, const AnalyticsEventArgs& args) { handler(args); }));
    }

private:
    AnalyticsManager& manager_;
    std::vector<Subscription> bindings_;
};

}  // namespace Tandry::Analytics::Providers
