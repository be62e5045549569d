#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Tandry {

// What a rewarded video is watched for.
enum class RewardSourceName : std::int32_t {
    RVMap = 0,
    RVOutOfMoves = 1,
    RVExtraMovesBooster = 2,
    RVShop = 3,
    RVStartWithLaser = 4,
    RVRestartWithLaser = 5,
    RVDailyBonus = 6,
    RVBuyCoinsPopup = 7,
    RVExtraCoins = 8,
    RVExtraBooster = 9,
    RVLevelGoalStartWithLaser = 10,
    RVGetLife = 11,
};

// The member name ("RVOutOfMoves"); "" for a value outside the enumeration.
std::string_view EnumName(RewardSourceName value) noexcept;

// The kind of a rewarded offer. Sent with every rewarded-video request and handed back with
// the reward, so each popup can tell whether the reward is its own. The records are
// configured data; a request for a kind that is not configured carries none.
struct RewardSource {
    // Whether the ad framework weighs an interstitial against the video before offering it.
    bool shouldConsiderInterstitial = false;
    RewardSourceName name = RewardSourceName::RVMap;

    // The first configured record with that name, or none.
    static std::optional<RewardSource> Get(std::span<const RewardSource> configured, RewardSourceName name) noexcept;

    bool operator==(const RewardSource&) const = default;
};

}  // namespace Tandry
