#pragma once

#include <memory>
#include <string>

#include "ads/AdEnums.h"
#include "ads/BasicAd.h"
#include "ads/providers/NetworkAd.h"
#include "ads/BasicProvider.h"
#include "ads/networks/IronSourceSdk.h"
#include "ads/providers/NetworkSubscriptions.h"

// IronSource's interstitial, rewarded and banner formats over the network's one agent. Its
// callbacks are class-wide: every attached ad of a format hears every callback of that format.
namespace Tandry::Ads::Providers {

inline constexpr const char* kIronSourceCapped = "IS placement was capped for this unit id";
inline constexpr const char* kIronSourceNoRewardedAd = "No rewarded ad from IS, invoking load error";

// "Code: 509, Description: No ads to show"
std::string IronSourceErrorText(const Networks::IronSourceError& error);

class IronSourceInterstitialAd final : public NetworkAd {
public:
    explicit IronSourceInterstitialAd(const std::shared_ptr<IAdsProvider>& provider);

    // False unless an interstitial is ready and the placement not capped; the ad stays as it is.
    bool Show() override;

protected:
    void LoadHandleException() override;

};

// Loads synchronously: the network fetches its rewarded videos by itself, so a load only asks
// whether one is there.
class IronSourceRewardedAd final : public NetworkAd {
public:
    explicit IronSourceRewardedAd(const std::shared_ptr<IAdsProvider>& provider);

    // Refused for any reason, the ad destroys itself.
    bool Show() override;

protected:
    void LoadHandleException() override;

};

class IronSourceBannerAd final : public BannerAd {
public:
    IronSourceBannerAd(const std::shared_ptr<IAdsProvider>& provider, int width, int height, bool smartBanner,
                       AdPosition position);
    ~IronSourceBannerAd() override;

    bool Show() override;
    std::size_t attachedCallbacks() const { return subscriptions_.size(); }

    // The network's two positions: the top ones to the top, every other (Center among them) to
    // the bottom.
    static Networks::IronSourceBannerPosition NetworkPosition(AdPosition position);

    const bool smartBanner;
    const int width;
    const int height;
    const Networks::IronSourceBannerPosition position;

protected:
    void LoadHandleException() override;
    void DestroyBanner() override;

private:
    NetworkSubscriptions subscriptions_;
};

class IronSourceInterstitialAdsProvider final : public BasicProvider {
public:
    using BasicProvider::BasicProvider;

protected:
    std::shared_ptr<IAd> GetSupportedAd() override { return std::make_shared<IronSourceInterstitialAd>(Self()); }
};

class IronSourceRewardedAdsProvider final : public BasicProvider {
public:
    using BasicProvider::BasicProvider;

protected:
    std::shared_ptr<IAd> GetSupportedAd() override { return std::make_shared<IronSourceRewardedAd>(Self()); }
};

class IronSourceBannerAdsProvider final : public BasicProvider {
public:
    IronSourceBannerAdsProvider(const ProviderData& data, int width, int height, bool smartBanner, AdPosition position)
        : BasicProvider(data), width(width), height(height), smartBanner(smartBanner), position(position) {}

    const int width;
    const int height;
    const bool smartBanner;
    const AdPosition position;

protected:
    std::shared_ptr<IAd> GetSupportedAd() override {
        return std::make_shared<IronSourceBannerAd>(Self(), width, height, smartBanner, position);
    }
};

}  // namespace Tandry::Ads::Providers
