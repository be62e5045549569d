#include "ads/providers/IronSourceAdapters.h"

#include <fmt/core.h>

#include "services/Logger.h"

namespace Tandry::Ads::Providers {

using Networks::IronSource;
using Networks::IronSourceError;
using Networks::IronSourceEvents;
using Utils::Logger;

namespace {

SharedCallbackRoute& InterstitialRoute() {
    // Never destroyed: an ad may still forget itself while the program ends.
    static SharedCallbackRoute& route = *new SharedCallbackRoute;
    return route;
}

SharedCallbackRoute& RewardedRoute() {
    // Never destroyed: an ad may still forget itself while the program ends.
    static SharedCallbackRoute& route = *new SharedCallbackRoute;
    return route;
}

SharedCallbackRoute& BannerRoute() {
    // Never destroyed: an ad may still forget itself while the program ends.
    static SharedCallbackRoute& route = *new SharedCallbackRoute;
    return route;
}

std::string PlacementOf(const BasicAd& ad) {
    const auto provider = ad.GetProvider();
    return provider ? provider->AdUnitId() : std::string{};
}

}  // namespace

std::string IronSourceErrorText(const IronSourceError& error) {
    return fmt::format("Code: {}, Description: {}", error.code, error.description);
}

IronSourceInterstitialAd::IronSourceInterstitialAd(const std::shared_ptr<IAdsProvider>& provider)
    : BasicAd("IronSourceInterstitialAd", provider) {}

IronSourceInterstitialAd::~IronSourceInterstitialAd() { InterstitialRoute().Forget(this); }

void IronSourceInterstitialAd::LoadHandleException() {
    Logger::Log("IronSourceInterstitialAd.Load");
    if (IronSource::isInterstitialPlacementCapped(PlacementOf(*this))) {
        OnAdFailed(kIronSourceCapped);
        return;
    }
    isLoading = true;
    Logger::Log("IronSourceInterstitialAd.Load 1");
    // Attached before the load is asked for: the network may answer on its own thread before
    // this returns.
    const auto weak = WeakSelf(*this);
    SharedCallbackRoute& route = InterstitialRoute();
    AttachShowing(subscriptions_, IronSourceEvents::onInterstitialAdClosedEvent, route, weak,
                  [](IronSourceInterstitialAd& ad) { ad.OnAdClosed(); });
    AttachLoadAnswer(subscriptions_, IronSourceEvents::onInterstitialAdLoadFailedEvent, route, weak,
                     [](IronSourceInterstitialAd& ad, const IronSourceError& error) { ad.OnAdFailed(IronSourceErrorText(error)); });
    AttachLoadAnswer(subscriptions_, IronSourceEvents::onInterstitialAdReadyEvent, route, weak,
                     [](IronSourceInterstitialAd& ad) { ad.OnAdLoaded(); });
    AttachShowing(subscriptions_, IronSourceEvents::onInterstitialAdOpenedEvent, route, weak,
                  [](IronSourceInterstitialAd& ad) { ad.OnAdOpening(); });
    AttachShowing(subscriptions_, IronSourceEvents::onInterstitialAdClickedEvent, route, weak,
                  [](IronSourceInterstitialAd& ad) { ad.OnAdClick(); });
    AttachShowing(subscriptions_, IronSourceEvents::onInterstitialAdShowFailedEvent, route, weak,
                  [](IronSourceInterstitialAd& ad, const IronSourceError& error) { ad.OnAdShowFailed(IronSourceErrorText(error)); });
    route.Asked(this);
    Logger::Log("IronSourceInterstitialAd.Load 3");
    IronSource::loadInterstitial();
    Logger::Log("IronSourceInterstitialAd.Load 5");
    Logger::Log("IronSourceInterstitialAd.Load 6");
}

bool IronSourceInterstitialAd::Show() {
    const std::string placement = PlacementOf(*this);
    if (isPlaying || isLoading || !IronSource::isInterstitialReady() || IronSource::isInterstitialPlacementCapped(placement)) {
        return false;
    }
    InterstitialRoute().Shows(this);
    IronSource::showInterstitial(placement);
    isLoaded = false;
    return true;
}

void IronSourceInterstitialAd::Destroy() {
    if (!BeginDestroy()) return;
    Logger::Log("IronSourceInterstitialAd.Destroy");
    isPlaying = false;
    isLoading = false;
    Logger::Log("IronSourceInterstitialAd.Destroy 1");
    Logger::Log("IronSourceInterstitialAd.Destroy 4");
    subscriptions_.DetachAll();
    InterstitialRoute().Forget(this);
    Logger::Log("IronSourceInterstitialAd.Destroy 5");
    Logger::Log("IronSourceInterstitialAd.Destroy 7");
}

IronSourceRewardedAd::IronSourceRewardedAd(const std::shared_ptr<IAdsProvider>& provider)
    : BasicAd("IronSourceRewardedAd", provider) {}

IronSourceRewardedAd::~IronSourceRewardedAd() { RewardedRoute().Forget(this); }

void IronSourceRewardedAd::LoadHandleException() {
    Logger::Log("IronSourceRewardedAd.Load");
    if (!IronSource::isRewardedVideoAvailable() || IronSource::isRewardedVideoPlacementCapped(PlacementOf(*this))) {
        // Marked destroyed first, so that the failure's teardown has nothing to do.
        BeginDestroy();
        OnAdFailed(kIronSourceNoRewardedAd);
        return;
    }
    Logger::Log("IronSourceRewardedAd.Load Avaliable");
    const auto weak = WeakSelf(*this);
    SharedCallbackRoute& route = RewardedRoute();
    const std::string placement = PlacementOf(*this);
    AttachShowing(subscriptions_, IronSourceEvents::onRewardedVideoAdOpenedEvent, route, weak,
                  [](IronSourceRewardedAd& ad) { ad.OnAdOpening(); });
    AttachShowing(subscriptions_, IronSourceEvents::onRewardedVideoAdClosedEvent, route, weak,
                  [](IronSourceRewardedAd& ad) { ad.OnAdClosed(); });
    AttachNamed(subscriptions_, IronSourceEvents::onRewardedVideoAdRewardedEvent, placement, weak,
                [](IronSourceRewardedAd& ad) { ad.OnAdRewarded(); });
    AttachShowing(subscriptions_, IronSourceEvents::onRewardedVideoAdShowFailedEvent, route, weak,
                  [](IronSourceRewardedAd& ad, const IronSourceError& error) { ad.OnAdShowFailed(IronSourceErrorText(error)); });
    AttachNamed(subscriptions_, IronSourceEvents::onRewardedVideoAdClickedEvent, placement, weak,
                [](IronSourceRewardedAd& ad) { ad.OnAdClick(); });
    OnAdLoaded();
}

bool IronSourceRewardedAd::Show() {
    const std::string placement = PlacementOf(*this);
    if (!isPlaying && !isLoading && IronSource::isRewardedVideoAvailable() &&
        !IronSource::isRewardedVideoPlacementCapped(placement)) {
        RewardedRoute().Shows(this);
        IronSource::showRewardedVideo(placement);
        return true;
    }
    Destroy();
    return false;
}

void IronSourceRewardedAd::Destroy() {
    if (!BeginDestroy()) return;
    Logger::Log("IronSourceRewardedAd.Destroy");
    isPlaying = false;
    isLoading = false;
    Logger::Log("IronSourceRewardedAd.Destroy 1");
    Logger::Log("IronSourceRewardedAd.Destroy 4");
    subscriptions_.DetachAll();
    RewardedRoute().Forget(this);
    Logger::Log("IronSourceRewardedAd.Destroy 5");
    Logger::Log("IronSourceRewardedAd.Destroy 7");
}

IronSourceBannerAd::IronSourceBannerAd(const std::shared_ptr<IAdsProvider>& provider, int width, int height, bool smartBanner,
                                       AdPosition position)
    : BannerAd("IronSourceBannerAd", provider),
      smartBanner(smartBanner),
      width(width),
      height(height),
      position(NetworkPosition(position)) {}

IronSourceBannerAd::~IronSourceBannerAd() { BannerRoute().Forget(this); }

Networks::IronSourceBannerPosition IronSourceBannerAd::NetworkPosition(AdPosition position) {
    switch (position) {
    case AdPosition::Top:
    case AdPosition::TopLeft:
    case AdPosition::TopRight: return Networks::IronSourceBannerPosition::TOP;
    default: return Networks::IronSourceBannerPosition::BOTTOM;
    }
}

void IronSourceBannerAd::LoadHandleException() {
    Logger::Log("IronSourceBannerAd.Load");
    const auto weak = WeakSelf(*this);
    SharedCallbackRoute& route = BannerRoute();
    AttachLoadAnswer(subscriptions_, IronSourceEvents::onBannerAdLoadedEvent, route, weak,
                     [](IronSourceBannerAd& ad) { ad.OnAdLoaded(); });
    AttachLoadAnswer(subscriptions_, IronSourceEvents::onBannerAdLoadFailedEvent, route, weak,
                     [](IronSourceBannerAd& ad, const IronSourceError& error) { ad.OnAdFailed(IronSourceErrorText(error)); });
    AttachShowing(subscriptions_, IronSourceEvents::onBannerAdClickedEvent, route, weak,
                  [](IronSourceBannerAd& ad) { ad.OnAdClick(); });
    const std::string placement = PlacementOf(*this);
    if (IronSource::isBannerPlacementCapped(placement)) {
        OnAdFailed(kIronSourceCapped);
        return;
    }
    isLoading = true;
    route.Asked(this);
    const Networks::IronSourceBannerSize size = smartBanner ? Networks::IronSourceBannerSize::BANNER()
                                                            : Networks::IronSourceBannerSize{width, height};
    IronSource::loadBanner(size, position, placement);
    IronSource::hideBanner();
}

bool IronSourceBannerAd::Show() {
    BannerRoute().Shows(this);
    IronSource::displayBanner();
    OnAdOpening();
    return true;
}

void IronSourceBannerAd::DestroyBanner() {
    subscriptions_.DetachAll();
    BannerRoute().Forget(this);
    IronSource::destroyBanner();
}

}  // namespace Tandry::Ads::Providers
