/*
 * Sends Adjust a token from the build settings for each level start, ad start and revenue event of
 * the dispatcher. The subscriptions are made in the constructor, so no separate start call is
 * needed before events are heard.
 */
#include "analytics/AdjustAnalyticsProvider.h"

#include <algorithm>

#include "analytics/SdkStandIns.h"
#include "services/AnalyticsEventParameterName.h"
#include "services/Environment.h"

namespace Tandry::Analytics::Providers {

using Name = AnalyticsEventParameterName;

namespace {

}  // namespace

AdjustAnalyticsProvider::AdjustAnalyticsProvider(AnalyticsManager& manager) : BaseAnalyticsProvider(manager) { BindAnalyticsEvents(); }

const std::string& AdjustAnalyticsProvider::LevelReachedToken(int level) {
    // The default also answers for levels outside TrackLevelsReach, so the list has to be checked
    // before this is called; level 7 would otherwise get the level 5 token.
    switch (level) {
    case 10: return Environment::Adjust_Level_Reached_10;
    case 20: return Environment::Adjust_Level_Reached_20;
    case 50: return Environment::Adjust_Level_Reached_50;
    case 100: return Environment::Adjust_Level_Reached_100;
    default: return Environment::Adjust_Level_Reached_5;
    }
}

void AdjustAnalyticsProvider::BindAnalyticsEvents() {
    AnalyticsManager& m = manager();
    Bind(m.OnLevelStart, [](const AnalyticsEventArgs& args) {
        AdjustSdk::TrackEvent(Environment::Adjust_Level_Start);
        // A listed level sends two tokens: a start of level 10, when listed, sends the plain start
        // token and then its own.
        const int level = args.GetInt(Name::LevelNumber);
        const auto& reach = Environment::TrackLevelsReach;
        if (std::find(reach.begin(), reach.end(), level) != reach.end()) {
            AdjustSdk::TrackEvent(LevelReachedToken(level));
        }
    });
    Bind(m.OnAdStart, [](const AnalyticsEventArgs&) { AdjustSdk::TrackEvent(Environment::Adjust_Ad_Start); });
    Bind(m.OnAdRevenue, [](const AnalyticsEventArgs& args) {
        // For a completed purchase the dispatcher stores the price under this key.
        AdjustSdk::TrackEvent(Environment::Adjust_Revenue_Event, args.GetFloat(Name::Cpm), "USD");
    });
}

}  // namespace Tandry::Analytics::Providers
