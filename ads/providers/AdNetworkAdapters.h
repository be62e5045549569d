#pragma once

#include <memory>

#include "ads/AdNetworks.h"

namespace Tandry::Ads::Providers {

// The providers of every network's adapters, by the placement that asks:
//
//   network      interstitial   rewarded   banner
//   Admob        yes            yes        yes
//   Facebook     yes            yes        yes (Audience Network)
//   IronSource   yes            yes        yes
//   AppLovin     yes            yes        -
//   MoPub        yes            yes        -
//   OpenRtb      yes            -          -
//
// Any other pair gives no provider.
class AdNetworkAdapters final : public IAdNetworks {
public:
    std::shared_ptr<IAdsProvider> CreateProvider(const ProviderRequest& request) override;
};

}  // namespace Tandry::Ads::Providers
