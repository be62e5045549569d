#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/JsonCap.h"

namespace Tandry::Ads {

// What a scenario from outside may hold; a larger one is refused as malformed. Real scenarios
// hold a handful of tiers of one to three networks each (the shipped one three tiers of one to
// two), and seven networks exist, so these are far above any real one while keeping a
// waterfall's search, and the record stored for the next launch, small.
inline constexpr std::size_t kMaxTiersPerPlacement = 32;
inline constexpr std::size_t kMaxTagsPerTier = 8;
inline constexpr std::size_t kMaxGoalTriggers = 64;
// Every text of a scenario (identifiers, labels) and of the geo record.
inline constexpr std::size_t kMaxServerTextBytes = 256;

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

// A text field of outside data, capped at kMaxServerTextBytes.
template <class Visit>
void VisitServerText(Visit& visit, std::string_view key, std::string& field) {
    auto capped = engine::JsonCap(field, kMaxServerTextBytes);
    visit(key, capped);
}

template <class Visit>
void JsonFields(ProviderData& data, Visit& visit) {
    VisitServerText(visit, "adType", data.adType);
    VisitServerText(visit, "tagId", data.tagId);
    VisitServerText(visit, "adUnitId", data.adUnitId);
    VisitServerText(visit, "placement", data.placement);
    VisitServerText(visit, "platform", data.platform);
    visit("priceFloor", data.priceFloor);
    visit("cpm", data.cpm);
    visit("startSearch", data.startSearch);
    visit("endSearch", data.endSearch);
    visit("rpc", data.rpc);
    VisitServerText(visit, "scenarioId", data.scenarioId);
    VisitServerText(visit, "abTestId", data.abTestId);
}

template <class Visit>
void JsonFields(TierProviders& tier, Visit& visit) {
    auto tags = engine::JsonCap(tier.tags, kMaxTagsPerTier);
    visit("tags", tags);
}

template <class Visit>
void JsonFields(ScenariosTree& tree, Visit& visit) {
    auto tiers = engine::JsonCap(tree.tiers, kMaxTiersPerPlacement);
    visit("tiers", tiers);
    auto goalTriggers = engine::JsonCap(tree.goalTriggers, kMaxGoalTriggers);
    visit("goalTriggers", goalTriggers);
    visit("useTiers", tree.useTiers);
    VisitServerText(visit, "scenarioId", tree.scenarioId);
    VisitServerText(visit, "abTestId", tree.abTestId);
}

template <class Visit>
void JsonFields(AdUnits& units, Visit& visit) {
    visit("banner", units.banner);
    visit("interstitial", units.interstitial);
    visit("rewarded", units.rewarded);
}

}  // namespace Tandry::Ads
