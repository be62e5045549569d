#pragma once

#include <memory>
#include <string>

#include "analytics/BaseAnalyticsProvider.h"

namespace Tandry::Analytics::Providers {

// Forwards level starts, ad starts and revenue to Adjust as event tokens of the build settings.
// The SDK itself is started by its component (AdjustStartup).
class AdjustAnalyticsProvider final : public BaseAnalyticsProvider {
public:
    explicit AdjustAnalyticsProvider(AnalyticsManager& manager);

    // The level-reached token of a level of Environment::TrackLevelsReach: 10, 20, 50 and 100 have
    // their own, every other listed level (1 and 5) shares the one of level 5.
    static const std::string& LevelReachedToken(int level);

private:
    void BindAnalyticsEvents();
};

}  // namespace Tandry::Analytics::Providers
