#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tandry::Ads {

// One ad unit of one network in a scenario tree.
struct ProviderData {
    std::string adType;     // an AdProviderType name: "Admob", "Facebook", "IronSource", ...
    std::string tagId;      // the server's identifier of this entry
    std::string adUnitId;   // the network's unit, placement or zone identifier
    std::string placement;  // the placement label reported to analytics
    std::string platform;   // "", "Android", "iOS" or "All"
    float priceFloor = 0;
    float cpm = 0;          // 0.5 or more reads as a per-thousand value
    float startSearch = 0;  // lowest level progress (0..1) at which it may be searched
    float endSearch = 0;    // progress from which it may not; 0 is no upper bound
    float rpc = 0;
    std::string scenarioId;  // overwritten with the tree's when the tiers are built
    std::string abTestId;    // likewise
};

// The providers searched side by side in one tier.
struct TierProviders {
    std::vector<ProviderData> tags;
};

// The waterfall of one placement.
struct ScenariosTree {
    std::vector<TierProviders> tiers;
    std::vector<float> goalTriggers;  // level-progress thresholds that start a search
    bool useTiers = false;            // false: every provider is a tier of its own
    std::string scenarioId;
    std::string abTestId;
};

// One tree per placement; an absent tree disables that placement's ads.
struct AdUnits {
    std::optional<ScenariosTree> banner;
    std::optional<ScenariosTree> interstitial;
    std::optional<ScenariosTree> rewarded;

    // Reads an AdUnits object; members that are missing or null keep their defaults. Throws
    // engine::JsonError on text that is not JSON or a value of the wrong type.
    static AdUnits FromJSONString(std::string_view text);
    // Members in declaration order.
    std::string ToJSONString() const;
};

template <class Visit>
void JsonFields(ProviderData& data, Visit& visit) {
    visit("adType", data.adType);
    visit("tagId", data.tagId);
    visit("adUnitId", data.adUnitId);
    visit("placement", data.placement);
    visit("platform", data.platform);
    visit("priceFloor", data.priceFloor);
    visit("cpm", data.cpm);
    visit("startSearch", data.startSearch);
    visit("endSearch", data.endSearch);
    visit("rpc", data.rpc);
    visit("scenarioId", data.scenarioId);
    visit("abTestId", data.abTestId);
}

template <class Visit>
void JsonFields(TierProviders& tier, Visit& visit) {
    visit("tags", tier.tags);
}

template <class Visit>
void JsonFields(ScenariosTree& tree, Visit& visit) {
    visit("tiers", tree.tiers);
    visit("goalTriggers", tree.goalTriggers);
    visit("useTiers", tree.useTiers);
    visit("scenarioId", tree.scenarioId);
    visit("abTestId", tree.abTestId);
}

template <class Visit>
void JsonFields(AdUnits& units, Visit& visit) {
    visit("banner", units.banner);
    visit("interstitial", units.interstitial);
    visit("rewarded", units.rewarded);
}

}  // namespace Tandry::Ads
