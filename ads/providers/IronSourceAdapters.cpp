/*
 * Connects ads to IronSource's static agent. A load attaches listeners to the agent's events, and
 * each listener passes its event to the main thread, where it becomes a BasicAd report such as
 * OnAdLoaded or OnAdClosed. Interstitials and banners then send a request and wait for the answer,
 * while a rewarded load is decided on the spot from availability. Teardown detaches the listeners,
 * which matters because the events are shared by all ads of a format.
 */
#include "ads/providers/IronSourceAdapters.h"

#include <fmt/core.h>

#include "services/Logger.h"

namespace Tandry::Ads::Providers {

using Networks::IronSource;
using Networks::IronSourceError;
using Networks::IronSourceEvents;
using Utils::Logger;

namespace {

// The provider's ad unit id doubles as the placement name. An ad without a provider yields an
// empty string instead of dereferencing null.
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

void IronSourceInterstitialAd::LoadHandleException() {
    Logger::Log("IronSourceInterstitialAd.Load");
    // Tested before anything is attached or marked as loading, so a capped placement fails without
    // a request and without listeners to remove.
    if (IronSource::isInterstitialPlacementCapped(PlacementOf(*this))) {
        OnAdFailed(kIronSourceCapped);
        return;
    }
    // Raised before the request, because a callback that arrives on the main thread is handled at
    // once, and a later assignment would overwrite the state that handler left.
    isLoading = true;
    Logger::Log("IronSourceInterstitialAd.Load 1");
    // Attached before the load is asked for: the network may answer on its own thread before
    // this returns.
    const auto weak = WeakSelf(*this);
    subscriptions_.Attach(IronSourceEvents::onInterstitialAdClosedEvent, [weak] {
        HandToMainThread(weak, [](IronSourceInterstitialAd& ad) { ad.OnAdClosed(); });
    });
    // The error is only a reference, which may not outlive the callback. Its text is therefore
    // built on the calling thread and stored in the handler, which may not run until the next
    // frame.
    subscriptions_.Attach(IronSourceEvents::onInterstitialAdLoadFailedEvent, [weak](const IronSourceError& error) {
        HandToMainThread(weak, [text = IronSourceErrorText(error)](IronSourceInterstitialAd& ad) { ad.OnAdFailed(text); });
    });
    subscriptions_.Attach(IronSourceEvents::onInterstitialAdReadyEvent, [weak] {
        HandToMainThread(weak, [](IronSourceInterstitialAd& ad) { ad.OnAdLoaded(); });
    });
    subscriptions_.Attach(IronSourceEvents::onInterstitialAdOpenedEvent, [weak] {
        HandToMainThread(weak, [](IronSourceInterstitialAd& ad) { ad.OnAdOpening(); });
    });
    subscriptions_.Attach(IronSourceEvents::onInterstitialAdClickedEvent, [weak] {
        HandToMainThread(weak, [](IronSourceInterstitialAd& ad) { ad.OnAdClick(); });
    });
    // A failed show is reported exactly as a failed load is, through OnAdFailed with the formatted
    // text.
    subscriptions_.Attach(IronSourceEvents::onInterstitialAdShowFailedEvent, [weak](const IronSourceError& error) {
        HandToMainThread(weak, [text = IronSourceErrorText(error)](IronSourceInterstitialAd& ad) { ad.OnAdFailed(text); });
    });
    Logger::Log("IronSourceInterstitialAd.Load 3");
    IronSource::loadInterstitial();
    Logger::Log("IronSourceInterstitialAd.Load 5");
    Logger::Log("IronSourceInterstitialAd.Load 6");
}

bool IronSourceInterstitialAd::Show() {
    const std::string placement = PlacementOf(*this);
    // The cap is asked again, since it may have been reached after the load. The ad's own flags
    // come first, so the network is not queried at all while the ad is playing or loading.
    if (isPlaying || isLoading || !IronSource::isInterstitialReady() || IronSource::isInterstitialPlacementCapped(placement)) {
        return false;
    }
    IronSource::showInterstitial(placement);
    isLoaded = false;
    return true;
}

void IronSourceInterstitialAd::Destroy() {
    // BeginDestroy answers false once the ad is marked destroyed, so a repeated call leaves the
    // flags and listeners alone.
    if (!BeginDestroy()) return;
    Logger::Log("IronSourceInterstitialAd.Destroy");
    isPlaying = false;
    isLoading = false;
    Logger::Log("IronSourceInterstitialAd.Destroy 1");
    Logger::Log("IronSourceInterstitialAd.Destroy 4");
    // Stops further events from reaching this ad. A handler already queued for the main thread is
    // not cancelled and still runs if the ad object exists by then.
    subscriptions_.DetachAll();
    Logger::Log("IronSourceInterstitialAd.Destroy 5");
    Logger::Log("IronSourceInterstitialAd.Destroy 7");
}

IronSourceRewardedAd::IronSourceRewardedAd(const std::shared_ptr<IAdsProvider>& provider)
    : BasicAd("IronSourceRewardedAd", provider) {}

// No request is sent, so isLoading is not raised and no load-failure listener is needed: the
// outcome is reported before this returns.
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
    subscriptions_.Attach(IronSourceEvents::onRewardedVideoAdOpenedEvent, [weak] {
        HandToMainThread(weak, [](IronSourceRewardedAd& ad) { ad.OnAdOpening(); });
    });
    subscriptions_.Attach(IronSourceEvents::onRewardedVideoAdClosedEvent, [weak] {
        HandToMainThread(weak, [](IronSourceRewardedAd& ad) { ad.OnAdClosed(); });
    });
    subscriptions_.Attach(IronSourceEvents::onRewardedVideoAdRewardedEvent, [weak](const std::string&) {
        HandToMainThread(weak, [](IronSourceRewardedAd& ad) { ad.OnAdRewarded(); });
    });
    subscriptions_.Attach(IronSourceEvents::onRewardedVideoAdShowFailedEvent, [weak](const IronSourceError& error) {
        HandToMainThread(weak, [text = IronSourceErrorText(error)](IronSourceRewardedAd& ad) { ad.OnAdFailed(text); });
    });
    subscriptions_.Attach(IronSourceEvents::onRewardedVideoAdClickedEvent, [weak](const std::string&) {
        HandToMainThread(weak, [](IronSourceRewardedAd& ad) { ad.OnAdClick(); });
    });
    // Reported last, so that the listeners are in place even if the receiver shows the ad straight
    // from this call.
    OnAdLoaded();
}

bool IronSourceRewardedAd::Show() {
    const std::string placement = PlacementOf(*this);
    // Availability and cap are checked anew because time may have passed since the load. If one of
    // the four conditions fails, control drops to Destroy, so a retry needs a new ad.
    if (!isPlaying && !isLoading && IronSource::isRewardedVideoAvailable() &&
        !IronSource::isRewardedVideoPlacementCapped(placement)) {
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

Networks::IronSourceBannerPosition IronSourceBannerAd::NetworkPosition(AdPosition position) {
    switch (position) {
    case AdPosition::Top:
    case AdPosition::TopLeft:
    case AdPosition::TopRight: return Networks::IronSourceBannerPosition::TOP;
    default: return Networks::IronSourceBannerPosition::BOTTOM;
    }
}

// Here the listeners are attached before the cap is checked, the reverse of the interstitial. A
// capped banner thus fails with three listeners attached, which remain until DestroyBanner or the
// destructor detaches them.
void IronSourceBannerAd::LoadHandleException() {
    Logger::Log("IronSourceBannerAd.Load");
    const auto weak = WeakSelf(*this);
    subscriptions_.Attach(IronSourceEvents::onBannerAdLoadedEvent, [weak] {
        HandToMainThread(weak, [](IronSourceBannerAd& ad) { ad.OnAdLoaded(); });
    });
    subscriptions_.Attach(IronSourceEvents::onBannerAdLoadFailedEvent, [weak](const IronSourceError& error) {
        HandToMainThread(weak, [text = IronSourceErrorText(error)](IronSourceBannerAd& ad) { ad.OnAdFailed(text); });
    });
    subscriptions_.Attach(IronSourceEvents::onBannerAdClickedEvent, [weak] {
        HandToMainThread(weak, [](IronSourceBannerAd& ad) { ad.OnAdClick(); });
    });
    const std::string placement = PlacementOf(*this);
    if (IronSource::isBannerPlacementCapped(placement)) {
        OnAdFailed(kIronSourceCapped);
        return;
    }
    isLoading = true;
    // A smart banner ignores the requested size: with smartBanner set, 300 by 250 still asks for
    // the BANNER preset; without it, exactly 300 by 250 is requested.
    const Networks::IronSourceBannerSize size = smartBanner ? Networks::IronSourceBannerSize::BANNER()
                                                            : Networks::IronSourceBannerSize{width, height};
    IronSource::loadBanner(size, position, placement);
    // Hidden right after the request, so that a loaded banner stays off the screen until Show
    // displays it.
    IronSource::hideBanner();
}

bool IronSourceBannerAd::Show() {
    IronSource::displayBanner();
    // The load attaches no opened event for banners, so the opening is reported from here.
    OnAdOpening();
    return true;
}

void IronSourceBannerAd::DestroyBanner() {
    // Detached first, so that an event raised by destroying the banner does not come back to this
    // ad. The destroy call names no banner; it acts on the agent as a whole.
    subscriptions_.DetachAll();
    IronSource::destroyBanner();
}

}  // namespace Tandry::Ads::Providers
