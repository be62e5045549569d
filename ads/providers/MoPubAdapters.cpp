/*
 * Runs interstitial and rewarded ads over MoPub's static API. Building a provider starts the SDK
 * if needed and loads the plug-ins for its ad unit; the ads it creates later rely on that. A load
 * attaches listeners to the manager's events and then sends the request, and the answers return
 * through the main thread as BasicAd reports. Show consults only the ad's own flags, and Destroy
 * detaches the listeners.
 */
#include "ads/providers/MoPubAdapters.h"

#include "ads/networks/MoPubSdk.h"
#include "services/Logger.h"

namespace Tandry::Ads::Providers {

using Networks::MoPub;
using Networks::MoPubManager;
using Utils::Logger;

namespace {

// Gives an empty id when the ad has no provider, so callers need no null check of their own.
std::string AdUnitOf(const BasicAd& ad) {
    const auto provider = ad.GetProvider();
    return provider ? provider->AdUnitId() : std::string{};
}

}  // namespace

void MoPubInitializer::Initialize(const std::string& adUnitId) {
    // The exchange sets the flag and reads its old value in one step, so only one of several
    // simultaneous callers goes on. With units A and then B, the SDK starts with A, and the call
    // for B returns here.
    if (initialized_.exchange(true)) return;
    Logger::Log("MoPubInitializer.Initialize ");
    MoPub::InitializeSdk(adUnitId);
}

MoPubInterstitialAdsProvider::MoPubInterstitialAdsProvider(const ProviderData& data) : BasicProvider(data) {
    // adUnitId is the inherited field, already filled by the base constructor. The SDK start has
    // to come before the plug-in call below.
    MoPubInitializer::Initialize(adUnitId);
    MoPub::LoadInterstitialPluginsForAdUnits({adUnitId});
}

MoPubRewardedAdsProvider::MoPubRewardedAdsProvider(const ProviderData& data) : BasicProvider(data) {
    MoPubInitializer::Initialize(adUnitId);
    MoPub::LoadRewardedVideoPluginsForAdUnits({adUnitId});
}

MoPubInterstitialAd::MoPubInterstitialAd(const std::shared_ptr<IAdsProvider>& provider)
    : BasicAd("MoPubInterstitialAd", provider) {}

void MoPubInterstitialAd::LoadHandleException() {
    Logger::Log("MoPubInterstitialAd.Load");
    // Set ahead of the request, since an answer on the main thread is handled immediately and must
    // find the ad already loading.
    isLoading = true;
    Logger::Log("MoPubInterstitialAd.Load 1");
    const auto weak = WeakSelf(*this);
    subscriptions_.Attach(MoPubManager::OnInterstitialLoadedEvent, [weak](const std::string&) {
        HandToMainThread(weak, [](MoPubInterstitialAd& ad) { ad.OnAdLoaded(); });
    });
    // The handler captures a copy of the error text, because it may run a frame later, when the
    // referenced string may be gone.
    subscriptions_.Attach(MoPubManager::OnInterstitialFailedEvent, [weak](const std::string&, const std::string& error) {
        HandToMainThread(weak, [error](MoPubInterstitialAd& ad) { ad.OnAdFailed(error); });
    });
    subscriptions_.Attach(MoPubManager::OnInterstitialDismissedEvent, [weak](const std::string&) {
        HandToMainThread(weak, [](MoPubInterstitialAd& ad) { ad.OnAdClosed(); });
    });
    subscriptions_.Attach(MoPubManager::OnInterstitialShownEvent, [weak](const std::string&) {
        HandToMainThread(weak, [](MoPubInterstitialAd& ad) { ad.OnAdOpening(); });
    });
    subscriptions_.Attach(MoPubManager::OnInterstitialClickedEvent, [weak](const std::string&) {
        HandToMainThread(weak, [](MoPubInterstitialAd& ad) { ad.OnAdClick(); });
    });
    Logger::Log("MoPubInterstitialAd.Load 3");
    // Requested only after all five listeners are attached, so that even an immediate answer is
    // heard.
    MoPub::RequestInterstitialAd(AdUnitOf(*this), "");
    Logger::Log("MoPubInterstitialAd.Load 5");
    Logger::Log("MoPubInterstitialAd.Load 6");
}

bool MoPubInterstitialAd::Show() {
    if (isPlaying || isLoading) {
        // Logged before Destroy, which resets both flags; afterwards the line would show false for
        // each.
        Logger::LogFormat("MoPubInterstitialAd.Show :: Can't show ad. isPlaying {0}, isLoading {1}", isPlaying, isLoading);
        Destroy();
        return false;
    }
    MoPub::ShowInterstitialAd(AdUnitOf(*this));
    isLoaded = false;
    return true;
}

void MoPubInterstitialAd::Destroy() {
    // Only the first teardown passes; later calls find the ad already marked and return.
    if (!BeginDestroy()) return;
    Logger::Log("MoPubInterstitialAd.Destroy");
    isPlaying = false;
    isLoading = false;
    Logger::Log("MoPubInterstitialAd.Destroy 1");
    Logger::Log("MoPubInterstitialAd.Destroy 4");
    // Removes this ad's listeners only; other ads on the same shared events keep theirs.
    subscriptions_.DetachAll();
    Logger::Log("MoPubInterstitialAd.Destroy 5");
    Logger::Log("MoPubInterstitialAd.Destroy 7");
}

MoPubRewardedAd::MoPubRewardedAd(const std::shared_ptr<IAdsProvider>& provider) : BasicAd("MoPubRewardedAd", provider) {}

// Follows the interstitial's order of flag, listeners, request, with two more events: the reward
// and the failure to play. Each listener logs on the thread that raised the event, before the
// hand-over, so the log shows arrival even if the ad is gone by the time its handler would run.
void MoPubRewardedAd::LoadHandleException() {
    Logger::Log("MoPubRewardedAd.Load");
    isLoading = true;
    Logger::Log("MoPubRewardedAd.Load 1");
    const auto weak = WeakSelf(*this);
    subscriptions_.Attach(MoPubManager::OnRewardedVideoLoadedEvent, [weak](const std::string&) {
        Logger::Log("MoPubRewardedAd.OnRewardedVideoLoadedEvent");
        HandToMainThread(weak, [](MoPubRewardedAd& ad) { ad.OnAdLoaded(); });
    });
    subscriptions_.Attach(MoPubManager::OnRewardedVideoFailedEvent, [weak](const std::string&, const std::string& error) {
        Logger::Log("MoPubRewardedAd.OnRewardedVideoFailedEvent");
        HandToMainThread(weak, [error](MoPubRewardedAd& ad) { ad.OnAdFailed(error); });
    });
    subscriptions_.Attach(MoPubManager::OnRewardedVideoShownEvent, [weak](const std::string&) {
        Logger::Log("MoPubRewardedAd.OnRewardedVideoShownEvent");
        HandToMainThread(weak, [](MoPubRewardedAd& ad) { ad.OnAdOpening(); });
    });
    subscriptions_.Attach(MoPubManager::OnRewardedVideoClickedEvent, [weak](const std::string&) {
        Logger::Log("MoPubRewardedAd.OnRewardedVideoClickedEvent");
        HandToMainThread(weak, [](MoPubRewardedAd& ad) { ad.OnAdClick(); });
    });
    // Goes straight to Destroy instead of OnAdFailed, and the error text is dropped.
    // HandToMainThread holds a shared_ptr during the call, so the ad survives its own teardown
    // even if its last other owner lets go meanwhile.
    subscriptions_.Attach(MoPubManager::OnRewardedVideoFailedToPlayEvent, [weak](const std::string&, const std::string&) {
        Logger::Log("MoPubRewardedAd.OnRewardedVideoFailedToPlayEvent");
        HandToMainThread(weak, [](MoPubRewardedAd& ad) { ad.Destroy(); });
    });
    // The reward has its own event and does not depend on the close; the event's three arguments
    // are not passed on.
    subscriptions_.Attach(MoPubManager::OnRewardedVideoReceivedRewardEvent, [weak](const std::string&, const std::string&, float) {
        Logger::Log("MoPubRewardedAd.OnRewardedVideoReceivedRewardEvent");
        HandToMainThread(weak, [](MoPubRewardedAd& ad) { ad.OnAdRewarded(); });
    });
    subscriptions_.Attach(MoPubManager::OnRewardedVideoClosedEvent, [weak](const std::string&) {
        Logger::Log("MoPubRewardedAd.OnRewardedVideoClosedEvent");
        HandToMainThread(weak, [](MoPubRewardedAd& ad) { ad.OnAdClosed(); });
    });
    Logger::Log("MoPubRewardedAd.Load 3");
    MoPub::RequestRewardedVideo(AdUnitOf(*this), {}, "", 99999.0, 99999.0, "");
    Logger::Log("MoPubRewardedAd.Load 5");
    Logger::Log("MoPubRewardedAd.Load 6");
}

bool MoPubRewardedAd::Show() {
    // A refused show ends the ad: Destroy detaches its listeners, so a load still under way can no
    // longer report to it through a new event.
    if (isPlaying || isLoading) {
        Logger::LogFormat("MoPubRewardedAd.Show :: Can't show ad. isPlaying {0}, isLoading {1}", isPlaying, isLoading);
        Destroy();
        return false;
    }
    MoPub::ShowRewardedVideo(AdUnitOf(*this), "");
    isLoaded = false;
    return true;
}

void MoPubRewardedAd::Destroy() {
    if (!BeginDestroy()) return;
    Logger::Log("MoPubRewardedAd.Destroy");
    isPlaying = false;
    isLoading = false;
    Logger::Log("MoPubRewardedAd.Destroy 1");
    Logger::Log("MoPubRewardedAd.Destroy 4");
    // Handlers queued before this point can still run while the ad object lives, since they hold a
    // weak reference to it, not a subscription.
    subscriptions_.DetachAll();
    Logger::Log("MoPubRewardedAd.Destroy 5");
    Logger::Log("MoPubRewardedAd.Destroy 7");
}

}  // namespace Tandry::Ads::Providers
