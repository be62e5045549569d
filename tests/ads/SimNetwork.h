#pragma once

#include <cstdint>
#include <memory>

#include "ads/AdNetworks.h"
#include "ads/BasicAd.h"
#include "ads/SuspendableProvider.h"
#include "ads/sim/SimAdSdk.h"

// The mediation tests' own network, under every tag whatever network it names; the game uses
// each network's own simulated network (ads/networks) through its adapter (ads/providers).
namespace Tandry::Ads::Sim {

// The adapter of the simulated network: a provider per tag, whatever network the tag names,
// with ads that load, show and tear down through the SDK stand-in. The SDK's answers come on
// its own thread and are handed to the main thread through MainThreadDispatcher.
class SimProvider final : public Providers::SuspendableProvider {
public:
    SimProvider(const ProviderData& tag, AdPlacement format, std::shared_ptr<SimAdSdk> sdk);

protected:
    std::shared_ptr<Providers::IAd> GetSupportedAd() override;

private:
    AdPlacement format_;
    std::shared_ptr<SimAdSdk> sdk_;
};

// A full-screen ad: an interstitial, or a rewarded video that grants its reward when watched
// to the end.
class SimFullScreenAd final : public Providers::BasicAd {
public:
    SimFullScreenAd(const std::shared_ptr<Providers::IAdsProvider>& provider, SimCreative creative,
                    std::shared_ptr<SimAdSdk> sdk);

    bool Show() override;
    void Destroy() override;

protected:
    void LoadHandleException() override;

private:
    SimCreative creative_;
    // Shared: the SDK stays while any of its ads does.
    std::shared_ptr<SimAdSdk> sdk_;
};

class SimBannerAd final : public Providers::BannerAd {
public:
    SimBannerAd(const std::shared_ptr<Providers::IAdsProvider>& provider, SimCreative creative,
                std::shared_ptr<SimAdSdk> sdk);

    // Banners always show.
    bool Show() override;

protected:
    void LoadHandleException() override;
    void DestroyBanner() override;

private:
    SimCreative creative_;
    // Shared: the SDK stays while any of its ads does.
    std::shared_ptr<SimAdSdk> sdk_;
    std::uint64_t showId_ = 0;
};

// Every network of every placement, simulated: what the desktop game plugs into its managers.
class SimAdNetworks final : public IAdNetworks {
public:
    explicit SimAdNetworks(SimNetworkSettings settings) : sdk_(std::make_shared<SimAdSdk>(std::move(settings))) {}

    std::shared_ptr<Providers::IAdsProvider> CreateProvider(const ProviderRequest& request) override;

    SimAdSdk& sdk() { return *sdk_; }
    const std::shared_ptr<SimAdSdk>& sdkShared() const { return sdk_; }

private:
    std::shared_ptr<SimAdSdk> sdk_;
};

}  // namespace Tandry::Ads::Sim
