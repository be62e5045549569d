#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Tandry::Ads {

// The three kinds of ad a manager serves; the names travel to analytics.
enum class AdPlacement : std::int32_t { banner = 0, interstitial = 1, rewarded = 2 };

// The networks a scenario tree names. The names are compared letter for letter with the
// server's "adType" strings. Chartboost has no adapter: a tag of that type gives no provider.
enum class AdProviderType : std::int32_t {
    Admob = 0,
    Facebook = 1,
    Chartboost = 2,
    IronSource = 3,
    AppLovin = 4,
    MoPub = 5,
    OpenRtb = 6,
};

// The platform a tag is meant for; an empty platform means every one.
enum class Platform : std::int32_t { Android = 0, iOS = 1, All = 2 };

// Member names ("interstitial", "Admob", "Android"); "" outside the enumeration.
std::string_view EnumName(AdPlacement value) noexcept;
std::string_view EnumName(AdProviderType value) noexcept;
std::string_view EnumName(Platform value) noexcept;

// The member whose name is exactly `name`, or none.
std::optional<AdProviderType> ParseAdProviderType(std::string_view name) noexcept;
std::optional<Platform> ParsePlatform(std::string_view name) noexcept;

}  // namespace Tandry::Ads

namespace Tandry::Ads::Providers {

// Where a manager asks a network to place a banner.
enum class AdPosition : std::int32_t {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};

}  // namespace Tandry::Ads::Providers
