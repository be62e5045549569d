/*
 * Turns coin sources, coin targets and purchase failure numbers into fixed texts. The views point
 * at string literals, so callers may keep them for the life of the program.
 */
#include "services/EventData.h"

#include <array>

namespace Tandry {

// Without a default case, compilers that check switches can warn when a new member has no name
// here. A number cast from outside the enumeration falls through to the empty view.
std::string_view EnumName(CoinSource value) noexcept {
    switch (value) {
        case CoinSource::Internal: return "Internal";
        case CoinSource::RewardedAd_Map: return "RewardedAd_Map";
        case CoinSource::RewardedAd_Shop: return "RewardedAd_Shop";
        case CoinSource::Store: return "Store";
        case CoinSource::Popup: return "Popup";
        case CoinSource::Rewarded_Facebook_Share: return "Rewarded_Facebook_Share";
        case CoinSource::RewardedAd_Daily: return "RewardedAd_Daily";
        case CoinSource::RewardedAd_Spin: return "RewardedAd_Spin";
        case CoinSource::RVBuyCoinsPopup: return "RVBuyCoinsPopup";
        case CoinSource::TreasureChest: return "TreasureChest";
        case CoinSource::WinpopupCoins: return "WinpopupCoins";
    }
    return {};
}

std::string_view EnumName(CoinTarget value) noexcept {
    switch (value) {
        case CoinTarget::Booster: return "Booster";
        case CoinTarget::Lives: return "Lives";
        case CoinTarget::Moves: return "Moves";
        case CoinTarget::Time: return "Time";
    }
    return {};
}

std::string_view IapFailureText(std::int32_t reason) noexcept {
    // The position is the failure reason, so the order must stay; the last entry doubles as the
    // fallback.
    static constexpr std::array<std::string_view, 8> texts = {
        "Purchasing is not available.",
        "Existing purchase pending.",
        "Product is not available.",
        "Invalid signature.",
        "User cancelled.",
        "Payment was declined.",
        "Duplicate transaction.",
        "Unknown error.",
    };
    // Tested while still signed: -1 would become a huge index after the cast.
    if (reason < 0 || reason >= static_cast<std::int32_t>(texts.size())) {
        return texts.back();
    }
    return texts[static_cast<std::size_t>(reason)];
}

}  // namespace Tandry
