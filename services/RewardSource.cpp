/*
 * Gives reward kinds their text and finds the configured record of a kind, without keeping any
 * state.
 */
#include "services/RewardSource.h"

namespace Tandry {

std::string_view EnumName(RewardSourceName value) noexcept {
    // There is no default case, so compilers that warn about unhandled enumerators point here when
    // one is added. A value cast from outside 0 to 11 falls through to the empty view.
    switch (value) {
        case RewardSourceName::RVMap: return "RVMap";
        case RewardSourceName::RVOutOfMoves: return "RVOutOfMoves";
        case RewardSourceName::RVExtraMovesBooster: return "RVExtraMovesBooster";
        case RewardSourceName::RVShop: return "RVShop";
        case RewardSourceName::RVStartWithLaser: return "RVStartWithLaser";
        case RewardSourceName::RVRestartWithLaser: return "RVRestartWithLaser";
        case RewardSourceName::RVDailyBonus: return "RVDailyBonus";
        case RewardSourceName::RVBuyCoinsPopup: return "RVBuyCoinsPopup";
        case RewardSourceName::RVExtraCoins: return "RVExtraCoins";
        case RewardSourceName::RVExtraBooster: return "RVExtraBooster";
        case RewardSourceName::RVLevelGoalStartWithLaser: return "RVLevelGoalStartWithLaser";
        case RewardSourceName::RVGetLife: return "RVGetLife";
    }
    return {};
}

std::optional<RewardSource> RewardSource::Get(std::span<const RewardSource> configured,
                                              RewardSourceName name) noexcept {
    for (const RewardSource& source : configured) {
        // Of two records for RVShop the second is never reached. The match is returned as a copy,
        // so it does not depend on the span.
        if (source.name == name) {
            return source;
        }
    }
    return std::nullopt;
}

}  // namespace Tandry
