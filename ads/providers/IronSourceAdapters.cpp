/*
 * Drives IronSource's interstitial, rewarded and banner formats through the network's static calls
 * and class-wide events. As those events do not belong to a single ad, most are attached through a
 * route per ad class, which is told who asked to load and who shows; rewarded clicks and rewards
 * are matched by placement instead. Interstitials and banners request a load and wait for the
 * answer, while a rewarded ad checks availability and answers before its load returns. Capped
 * placements fail the load in all three formats.
 */
#include "ads/providers/IronSourceAdapters.h"

#include <fmt/core.h>

#include "services/Logger.h"

namespace Tandry::Ads::Providers {

using Networks::IronSource;
using Networks::IronSourceError;
using Networks::IronSourceEvents;
using Utils::Logger;

std::string IronSourceErrorText(const IronSourceError& error) {
    // For example, code 7 with the description "No fill" gives "Code: 7, Description: No fill".
    return fmt::format("Code: {}, Description: {}", error.code, error.description);
}

IronSourceInterstitialAd::IronSourceInterstitialAd(const std::shared_ptr<IAdsProvider>& provider)
    : NetworkAd("IronSourceInterstitialAd", provider, &RouteOf<IronSourceInterstitialAd>()) {}


void IronSourceInterstitialAd::LoadHandleException() {
    Trace(".Load");
    // Checked before isLoading is set and before anything is attached, so a capped placement fails
    // without leaving listeners behind.
    if (IronSource::isInterstitialPlacementCapped(AdUnitId())) {
        OnAdFailed(kIronSourceCapped);
        return;
    }
    isLoading = true;
    // Attached before the load is asked for: the network may answer on its own thread before
    // this returns.
    const auto weak = WeakSelf(*this);
    SharedCallbackRoute& route = RouteOf<IronSourceInterstitialAd>();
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
    // A failed showing goes to OnAdShowFailed, apart from the load failure above, because the ad
    // had already loaded by then.
    AttachShowing(subscriptions_, IronSourceEvents::onInterstitialAdShowFailedEvent, route, weak,
                  [](IronSourceInterstitialAd& ad, const IronSourceError& error) { ad.OnAdShowFailed(IronSourceErrorText(error)); });
    // The route must know the waiting ad before the request goes out, since the answer may come on
    // another thread right away.
    AskedToLoad();
    // The request names no placement. The ad unit matters only for the cap check and for the
    // showing, so the route has to decide whose answer it is.
    IronSource::loadInterstitial();
}

bool IronSourceInterstitialAd::Show() {
    const std::string placement = AdUnitId();
    // The cap is asked about again because it may have been reached since the load. A refusal here
    // returns false and leaves the ad as it is.
    if (isPlaying || isLoading || !IronSource::isInterstitialReady() || IronSource::isInterstitialPlacementCapped(placement)) {
        return false;
    }
    // Must come before showInterstitial, so that events of the showing already have their ad.
    AskedToShow();
    IronSource::showInterstitial(placement);
    isLoaded = false;
    return true;
}

IronSourceRewardedAd::IronSourceRewardedAd(const std::shared_ptr<IAdsProvider>& provider)
    : NetworkAd("IronSourceRewardedAd", provider, &RouteOf<IronSourceRewardedAd>()) {}


void IronSourceRewardedAd::LoadHandleException() {
    Trace(".Load");
    // Nothing is requested from the network here: the load succeeds if a video is available now
    // and the placement is not capped, and fails otherwise. That is why isLoading is not set.
    if (!IronSource::isRewardedVideoAvailable() || IronSource::isRewardedVideoPlacementCapped(AdUnitId())) {
        // Marked destroyed first, so that the failure's teardown has nothing to do.
        BeginDestroy();
        OnAdFailed(kIronSourceNoRewardedAd);
        return;
    }
    Trace(".Load Avaliable");
    const auto weak = WeakSelf(*this);
    SharedCallbackRoute& route = RouteOf<IronSourceRewardedAd>();
    const std::string placement = AdUnitId();
    AttachShowing(subscriptions_, IronSourceEvents::onRewardedVideoAdOpenedEvent, route, weak,
                  [](IronSourceRewardedAd& ad) { ad.OnAdOpening(); });
    AttachShowing(subscriptions_, IronSourceEvents::onRewardedVideoAdClosedEvent, route, weak,
                  [](IronSourceRewardedAd& ad) { ad.OnAdClosed(); });
    // The reward is matched by the placement's name rather than by which ad the route holds as
    // showing; the click below works the same way.
    AttachNamed(subscriptions_, IronSourceEvents::onRewardedVideoAdRewardedEvent, placement, weak,
                [](IronSourceRewardedAd& ad) { ad.OnAdRewarded(); });
    AttachShowing(subscriptions_, IronSourceEvents::onRewardedVideoAdShowFailedEvent, route, weak,
                  [](IronSourceRewardedAd& ad, const IronSourceError& error) { ad.OnAdShowFailed(IronSourceErrorText(error)); });
    AttachNamed(subscriptions_, IronSourceEvents::onRewardedVideoAdClickedEvent, placement, weak,
                [](IronSourceRewardedAd& ad) { ad.OnAdClick(); });
    // Called directly, as no load answer will come from the network. It stays last, so that every
    // listener is in place before anyone is told that the ad can be shown.
    OnAdLoaded();
}

bool IronSourceRewardedAd::Show() {
    const std::string placement = AdUnitId();
    // Availability and cap are checked again, since either may have changed after the load
    // answered.
    if (!isPlaying && !isLoading && IronSource::isRewardedVideoAvailable() &&
        !IronSource::isRewardedVideoPlacementCapped(placement)) {
        AskedToShow();
        IronSource::showRewardedVideo(placement);
        return true;
    }
    // Unlike the interstitial, a rewarded ad that cannot be shown destroys itself, so the caller
    // needs a new one.
    Destroy();
    return false;
}

// Only stores the configuration; the network is first asked for a banner in the load. In the last
// initializer the inner name is the parameter, and NetworkPosition is static, so it can be called
// before the object is complete.
IronSourceBannerAd::IronSourceBannerAd(const std::shared_ptr<IAdsProvider>& provider, int width, int height, bool smartBanner,
                                       AdPosition position)
    : BannerAd("IronSourceBannerAd", provider),
      smartBanner(smartBanner),
      width(width),
      height(height),
      position(NetworkPosition(position)) {}

// The route outlives the ads of its class, so it must not keep a pointer to a dead one.
// DestroyBanner forgets the ad too; this covers a banner that goes away without it.
IronSourceBannerAd::~IronSourceBannerAd() { RouteOf<IronSourceBannerAd>().Forget(this); }

Networks::IronSourceBannerPosition IronSourceBannerAd::NetworkPosition(AdPosition position) {
    // The network knows only two places: the three top positions become TOP, and everything else,
    // Center included, becomes BOTTOM.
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
    SharedCallbackRoute& route = RouteOf<IronSourceBannerAd>();
    AttachLoadAnswer(subscriptions_, IronSourceEvents::onBannerAdLoadedEvent, route, weak,
                     [](IronSourceBannerAd& ad) { ad.OnAdLoaded(); });
    AttachLoadAnswer(subscriptions_, IronSourceEvents::onBannerAdLoadFailedEvent, route, weak,
                     [](IronSourceBannerAd& ad, const IronSourceError& error) { ad.OnAdFailed(IronSourceErrorText(error)); });
    AttachShowing(subscriptions_, IronSourceEvents::onBannerAdClickedEvent, route, weak,
                  [](IronSourceBannerAd& ad) { ad.OnAdClick(); });
    const std::string placement = AdUnitId();
    if (IronSource::isBannerPlacementCapped(placement)) {
        OnAdFailed(kIronSourceCapped);
        return;
    }
    isLoading = true;
    // Told only after the cap check, so that a refused banner does not become the one waiting for
    // an answer, and before loadBanner, so that a fast answer finds it.
    route.Asked(this);
    // With smartBanner set, the stored width and height are not used.
    const Networks::IronSourceBannerSize size = smartBanner ? Networks::IronSourceBannerSize::BANNER()
                                                            : Networks::IronSourceBannerSize{width, height};
    IronSource::loadBanner(size, position, placement);
    // Hidden right after the request, so that the banner stays off the screen until Show()
    // displays it.
    IronSource::hideBanner();
}

bool IronSourceBannerAd::Show() {
    // Recorded before the banner is displayed, so that a click straight afterwards is matched to
    // this ad.
    RouteOf<IronSourceBannerAd>().Shows(this);
    IronSource::displayBanner();
    // Reported by the ad itself, because no opening event is attached for banners.
    OnAdOpening();
    return true;
}

void IronSourceBannerAd::DestroyBanner() {
    // The listeners go first, then the route's entry, and the network's banner last, so that
    // nothing raised by its destruction reaches this ad.
    subscriptions_.DetachAll();
    RouteOf<IronSourceBannerAd>().Forget(this);
    IronSource::destroyBanner();
}

}  // namespace Tandry::Ads::Providers
