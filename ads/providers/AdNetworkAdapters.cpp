/*
 * Chooses the concrete provider for a request in two steps: the placement picks one of three
 * helper functions, and the network picks the provider class within it. A pair without an adapter
 * falls out of the switch and ends as a null pointer, so the caller must test the result. The
 * helpers dereference the request's tag unchecked and rely on CreateProvider having refused a null
 * one.
 */
#include "ads/providers/AdNetworkAdapters.h"

#include "ads/openrtb/OpenRTBInterstitialAdsProvider.h"
#include "ads/providers/AdMobAdapters.h"
#include "ads/providers/AppLovinAdapters.h"
#include "ads/providers/AudienceNetworkAdapters.h"
#include "ads/providers/IronSourceAdapters.h"
#include "ads/providers/MoPubAdapters.h"

namespace Tandry::Ads::Providers {

namespace {

// Builds a new provider on each call; nothing is cached or shared between requests.
std::shared_ptr<IAdsProvider> Interstitial(const ProviderRequest& request) {
    const ProviderData& tag = *request.tag;
    switch (request.network) {
    case AdProviderType::Admob: return std::make_shared<AdMobInterstitialAdsProvider>(tag);
    // Audience Network also gets the manager's scene object, which its ads register with before
    // loading.
    case AdProviderType::Facebook: return std::make_shared<AudienceNetworkInterstitialAdsProvider>(tag, request.managerObject);
    case AdProviderType::IronSource: return std::make_shared<IronSourceInterstitialAdsProvider>(tag);
    case AdProviderType::AppLovin: return std::make_shared<AppLovinInterstitialAdsProvider>(tag);
    case AdProviderType::MoPub: return std::make_shared<MoPubInterstitialAdsProvider>(tag);
    case AdProviderType::OpenRtb: return std::make_shared<OpenRTBInterstitialAdsProvider>(tag);
    // Listed without a provider rather than left to a default, so a compiler can point out a
    // network added later.
    case AdProviderType::Chartboost: break;
    }
    return nullptr;
}

std::shared_ptr<IAdsProvider> Rewarded(const ProviderRequest& request) {
    const ProviderData& tag = *request.tag;
    switch (request.network) {
    case AdProviderType::Admob: return std::make_shared<AdMobRewardedAdsProvider>(tag);
    case AdProviderType::Facebook: return std::make_shared<AudienceNetwrokRewardedAdsProvider>(tag, request.managerObject);
    case AdProviderType::IronSource: return std::make_shared<IronSourceRewardedAdsProvider>(tag);
    case AdProviderType::AppLovin: return std::make_shared<AppLovinRewardedAdsProvider>(tag);
    case AdProviderType::MoPub: return std::make_shared<MoPubRewardedAdsProvider>(tag);
    // Both networks are named on purpose: OpenRtb has an interstitial provider but no rewarded
    // one, and Chartboost has neither.
    case AdProviderType::OpenRtb:
    case AdProviderType::Chartboost: break;
    }
    return nullptr;
}

std::shared_ptr<IAdsProvider> Banner(const ProviderRequest& request) {
    const ProviderData& tag = *request.tag;
    // A request may leave out its banner settings; the defaults of BannerSettings then apply. They
    // are copied, so the provider does not depend on the request's pointer.
    const BannerSettings settings = request.banner != nullptr ? *request.banner : BannerSettings{};
    switch (request.network) {
    case AdProviderType::Admob:
        return std::make_shared<AdMobBannerAdsProvider>(tag, settings.width, settings.height, settings.smartBanner, settings.position);
    case AdProviderType::Facebook:
        // No smartBanner is passed here: this adapter accepts fixed sizes only and checks them
        // when the ad is built.
        return std::make_shared<AudienceNetworBannerAdsProvider>(tag, settings.width, settings.height, settings.position,
                                                                 request.managerObject);
    case AdProviderType::IronSource:
        return std::make_shared<IronSourceBannerAdsProvider>(tag, settings.width, settings.height, settings.smartBanner,
                                                             settings.position);
    // Covers the networks that have no banner adapter, including any added to the enum later.
    default: break;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<IAdsProvider> AdNetworkAdapters::CreateProvider(const ProviderRequest& request) {
    // Must stay ahead of the switch, since the helpers bind a reference to the tag at once.
    if (request.tag == nullptr) {
        return nullptr;
    }
    switch (request.placement) {
    case AdPlacement::interstitial: return Interstitial(request);
    case AdPlacement::rewarded: return Rewarded(request);
    case AdPlacement::banner: return Banner(request);
    }
    // Reached only by a placement value outside the three cases.
    return nullptr;
}

}  // namespace Tandry::Ads::Providers
