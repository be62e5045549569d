#pragma once

#include <memory>

#include "ads/AdEnums.h"
#include "ads/BasicAd.h"
#include "ads/providers/NetworkAd.h"
#include "ads/BasicProvider.h"
#include "ads/networks/AdMobSdk.h"
#include "ads/providers/NetworkSubscriptions.h"

// AdMob's interstitial, rewarded and banner formats over its network objects.
namespace Tandry::Ads::Providers {

// The load failure of a rewarded ad while the network's one video waits for or belongs to
// another ad.
inline constexpr const char* kAdMobVideoTaken = "The network's rewarded video is another ad's";

class AdMobInterstitialAd final : public NetworkAd {
public:
    explicit AdMobInterstitialAd(const std::shared_ptr<IAdsProvider>& provider);

    // False unless the network object exists and reports the ad loaded; the ad stays as it is.
    bool Show() override;

protected:
    void LoadHandleException() override;

private:
    std::shared_ptr<Networks::AdMobInterstitial> interstitial_;
};

// Every rewarded ad shares the network's one rewarded-video object.
class AdMobRewardedAd final : public NetworkAd {
public:
    explicit AdMobRewardedAd(const std::shared_ptr<IAdsProvider>& provider);

    bool Show() override;

protected:
    void LoadHandleException() override;

};

class AdMobBannerAd final : public BannerAd {
public:
    AdMobBannerAd(const std::shared_ptr<IAdsProvider>& provider, int width, int height, bool smartBanner, AdPosition position);

    // Shows the loaded view; true.
    bool Show() override;
    const std::shared_ptr<Networks::AdMobBannerView>& bannerView() const { return bannerView_; }
    std::size_t attachedCallbacks() const { return subscriptions_.size(); }

    // The network's position for ours; any value outside the seven gives the bottom.
    static Networks::AdMobAdPosition NetworkPosition(AdPosition position);

protected:
    void LoadHandleException() override;
    void DestroyBanner() override;

private:
    std::shared_ptr<Networks::AdMobBannerView> bannerView_;
    NetworkSubscriptions subscriptions_;
};

class AdMobInterstitialAdsProvider final : public BasicProvider {
public:
    using BasicProvider::BasicProvider;

protected:
    std::shared_ptr<IAd> GetSupportedAd() override { return std::make_shared<AdMobInterstitialAd>(Self()); }
};

class AdMobRewardedAdsProvider final : public BasicProvider {
public:
    using BasicProvider::BasicProvider;

protected:
    std::shared_ptr<IAd> GetSupportedAd() override { return std::make_shared<AdMobRewardedAd>(Self()); }
};

class AdMobBannerAdsProvider final : public BasicProvider {
public:
    AdMobBannerAdsProvider(const ProviderData& data, int width, int height, bool smartBanner, AdPosition position)
        : BasicProvider(data), width(width), height(height), smartBanner(smartBanner), position(position) {}

    const int width;
    const int height;
    const bool smartBanner;
    const AdPosition position;

protected:
    std::shared_ptr<IAd> GetSupportedAd() override {
        return std::make_shared<AdMobBannerAd>(Self(), width, height, smartBanner, position);
    }
};

}  // namespace Tandry::Ads::Providers
