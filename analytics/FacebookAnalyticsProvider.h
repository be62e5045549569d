#pragma once

#include <memory>
#include <string_view>

#include "analytics/BaseAnalyticsProvider.h"

namespace Tandry::Analytics::Providers {

// Forwards level, day and ad events to Facebook, and derives two kinds of milestones from the
// player's history: level-and-fill-rate milestones and accumulated player value. Events that
// arrive before the SDK has initialised are dropped and start its initialisation.
class FacebookAnalyticsProvider final : public BaseAnalyticsProvider {
public:
    explicit FacebookAnalyticsProvider(AnalyticsManager& manager);

    static constexpr float PURCHASED_EVENTS_DELTA = 0.002f;
    static constexpr std::string_view AGGREGATED_CPM_PARAM_NAME = "aggregatedCpm";

    // Revenue since the last purchase event; restored from the stored settings at start-up.
    float aggregatedCpm = 0.0f;

    // Initialises the SDK (or activates the app when it already is), then restores
    // aggregatedCpm on the main thread.
    void Initialize() override;

private:
    void BindAnalyticsEvents();
    // False, after starting the initialisation, when the SDK is not ready.
    bool Ready();

    void LevelStart(const AnalyticsEventArgs& args);
    void AppOpenDay(const AnalyticsEventArgs& args);
    void AdRevenue(const AnalyticsEventArgs& args);
    void CheckPurchase();
    void UpdateUserValue(float cpm);
    void StoreAggregatedCpm() const;
};

}  // namespace Tandry::Analytics::Providers
