#include "ads/providers/AdMobAdapters.h"

#include "services/Logger.h"

namespace Tandry::Ads::Providers {

using Networks::AdMobRewardedVideo;
using Utils::Logger;

namespace {

SharedCallbackRoute& RewardedRoute() {
    // Never destroyed: an ad may still forget itself while the program ends.
    static SharedCallbackRoute& route = *new SharedCallbackRoute;
    return route;
}

std::string AdUnitOf(const BasicAd& ad) {
    const auto provider = ad.GetProvider();
    return provider ? provider->AdUnitId() : std::string{};
}

}  // namespace

AdMobInterstitialAd::AdMobInterstitialAd(const std::shared_ptr<IAdsProvider>& provider)
    : BasicAd("AdMobInterstitialAd", provider) {}

void AdMobInterstitialAd::LoadHandleException() {
    Logger::Log("AdMobInterstitialAd.Load");
    isLoading = true;
    Logger::Log("AdMobInterstitialAd.Load 1");
    interstitial_ = Networks::AdMobInterstitial::Create(AdUnitOf(*this));
    Logger::Log("AdMobInterstitialAd.Load 2");
    const auto weak = WeakSelf(*this);
    subscriptions_.Attach(interstitial_, interstitial_->OnAdClosed, [weak] {
        HandToMainThread(weak, [](AdMobInterstitialAd& ad) { ad.OnAdClosed(); });
    });
    subscriptions_.Attach(interstitial_, interstitial_->OnAdFailedToLoad, [weak](const std::string& message) {
        HandToMainThread(weak, [message](AdMobInterstitialAd& ad) { ad.OnAdFailed(message); });
    });
    subscriptions_.Attach(interstitial_, interstitial_->OnAdLoaded, [weak] {
        HandToMainThread(weak, [](AdMobInterstitialAd& ad) { ad.OnAdLoaded(); });
    });
    subscriptions_.Attach(interstitial_, interstitial_->OnAdOpening, [weak] {
        HandToMainThread(weak, [](AdMobInterstitialAd& ad) { ad.OnAdOpening(); });
    });
    subscriptions_.Attach(interstitial_, interstitial_->OnAdLeavingApplication, [weak] {
        HandToMainThread(weak, [](AdMobInterstitialAd& ad) { ad.OnAdClick(); });
    });
    Logger::Log("AdMobInterstitialAd.Load 3");
    const Networks::AdMobRequest request;
    Logger::Log("AdMobInterstitialAd.Load 4");
    interstitial_->LoadAd(request);
    Logger::Log("AdMobInterstitialAd.Load 5");
    Logger::Log("AdMobInterstitialAd.Load 6");
}

bool AdMobInterstitialAd::Show() {
    if (isPlaying || isLoading || interstitial_ == nullptr || !interstitial_->IsLoaded()) {
        return false;
    }
    interstitial_->Show();
    isLoaded = false;
    return true;
}

void AdMobInterstitialAd::Destroy() {
    if (!BeginDestroy()) return;
    Logger::Log("AdMobInterstitialAd.Destroy");
    isPlaying = false;
    isLoading = false;
    Logger::Log("AdMobInterstitialAd.Destroy 1");
    Logger::Log("AdMobInterstitialAd.Destroy 4");
    subscriptions_.DetachAll();
    Logger::Log("AdMobInterstitialAd.Destroy 5");
    Logger::Log("AdMobInterstitialAd.Destroy 7");
}

AdMobRewardedAd::AdMobRewardedAd(const std::shared_ptr<IAdsProvider>& provider) : BasicAd("AdMobRewardedAd", provider) {}

AdMobRewardedAd::~AdMobRewardedAd() { RewardedRoute().Forget(this); }

void AdMobRewardedAd::LoadHandleException() {
    Logger::Log("AdMobRewardedAd.Load");
    AdMobRewardedVideo& video = AdMobRewardedVideo::Instance();
    SharedCallbackRoute& route = RewardedRoute();
    if (video.IsLoaded()) {
        Logger::Log("AdMobRewardedAd.Load A rewarded ad is already loaded");
    }
    // The network holds one video: while another ad waits for it or holds it, it is not this
    // ad's to take.
    if (route.BusyForOthers(this)) {
        OnAdFailed(kAdMobVideoTaken);
        return;
    }
    isLoading = true;
    Logger::Log("AdMobRewardedAd.Load 1");
    const auto weak = WeakSelf(*this);
    AttachLoadAnswer(subscriptions_, video.OnAdLoaded, route, weak, [](AdMobRewardedAd& ad) { ad.OnAdLoaded(); });
    AttachLoadAnswer(subscriptions_, video.OnAdFailedToLoad, route, weak,
                     [](AdMobRewardedAd& ad, const std::string& message) { ad.OnAdFailed(message); });
    AttachShowing(subscriptions_, video.OnAdOpening, route, weak, [](AdMobRewardedAd& ad) { ad.OnAdOpening(); });
    AttachShowing(subscriptions_, video.OnAdRewarded, route, weak, [](AdMobRewardedAd& ad) { ad.OnAdRewarded(); });
    AttachShowing(subscriptions_, video.OnAdClosed, route, weak, [](AdMobRewardedAd& ad) { ad.OnAdClosed(); });
    AttachShowing(subscriptions_, video.OnAdLeavingApplication, route, weak, [](AdMobRewardedAd& ad) { ad.OnAdClick(); });
    route.Asked(this);
    Logger::Log("AdMobRewardedAd.Load 3");
    const Networks::AdMobRequest request;
    Logger::Log("AdMobRewardedAd.Load 4");
    video.LoadAd(request, AdUnitOf(*this));
    Logger::Log("AdMobRewardedAd.Load 5");
    Logger::Log("AdMobRewardedAd.Load 6");
}

bool AdMobRewardedAd::Show() {
    if (isPlaying || isLoading || !AdMobRewardedVideo::Instance().IsLoaded()) {
        return false;
    }
    RewardedRoute().Shows(this);
    AdMobRewardedVideo::Instance().Show();
    isLoaded = false;
    return true;
}

void AdMobRewardedAd::Destroy() {
    if (!BeginDestroy()) return;
    Logger::Log("AdMobRewardedAd.Destroy");
    isPlaying = false;
    isLoading = false;
    Logger::Log("AdMobRewardedAd.Destroy 1");
    Logger::Log("AdMobRewardedAd.Destroy 4");
    subscriptions_.DetachAll();
    RewardedRoute().Forget(this);
    Logger::Log("AdMobRewardedAd.Destroy 5");
    Logger::Log("AdMobRewardedAd.Destroy 7");
}

AdMobBannerAd::AdMobBannerAd(const std::shared_ptr<IAdsProvider>& provider, int width, int height, bool smartBanner,
                             AdPosition position)
    : BannerAd("AdMobBannerAd", provider) {
    const Networks::AdMobAdSize size = smartBanner ? Networks::AdMobAdSize::SmartBanner() : Networks::AdMobAdSize{width, height, false};
    Logger::LogFormat("AdMobBannerAd.Initialize size: {0}/{1}", size.width, size.height);
    bannerView_ = Networks::AdMobBannerView::Create(AdUnitOf(*this), size, NetworkPosition(position));
}

Networks::AdMobAdPosition AdMobBannerAd::NetworkPosition(AdPosition position) {
    using P = Networks::AdMobAdPosition;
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
    subscriptions_.Attach(bannerView_, bannerView_->OnAdOpening, [weak] {
        HandToMainThread(weak, [](AdMobBannerAd& ad) { ad.OnAdClick(); });
    });
    subscriptions_.Attach(bannerView_, bannerView_->OnAdClosed, [] {});
    bannerView_->LoadAd(Networks::AdMobRequest{});
    bannerView_->Hide();
}

bool AdMobBannerAd::Show() {
    bannerView_->Show();
    OnAdOpening();
    return true;
}

void AdMobBannerAd::DestroyBanner() {
    Logger::Log("AdMobBannerAd.DestroyBanner");
    subscriptions_.DetachAll();
    bannerView_->Destroy();
}

}  // namespace Tandry::Ads::Providers
