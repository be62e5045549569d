/*
 * Shows a banner on one game event and takes it down on another. A show request is first reported
 * as an opportunity and then handed to the base class's ShowAd(). ShowAdSuccess() keeps the banner
 * in shownAd, and PostOnDestroy() later empties that field and destroys the ad. The safe-area
 * insets, measured before the providers are built, decide whether AdMob takes part.
 */
#include "ads/BannerAdsManager.h"

#include "analytics/AnalyticsManager.h"
#include "engine/World.h"
#include "services/GameEvents.h"

namespace Tandry::Ads {

void BannerAdsManager::BindToEvents() {
    destroyBanner_ = world().Get<GameEvents>().cb_DestroyBanner.Subscribe(this, &BannerAdsManager::PostOnDestroy);
    showBanner_ = world().Get<GameEvents>().cb_ShowBanner.Subscribe(this, &BannerAdsManager::TryShowBanner);
}

void BannerAdsManager::UnbindEvents() {
    destroyBanner_.Unsubscribe();
    showBanner_.Unsubscribe();
}

// The insets must be set before the base call, because CreateProviderClass() reads them while the
// providers are built. A screen 2436 pixels high with a safe height of 2202 gives a height inset
// of 234, which rules AdMob out.
void BannerAdsManager::InitializeProviders() {
    const engine::Screen& screen = world().screen();
    safeAreaWidthInset = static_cast<float>(screen.width) - static_cast<float>(screen.safeWidth());
    safeAreaHeightInset = static_cast<float>(screen.height) - static_cast<float>(screen.safeHeight());
    AbstractAdsManager::InitializeProviders();
}

const ScenariosTree* BannerAdsManager::GetScenariosTree() const {
    const AdUnits* units = CurrentAdUnits();
    return units != nullptr && units->banner.has_value() ? &*units->banner : nullptr;
}

AbstractAdsManager::ProviderPtr BannerAdsManager::CreateProviderClass(const ProviderData& tag) {
    const std::optional<AdProviderType> network = ParseAdProviderType(tag.adType);
    if (!network.has_value() ||
        (*network != AdProviderType::Admob && *network != AdProviderType::Facebook &&
         *network != AdProviderType::IronSource)) {
        return nullptr;
    }
    if (*network == AdProviderType::Admob && (safeAreaWidthInset > 0 || safeAreaHeightInset > 0)) {
        Log(" Safe Area ({0}/{1}) is present, not adding admob banners", safeAreaWidthInset, safeAreaHeightInset);
        return nullptr;
    }
    ProviderPtr provider = CreateFromNetworks(tag, *network, &settings);
    if (provider != nullptr) {
        Log(".AddProvider Adding found provider");
    }
    return provider;
}

// The opportunity is raised before CanShowAd() is asked, so a request that ends without a banner
// is reported too. Without a scenario tree the two scenario fields are left out.
void BannerAdsManager::TryShowBanner(int level) {
    Analytics::AnalyticsEventArgs args;
    args.Set("placement", AdPlacement::banner);
    args.Set("levelNumber", level);
    if (const ScenariosTree* tree = GetScenariosTree()) {
        args.Set("scenarioId", tree->scenarioId);
        args.Set("scenarioAbTestId", tree->abTestId);
    }
    world().Get<GameEvents>().cb_AdOpportunity.Raise(args);
    if (CanShowAd()) {
        ShowAd();
    }
}

void BannerAdsManager::ShowAdSuccess(const AdPtr& ad) {
    shownAd = ad;
    const Providers::AdEventArgs e{ad, "", {}};
    const Analytics::AnalyticsEventArgs args = AdArgs(e);
    world().Get<Analytics::AnalyticsManager>().AdStart(args);
    world().Get<Analytics::AnalyticsManager>().AdRevenue(args);
}

void BannerAdsManager::OnAdOpen(const Providers::IAd&, const Providers::AdEventArgs&) {
    canPlayAd = false;
    Log(".OnAdOpen");
}

void BannerAdsManager::PostOnDestroy() {
    if (shownAd == nullptr) {
        return;
    }
    Log(".PostOnDestroy shownAd != null");
    // The close it raises is still heard: the closed report and the eager check run.
    const AdPtr ad = std::move(shownAd);
    // shownAd is empty before Destroy() raises the close, so a nested call returns at the check
    // above. The local pointer keeps the banner alive until its events are unbound.
    shownAd = nullptr;
    ad->Destroy();
    UnbindAdEvents(*ad);
}

}  // namespace Tandry::Ads
