/*
 * Connects AppLovin's text events to its interstitial and rewarded ads. The dispatcher component
 * registers a receiver under its scene object's name, and the texts become static events that all
 * ads of a format share. Each ad therefore attaches through its class's route, tells the route
 * when it asks to load or show, and only then calls the network. Clicks are attached later than
 * the rest, once the ad has opened.
 */
#include "ads/providers/AppLovinAdapters.h"

#include <fmt/core.h>

#include "ads/networks/AppLovinSdk.h"
#include "engine/GameObject.h"
#include "services/Logger.h"

using Tandry::Utils::Logger;

void AppLovinEventDispatcher::Awake() {
    // The lambda captures nothing and calls a static function, so the receiver does not depend on
    // this component staying alive.
    Tandry::Ads::Networks::AppLovin::RegisterReceiver(gameObject().name(),
                                                      [](const std::string& text) { onAppLovinEventReceived(text); });
}

void AppLovinEventDispatcher::OnDestroy() {
    // Uses the same key as Awake, so the scene object must keep its name between the two calls.
    Tandry::Ads::Networks::AppLovin::RegisterReceiver(gameObject().name(), nullptr);
}

namespace Tandry::Ads::Providers {

using Networks::AppLovin;
using D = ::AppLovinEventDispatcher;

AppLovinInterstitialAd::AppLovinInterstitialAd(const std::shared_ptr<IAdsProvider>& provider)
    : NetworkAd("AppLovinInterstitialAd", provider, &RouteOf<AppLovinInterstitialAd>()) {}


void AppLovinInterstitialAd::LoadHandleException() {
    Trace(".Load");
    isLoading = true;
    const auto weak = WeakSelf(*this);
    SharedCallbackRoute& route = RouteOf<AppLovinInterstitialAd>();
    // The failure event carries no arguments, so every load failure is reported with the same
    // fixed text.
    AttachLoadAnswer(subscriptions_, D::LoadInterstitialFailure, route, weak,
                     [](AppLovinInterstitialAd& ad) { ad.OnAdFailed(kAppLovinNoErrorText); });
    AttachLoadAnswer(subscriptions_, D::LoadInterstitialSuccess, route, weak, [](AppLovinInterstitialAd& ad) { ad.OnAdLoaded(); });
    AttachShowing(subscriptions_, D::ClosedInterstitial, route, weak, [](AppLovinInterstitialAd& ad) { ad.OnAdClosed(); });
    AttachShowing(subscriptions_, D::OpenInterstitial, route, weak, [](AppLovinInterstitialAd& ad) { ad.OnOpened(); });
    // Comes after the listeners are attached and before the network is called, so that a quick
    // answer finds both a listener and a waiting ad.
    AskedToLoad();
    AppLovin::PreloadInterstitial(AdUnitId());
}

void AppLovinInterstitialAd::OnOpened() {
    // Without this check, an opening that arrives after teardown would attach a new listener to an
    // ad that is already finished.
    if (IsDestroyed()) return;
    // ClickedAd is one event for both formats, as its text names neither. Attaching only on
    // opening keeps a merely loaded ad from listening to clicks on something else.
    AttachShowing(subscriptions_, D::ClickedAd, RouteOf<AppLovinInterstitialAd>(), WeakSelf(*this), [](AppLovinInterstitialAd& ad) { ad.OnAdClick(); });
    OnAdOpening();
}

bool AppLovinInterstitialAd::Show() {
    const std::string zone = AdUnitId();
    if (isPlaying || isLoading) {
        // The preload state is only logged here; the refusal depends on isPlaying and isLoading
        // alone.
        Logger::LogFormat("AppLovinInterstitialAd.Show :: Can't show ad. isPlaying {0}, isLoading {1}, AppLovinInterstitialReady {2}",
                          isPlaying, isLoading, AppLovin::HasPreloadedInterstitial(zone));
        Destroy();
        return false;
    }
    AskedToShow();
    AppLovin::ShowInterstitialForZoneId(zone);
    isLoaded = false;
    return true;
}

AppLovinRewardedAd::AppLovinRewardedAd(const std::shared_ptr<IAdsProvider>& provider) : NetworkAd("AppLovinRewardedAd", provider, &RouteOf<AppLovinRewardedAd>()) {}


void AppLovinRewardedAd::LoadHandleException() {
    Trace(".Load");
    isLoading = true;
    const auto weak = WeakSelf(*this);
    SharedCallbackRoute& route = RouteOf<AppLovinRewardedAd>();
    AttachLoadAnswer(subscriptions_, D::LoadRewardedFailure, route, weak,
                     [](AppLovinRewardedAd& ad) { ad.OnAdFailed(kAppLovinNoErrorText); });
    AttachLoadAnswer(subscriptions_, D::LoadRewardedSuccess, route, weak, [](AppLovinRewardedAd& ad) { ad.OnAdLoaded(); });
    // The reward is reported before the close, so that it is handled while the ad's showing has
    // not yet ended. An approval followed by the hidden event gives OnAdRewarded then OnAdClosed;
    // approval, early close, then hidden gives OnAdClosed alone.
    AttachShowing(subscriptions_, D::ClosedRewarded, route, weak, [](AppLovinRewardedAd& ad) {
        if (ad.giveReward) ad.OnAdRewarded();
        ad.OnAdClosed();
    });
    AttachShowing(subscriptions_, D::OpenRewarded, route, weak, [](AppLovinRewardedAd& ad) { ad.OnOpened(); });
    // Approval is only remembered here and paid out at the close; the later of this event and
    // RewardClosedEarly decides.
    AttachShowing(subscriptions_, D::RewardApproved, route, weak, [](AppLovinRewardedAd& ad) { ad.giveReward = true; });
    AttachShowing(subscriptions_, D::RewardClosedEarly, route, weak, [](AppLovinRewardedAd& ad) { ad.giveReward = false; });
    AskedToLoad();
    AppLovin::LoadRewardedInterstitial(AdUnitId());
}

void AppLovinRewardedAd::OnOpened() {
    // As with the interstitial, a destroyed ad must not gain a new click listener.
    if (IsDestroyed()) return;
    AttachShowing(subscriptions_, D::ClickedAd, RouteOf<AppLovinRewardedAd>(), WeakSelf(*this), [](AppLovinRewardedAd& ad) { ad.OnAdClick(); });
    OnAdOpening();
}

bool AppLovinRewardedAd::Show() {
    const std::string zone = AdUnitId();
    if (isPlaying || isLoading) {
        Logger::LogFormat("AppLovinRewardedAd.Show :: Can't show ad. isPlaying {0}, isLoading {1}, AppLovinRewardReady {2}",
                          isPlaying, isLoading, AppLovin::IsIncentInterstitialReady(zone));
        Destroy();
        return false;
    }
    AskedToShow();
    AppLovin::ShowRewardedInterstitial(zone);
    isLoaded = false;
    return true;
}

}  // namespace Tandry::Ads::Providers
