/*
 * Translates the ad enumerations to their names and back through one table per enumeration, in
 * which a name's index is the member's numeric value.
 */
#include "ads/AdEnums.h"

#include <array>

namespace Tandry::Ads {

namespace {

constexpr std::array<std::string_view, 3> kPlacementNames{"banner", "interstitial", "rewarded"};
// The order must match the enumerator values: "MoPub" at index 5 stands for value 5. A swapped
// entry would silently change both directions.
constexpr std::array<std::string_view, 7> kProviderNames{"Admob",    "Facebook", "Chartboost", "IronSource",
                                                         "AppLovin", "MoPub",    "OpenRtb"};
constexpr std::array<std::string_view, 3> kPlatformNames{"Android", "iOS", "All"};

template <class E, std::size_t N>
std::string_view NameIn(const std::array<std::string_view, N>& names, E value) noexcept {
    // A negative value becomes a huge unsigned index, so the single comparison below catches both
    // ends of the range.
    const auto index = static_cast<std::size_t>(value);
    return index < N ? names[index] : std::string_view();
}

// The first exact match wins and its index becomes the member; "admob" in small letters gives
// none.
template <class E, std::size_t N>
std::optional<E> Parse(const std::array<std::string_view, N>& names, std::string_view name) noexcept {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

}  // namespace

std::string_view EnumName(AdPlacement value) noexcept { return NameIn(kPlacementNames, value); }
std::string_view EnumName(AdProviderType value) noexcept { return NameIn(kProviderNames, value); }
std::string_view EnumName(Platform value) noexcept { return NameIn(kPlatformNames, value); }

std::optional<AdProviderType> ParseAdProviderType(std::string_view name) noexcept {
    return Parse<AdProviderType>(kProviderNames, name);
}

std::optional<Platform> ParsePlatform(std::string_view name) noexcept { return Parse<Platform>(kPlatformNames, name); }

}  // namespace Tandry::Ads
