#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdNetworks.h"
#include "ads/BannerAdsManager.h"
#include "ads/InterstitialAdsManager.h"
#include "ads/RewardedAdsManager.h"
#include "analytics/AnalyticsManager.h"
#include "engine/testing/TestWorld.h"
#include "services/AdUnits.h"
#include "tests/ads/ScriptedNetwork.h"

namespace Tandry::Ads::Testing {

// How a scripted network answers the loads of one ad unit.
enum class Answer { Fill, NoFill, Never };

// The networks of a test: one scripted provider per tag, answering as the test set for its ad
// unit (a fill by default), each load noted by its unit in `asked`.
class ScriptedNetworks final : public IAdNetworks {
public:
    std::map<std::string, Answer> answers;
    std::vector<std::string> asked;
    std::map<std::string, std::shared_ptr<ScriptedProvider>> providers;
    std::vector<ProviderRequest> requests;

    std::shared_ptr<IAdsProvider> CreateProvider(const ProviderRequest& request) override;

    ScriptedProvider& Provider(const std::string& unit) { return *providers.at(unit); }
};

// A tag of unit `unit`; "net:unit" names its network, "unit@platform" its platform.
ProviderData UnitTag(std::string unit, float cpm = 1.0f);
// A tree of tiers of tags (see UnitTag).
ScenariosTree Tree(const std::vector<std::vector<std::string>>& tiers, bool useTiers = true,
                   std::vector<float> goalTriggers = {});

// One analytics report of an ad: the operation and its bag.
struct AdReport {
    std::string name;
    Analytics::AnalyticsEventArgs args;
};

// A hand-stepped world with the three managers over scripted networks, the analytics ad
// reports recorded, and the hub's level-exit and reward hooks heard.
class MediationTest : public testing::Test {
protected:
    MediationTest();
    ~MediationTest() override;

    // Builds the three managers' tiers from `units`.
    void Build();
    // The names of the recorded reports, in order.
    std::vector<std::string> ReportNames() const;
    const AdReport* LastReport(const std::string& name) const;

    engine::testing::TestWorld world;
    ScriptedNetworks networks;
    AdUnits units;
    InterstitialAdsManager* interstitial = nullptr;
    RewardedAdsManager* rewarded = nullptr;
    BannerAdsManager* banner = nullptr;

    std::vector<AdReport> reports;
    int transitions = 0;
    std::vector<std::optional<RewardSource>> rewards;
    std::vector<Analytics::AnalyticsEventArgs> opportunities;
    int rewardedReady = 0;

private:
    std::vector<Subscription> tokens_;
};

}  // namespace Tandry::Ads::Testing
