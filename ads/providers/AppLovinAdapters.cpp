#include "ads/providers/AppLovinAdapters.h"

#include <fmt/core.h>

#include "ads/networks/AppLovinSdk.h"
#include "engine/GameObject.h"
#include "services/Logger.h"

using Tandry::Utils::Logger;

void AppLovinEventDispatcher::Awake() {
    Tandry::Ads::Networks::AppLovin::RegisterReceiver(gameObject().name(),
                                                      [](const std::string& text) { onAppLovinEventReceived(text); });
}

void AppLovinEventDispatcher::OnDestroy() {
    Tandry::Ads::Networks::AppLovin::RegisterReceiver(gameObject().name(), nullptr);
}

namespace Tandry::Ads::Providers {

using Networks::AppLovin;
using D = ::AppLovinEventDispatcher;

namespace {

std::string ZoneOf(const BasicAd& ad) {
    const auto provider = ad.GetProvider();
    return provider ? provider->AdUnitId() : std::string{};
}

}  // namespace

AppLovinInterstitialAd::AppLovinInterstitialAd(const std::shared_ptr<IAdsProvider>& provider)
    : BasicAd("AppLovinInterstitialAd", provider) {}

void AppLovinInterstitialAd::LoadHandleException() {
    Logger::Log("AppLovinInterstitialAd.Load");
    isLoading = true;
    Logger::Log("AppLovinInterstitialAd.Load 1");
    const auto weak = WeakSelf(*this);
    subscriptions_.Attach(D::LoadInterstitialFailure, [weak] {
        HandToMainThread(weak, [](AppLovinInterstitialAd& ad) { ad.OnAdFailed(kAppLovinNoErrorText); });
    });
    subscriptions_.Attach(D::LoadInterstitialSuccess, [weak] {
        HandToMainThread(weak, [](AppLovinInterstitialAd& ad) { ad.OnAdLoaded(); });
    });
    subscriptions_.Attach(D::ClosedInterstitial, [weak] {
        HandToMainThread(weak, [](AppLovinInterstitialAd& ad) { ad.OnAdClosed(); });
    });
    subscriptions_.Attach(D::OpenInterstitial, [weak] {
        HandToMainThread(weak, [](AppLovinInterstitialAd& ad) { ad.OnOpened(); });
    });
    Logger::Log("AppLovinInterstitialAd.Load 3");
    AppLovin::PreloadInterstitial(ZoneOf(*this));
    Logger::Log("AppLovinInterstitialAd.Load 5");
    Logger::Log("AppLovinInterstitialAd.Load 6");
}

void AppLovinInterstitialAd::OnOpened() {
    if (IsDestroyed()) return;
    const auto weak = WeakSelf(*this);
    subscriptions_.Attach(D::ClickedAd, [weak] {
        HandToMainThread(weak, [](AppLovinInterstitialAd& ad) { ad.OnAdClick(); });
    });
    OnAdOpening();
}

bool AppLovinInterstitialAd::Show() {
    const std::string zone = ZoneOf(*this);
    if (isPlaying || isLoading) {
        Logger::LogFormat("AppLovinInterstitialAd.Show :: Can't show ad. isPlaying {0}, isLoading {1}, AppLovinInterstitialReady {2}",
                          isPlaying, isLoading, AppLovin::HasPreloadedInterstitial(zone));
        Destroy();
        return false;
    }
    AppLovin::ShowInterstitialForZoneId(zone);
    isLoaded = false;
    return true;
}

void AppLovinInterstitialAd::Destroy() {
    if (!BeginDestroy()) return;
    Logger::Log("AppLovinInterstitialAd.Destroy");
    isPlaying = false;
    isLoading = false;
    Logger::Log("AppLovinInterstitialAd.Destroy 1");
    Logger::Log("AppLovinInterstitialAd.Destroy 4");
    subscriptions_.DetachAll();
    Logger::Log("AppLovinInterstitialAd.Destroy 5");
    Logger::Log("AppLovinInterstitialAd.Destroy 7");
}

AppLovinRewardedAd::AppLovinRewardedAd(const std::shared_ptr<IAdsProvider>& provider) : BasicAd("AppLovinRewardedAd", provider) {}

void AppLovinRewardedAd::LoadHandleException() {
    Logger::Log("AppLovinRewardedAd.Load");
    isLoading = true;
    Logger::Log("AppLovinRewardedAd.Load 1");
    const auto weak = WeakSelf(*this);
    subscriptions_.Attach(D::LoadRewardedFailure, [weak] {
        HandToMainThread(weak, [](AppLovinRewardedAd& ad) { ad.OnAdFailed(kAppLovinNoErrorText); });
    });
    subscriptions_.Attach(D::LoadRewardedSuccess, [weak] {
        HandToMainThread(weak, [](AppLovinRewardedAd& ad) { ad.OnAdLoaded(); });
    });
    subscriptions_.Attach(D::ClosedRewarded, [weak] {
        HandToMainThread(weak, [](AppLovinRewardedAd& ad) {
            if (ad.giveReward) ad.OnAdRewarded();
            ad.OnAdClosed();
        });
    });
    subscriptions_.Attach(D::OpenRewarded, [weak] {
        HandToMainThread(weak, [](AppLovinRewardedAd& ad) { ad.OnOpened(); });
    });
    subscriptions_.Attach(D::RewardApproved, [weak] {
        HandToMainThread(weak, [](AppLovinRewardedAd& ad) { ad.giveReward = true; });
    });
    subscriptions_.Attach(D::RewardClosedEarly, [weak] {
        HandToMainThread(weak, [](AppLovinRewardedAd& ad) { ad.giveReward = false; });
    });
    Logger::Log("AppLovinRewardedAd.Load 3");
    AppLovin::LoadRewardedInterstitial(ZoneOf(*this));
    Logger::Log("AppLovinRewardedAd.Load 5");
    Logger::Log("AppLovinRewardedAd.Load 6");
}

void AppLovinRewardedAd::OnOpened() {
    if (IsDestroyed()) return;
    const auto weak = WeakSelf(*this);
    subscriptions_.Attach(D::ClickedAd, [weak] {
        HandToMainThread(weak, [](AppLovinRewardedAd& ad) { ad.OnAdClick(); });
    });
    OnAdOpening();
}

bool AppLovinRewardedAd::Show() {
    const std::string zone = ZoneOf(*this);
    if (isPlaying || isLoading) {
        Logger::LogFormat("AppLovinRewardedAd.Show :: Can't show ad. isPlaying {0}, isLoading {1}, AppLovinRewardReady {2}",
                          isPlaying, isLoading, AppLovin::IsIncentInterstitialReady(zone));
        Destroy();
        return false;
    }
    AppLovin::ShowRewardedInterstitial(zone);
    isLoaded = false;
    return true;
}

void AppLovinRewardedAd::Destroy() {
    if (!BeginDestroy()) return;
    Logger::Log("AppLovinRewardedAd.Destroy");
    isPlaying = false;
    isLoading = false;
    Logger::Log("AppLovinRewardedAd.Destroy 1");
    Logger::Log("AppLovinRewardedAd.Destroy 4");
    subscriptions_.DetachAll();
    Logger::Log("AppLovinRewardedAd.Destroy 5");
    Logger::Log("AppLovinRewardedAd.Destroy 7");
}

}  // namespace Tandry::Ads::Providers
