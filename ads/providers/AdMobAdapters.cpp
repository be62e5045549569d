/*
 * Adapts AdMob's interstitial, rewarded and banner formats to the common ad life cycle. An
 * interstitial makes a new network object for every load and a banner keeps the view made in its
 * constructor, so both attach straight to their own object's events. Rewarded ads share one video
 * object and go through a class-wide route that sorts out whose event it is. In each format the
 * callbacks are attached first and the load is asked for last, and each callback reaches the ad
 * through a weak reference handed to the main thread.
 */
#include "ads/providers/AdMobAdapters.h"

#include "services/Logger.h"

namespace Tandry::Ads::Providers {

using Networks::AdMobRewardedVideo;
using Utils::Logger;

AdMobInterstitialAd::AdMobInterstitialAd(const std::shared_ptr<IAdsProvider>& provider)
    : NetworkAd("AdMobInterstitialAd", provider) {}

void AdMobInterstitialAd::LoadHandleException() {
    Trace(".Load");
    isLoading = true;
    // Each load replaces the previous network object; Show() then works on the latest one.
    interstitial_ = Networks::AdMobInterstitial::Create(AdUnitId());
    // The callbacks hold the ad weakly: the ad owns the network object, so a strong capture in
    // that object's events would form a cycle and keep both alive.
    const auto weak = WeakSelf(*this);
    subscriptions_.Attach(interstitial_, interstitial_->OnAdClosed, [weak] {
        HandToMainThread(weak, [](AdMobInterstitialAd& ad) { ad.OnAdClosed(); });
    });
    subscriptions_.Attach(interstitial_, interstitial_->OnAdFailedToLoad, [weak](const std::string& message) {
        // The message is captured by value, because the reference may no longer be valid when the
        // main thread runs the inner lambda.
        HandToMainThread(weak, [message](AdMobInterstitialAd& ad) { ad.OnAdFailed(message); });
    });
    subscriptions_.Attach(interstitial_, interstitial_->OnAdLoaded, [weak] {
        HandToMainThread(weak, [](AdMobInterstitialAd& ad) { ad.OnAdLoaded(); });
    });
    subscriptions_.Attach(interstitial_, interstitial_->OnAdOpening, [weak] {
        HandToMainThread(weak, [](AdMobInterstitialAd& ad) { ad.OnAdOpening(); });
    });
    // Leaving the application is what this format reports as a click.
    subscriptions_.Attach(interstitial_, interstitial_->OnAdLeavingApplication, [weak] {
        HandToMainThread(weak, [](AdMobInterstitialAd& ad) { ad.OnAdClick(); });
    });
    const Networks::AdMobRequest request;
    // Asked for last, so that an answer arriving at once already finds its listeners.
    interstitial_->LoadAd(request);
}

bool AdMobInterstitialAd::Show() {
    // The null test must come before IsLoaded(): an ad that was never loaded has no network
    // object.
    if (isPlaying || isLoading || interstitial_ == nullptr || !interstitial_->IsLoaded()) {
        return false;
    }
    interstitial_->Show();
    isLoaded = false;
    return true;
}

AdMobRewardedAd::AdMobRewardedAd(const std::shared_ptr<IAdsProvider>& provider) : NetworkAd("AdMobRewardedAd", provider, &RouteOf<AdMobRewardedAd>()) {}


void AdMobRewardedAd::LoadHandleException() {
    Trace(".Load");
    AdMobRewardedVideo& video = AdMobRewardedVideo::Instance();
    SharedCallbackRoute& route = RouteOf<AdMobRewardedAd>();
    // Only traced. A video that is already loaded does not end the load; the route check below
    // decides whether this ad may go on.
    if (video.IsLoaded()) {
        Trace(".Load A rewarded ad is already loaded");
    }
    // The network holds one video: while another ad waits for it or holds it, it is not this
    // ad's to take.
    if (route.BusyForOthers(this)) {
        // Fails before isLoading is set and before anything is attached, so the refused ad leaves
        // no listener on the shared video.
        OnAdFailed(kAdMobVideoTaken);
        return;
    }
    isLoading = true;
    const auto weak = WeakSelf(*this);
    // The video's events are common to all rewarded ads, so they are attached through the route:
    // the two load answers with one helper, the four events of a showing with the other.
    AttachLoadAnswer(subscriptions_, video.OnAdLoaded, route, weak, [](AdMobRewardedAd& ad) { ad.OnAdLoaded(); });
    AttachLoadAnswer(subscriptions_, video.OnAdFailedToLoad, route, weak,
                     [](AdMobRewardedAd& ad, const std::string& message) { ad.OnAdFailed(message); });
    AttachShowing(subscriptions_, video.OnAdOpening, route, weak, [](AdMobRewardedAd& ad) { ad.OnAdOpening(); });
    AttachShowing(subscriptions_, video.OnAdRewarded, route, weak, [](AdMobRewardedAd& ad) { ad.OnAdRewarded(); });
    AttachShowing(subscriptions_, video.OnAdClosed, route, weak, [](AdMobRewardedAd& ad) { ad.OnAdClosed(); });
    AttachShowing(subscriptions_, video.OnAdLeavingApplication, route, weak, [](AdMobRewardedAd& ad) { ad.OnAdClick(); });
    // Must precede LoadAd, so that the route knows which ad is waiting before the network can
    // answer.
    AskedToLoad();
    const Networks::AdMobRequest request;
    video.LoadAd(request, AdUnitId());
}

bool AdMobRewardedAd::Show() {
    if (isPlaying || isLoading || !AdMobRewardedVideo::Instance().IsLoaded()) {
        return false;
    }
    // Told to the route before the video starts, so that an opening event raised during Show()
    // already has its ad.
    AskedToShow();
    AdMobRewardedVideo::Instance().Show();
    isLoaded = false;
    return true;
}

AdMobBannerAd::AdMobBannerAd(const std::shared_ptr<IAdsProvider>& provider, int width, int height, bool smartBanner,
                             AdPosition position)
    : BannerAd("AdMobBannerAd", provider) {
    // With smartBanner set, the given width and height are ignored: 320 by 50 then yields
    // SmartBanner(), and the log line shows that size instead.
    const Networks::AdMobAdSize size = smartBanner ? Networks::AdMobAdSize::SmartBanner() : Networks::AdMobAdSize{width, height, false};
    Logger::LogFormat("AdMobBannerAd.Initialize size: {0}/{1}", size.width, size.height);
    bannerView_ = Networks::AdMobBannerView::Create(AdUnitId(), size, NetworkPosition(position));
}

Networks::AdMobAdPosition AdMobBannerAd::NetworkPosition(AdPosition position) {
    using P = Networks::AdMobAdPosition;
    // There is no default label, so a compiler that warns about switches can point out a new
    // enumerator; the return after the switch still covers values outside the enum.
    switch (position) {
    case AdPosition::Top: return P::Top;
    case AdPosition::Bottom: return P::Bottom;
    case AdPosition::TopLeft: return P::TopLeft;
    case AdPosition::TopRight: return P::TopRight;
    case AdPosition::BottomLeft: return P::BottomLeft;
    case AdPosition::BottomRight: return P::BottomRight;
    case AdPosition::Center: return P::Center;
    }
    return P::Bottom;
}

void AdMobBannerAd::LoadHandleException() {
    Logger::Log("AdMobBannerAd.Load");
    isLoading = true;
    const auto weak = WeakSelf(*this);
    subscriptions_.Attach(bannerView_, bannerView_->OnAdLoaded, [weak] {
        HandToMainThread(weak, [](AdMobBannerAd& ad) { ad.OnAdLoaded(); });
    });
    subscriptions_.Attach(bannerView_, bannerView_->OnAdFailedToLoad, [weak](const std::string& message) {
        HandToMainThread(weak, [message](AdMobBannerAd& ad) { ad.OnAdFailed(message); });
    });
    // The view's opening event means the user opened the ad, so it counts as the click. The ad's
    // own opening is reported by Show().
    subscriptions_.Attach(bannerView_, bannerView_->OnAdOpening, [weak] {
        HandToMainThread(weak, [](AdMobBannerAd& ad) { ad.OnAdClick(); });
    });
    // The listener is empty on purpose of the life cycle: closing what a click opened does not end
    // the banner's showing.
    subscriptions_.Attach(bannerView_, bannerView_->OnAdClosed, [] {});
    bannerView_->LoadAd(Networks::AdMobRequest{});
    // Hidden straight after the request, so that a banner that arrives stays off the screen until
    // Show().
    bannerView_->Hide();
}

bool AdMobBannerAd::Show() {
    bannerView_->Show();
    OnAdOpening();
    return true;
}

void AdMobBannerAd::DestroyBanner() {
    Logger::Log("AdMobBannerAd.DestroyBanner");
    // Detached before the view is destroyed, so that events raised by the destruction find no
    // listener of this ad.
    subscriptions_.DetachAll();
    bannerView_->Destroy();
}

}  // namespace Tandry::Ads::Providers
