/*
 * Connects MoPub's static calls and events to the ad lifecycle in BasicAd. Building a provider
 * prepares the SDK for its ad unit; a load then attaches listeners and sends the request, and the
 * answers come back through AttachNamed to the OnAd methods. Those listeners drop a raise that
 * names another ad unit and hand the rest to the ad's main thread. Two live ads of the same unit
 * therefore both act on one raise.
 */
#include "ads/providers/MoPubAdapters.h"

#include "ads/networks/MoPubSdk.h"
#include "ads/providers/NetworkSubscriptions.h"
#include "services/Logger.h"

namespace Tandry::Ads::Providers {

using Networks::MoPub;
using Networks::MoPubManager;
using Utils::Logger;

void MoPubInitializer::Initialize(const std::string& adUnitId) {
    // The exchange sets the flag and reads its old value in one step, so two providers built at
    // the same moment start the SDK once. The flag goes up before InitializeSdk runs:
    // initialized() tells that the start was claimed, not that it has finished.
    if (initialized_.exchange(true)) return;
    Logger::Log("MoPubInitializer.Initialize ");
    MoPub::InitializeSdk(adUnitId);
}

MoPubInterstitialAdsProvider::MoPubInterstitialAdsProvider(const ProviderData& data) : BasicProvider(data) {
    // For a later provider this returns at once, while the plug-ins of its own ad unit are still
    // loaded below.
    MoPubInitializer::Initialize(adUnitId);
    MoPub::LoadInterstitialPluginsForAdUnits({adUnitId});
}

MoPubRewardedAdsProvider::MoPubRewardedAdsProvider(const ProviderData& data) : BasicProvider(data) {
    MoPubInitializer::Initialize(adUnitId);
    MoPub::LoadRewardedVideoPluginsForAdUnits({adUnitId});
}

// No route is passed, so NetworkAd's route stays null: these events name their ad unit, and that
// name decides which ads react.
MoPubInterstitialAd::MoPubInterstitialAd(const std::shared_ptr<IAdsProvider>& provider)
    : NetworkAd("MoPubInterstitialAd", provider) {}

void MoPubInterstitialAd::LoadHandleException() {
    Trace(".Load");
    isLoading = true;
    // WeakSelf calls shared_from_this, so the ad must already be owned by a shared_ptr. The
    // listeners do not keep it alive.
    const auto weak = WeakSelf(*this);
    const std::string unit = AdUnitId();
    // The listeners go on before the request, so an answer raised during the request itself is
    // still heard.
    AttachNamed(subscriptions_, MoPubManager::OnInterstitialLoadedEvent, unit, weak, [](MoPubInterstitialAd& ad) { ad.OnAdLoaded(); });
    AttachNamed(subscriptions_, MoPubManager::OnInterstitialFailedEvent, unit, weak,
                [](MoPubInterstitialAd& ad, const std::string& error) { ad.OnAdFailed(error); });
    AttachNamed(subscriptions_, MoPubManager::OnInterstitialDismissedEvent, unit, weak, [](MoPubInterstitialAd& ad) { ad.OnAdClosed(); });
    AttachNamed(subscriptions_, MoPubManager::OnInterstitialShownEvent, unit, weak, [](MoPubInterstitialAd& ad) { ad.OnAdOpening(); });
    AttachNamed(subscriptions_, MoPubManager::OnInterstitialClickedEvent, unit, weak, [](MoPubInterstitialAd& ad) { ad.OnAdClick(); });
    MoPub::RequestInterstitialAd(AdUnitId(), "");
}

bool MoPubInterstitialAd::Show() {
    if (isPlaying || isLoading) {
        Logger::LogFormat("MoPubInterstitialAd.Show :: Can't show ad. isPlaying {0}, isLoading {1}", isPlaying, isLoading);
        // Destroy detaches the listeners, so a later raise for the pending load no longer reaches
        // this ad.
        Destroy();
        return false;
    }
    MoPub::ShowInterstitialAd(AdUnitId());
    isLoaded = false;
    return true;
}

MoPubRewardedAd::MoPubRewardedAd(const std::shared_ptr<IAdsProvider>& provider) : NetworkAd("MoPubRewardedAd", provider) {}

void MoPubRewardedAd::LoadHandleException() {
    Trace(".Load");
    isLoading = true;
    const auto weak = WeakSelf(*this);
    const std::string unit = AdUnitId();
    // Each handler first names itself in the log.
    const auto logged = [](const char* name, auto handle) {
        // Runs only after the unit check and on a live ad, so raises for other units leave no log
        // line. The parameter pack lets one wrapper serve events with no, one or two further
        // arguments; `name` is kept as a bare pointer and must be a string literal.
        return [name, handle](MoPubRewardedAd& ad, const auto&... args) {
            Logger::LogFormat("MoPubRewardedAd.{0}", name);
            handle(ad, args...);
        };
    };
    AttachNamed(subscriptions_, MoPubManager::OnRewardedVideoLoadedEvent, unit, weak,
                logged("OnRewardedVideoLoadedEvent", [](MoPubRewardedAd& ad) { ad.OnAdLoaded(); }));
    AttachNamed(subscriptions_, MoPubManager::OnRewardedVideoFailedEvent, unit, weak,
                logged("OnRewardedVideoFailedEvent", [](MoPubRewardedAd& ad, const std::string& error) { ad.OnAdFailed(error); }));
    AttachNamed(subscriptions_, MoPubManager::OnRewardedVideoShownEvent, unit, weak,
                logged("OnRewardedVideoShownEvent", [](MoPubRewardedAd& ad) { ad.OnAdOpening(); }));
    AttachNamed(subscriptions_, MoPubManager::OnRewardedVideoClickedEvent, unit, weak,
                logged("OnRewardedVideoClickedEvent", [](MoPubRewardedAd& ad) { ad.OnAdClick(); }));
    AttachNamed(subscriptions_, MoPubManager::OnRewardedVideoFailedToPlayEvent, unit, weak,
                logged("OnRewardedVideoFailedToPlayEvent",
                       [](MoPubRewardedAd& ad, const std::string& error) { ad.OnAdShowFailed(error); }));
    // The string and the float that come with the reward are dropped; only the fact of it is
    // passed on.
    AttachNamed(subscriptions_, MoPubManager::OnRewardedVideoReceivedRewardEvent, unit, weak,
                logged("OnRewardedVideoReceivedRewardEvent",
                       [](MoPubRewardedAd& ad, const std::string&, float) { ad.OnAdRewarded(); }));
    AttachNamed(subscriptions_, MoPubManager::OnRewardedVideoClosedEvent, unit, weak,
                logged("OnRewardedVideoClosedEvent", [](MoPubRewardedAd& ad) { ad.OnAdClosed(); }));
    MoPub::RequestRewardedVideo(AdUnitId(), {}, "", 99999.0, 99999.0, "");
}

bool MoPubRewardedAd::Show() {
    if (isPlaying || isLoading) {
        Logger::LogFormat("MoPubRewardedAd.Show :: Can't show ad. isPlaying {0}, isLoading {1}", isPlaying, isLoading);
        Destroy();
        return false;
    }
    MoPub::ShowRewardedVideo(AdUnitId(), "");
    isLoaded = false;
    return true;
}

}  // namespace Tandry::Ads::Providers
