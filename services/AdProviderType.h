#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/Enum.h"

namespace Tandry::Ads {

// The ad networks the mediation knows, as named in scenario trees and analytics.
enum class AdProviderType { Admob, Facebook, Chartboost, IronSource, AppLovin, MoPub, OpenRtb };

}  // namespace Tandry::Ads

template <>
struct engine::EnumNames<Tandry::Ads::AdProviderType> {
    using E = Tandry::Ads::AdProviderType;
    static constexpr std::string_view typeName = "AdProviderType";
    static constexpr std::array<std::pair<E, std::string_view>, 7> names{{
        {E::Admob, "Admob"},
        {E::Facebook, "Facebook"},
        {E::Chartboost, "Chartboost"},
        {E::IronSource, "IronSource"},
        {E::AppLovin, "AppLovin"},
        {E::MoPub, "MoPub"},
        {E::OpenRtb, "OpenRtb"},
    }};
};
