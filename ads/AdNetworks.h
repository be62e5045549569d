#pragma once

#include <memory>

#include "ads/AdContract.h"
#include "ads/AdEnums.h"
#include "services/AdUnits.h"

namespace engine {
class GameObject;
}

namespace Tandry::Ads {

// What a banner manager asks of the networks.
struct BannerSettings {
    int width = 320;
    int height = 50;
    Providers::AdPosition position = Providers::AdPosition::Bottom;
    // Ask for a size of the network's own instead of width x height.
    bool smartBanner = false;
};

// One provider a manager wants built: the manager has already decided that its placement
// takes this network.
struct ProviderRequest {
    AdPlacement placement = AdPlacement::interstitial;
    AdProviderType network = AdProviderType::Admob;
    const ProviderData* tag = nullptr;
    // The manager's scene object, for the networks whose ads attach to one.
    engine::GameObject* managerObject = nullptr;
    // Set for banners.
    const BannerSettings* banner = nullptr;
};

// Builds the provider of a network's adapter. The application plugs it into the managers;
// null, or a null answer, means no provider for that tag.
class IAdNetworks {
public:
    virtual ~IAdNetworks() = default;
    virtual std::shared_ptr<Providers::IAdsProvider> CreateProvider(const ProviderRequest& request) = 0;
};

// The game's sound while an ad is open.
class IAdSound {
public:
    virtual ~IAdSound() = default;
    virtual void TempMuteStart() = 0;
    virtual void TempMuteStop() = 0;
};

}  // namespace Tandry::Ads
