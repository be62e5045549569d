/*
 * Turns a provider request into ads that load, show and go away through the simulated SDK. The
 * factory makes a provider for a tag, the provider makes a banner or a full-screen ad according to
 * its format, and the ad gives the SDK its creative together with callbacks. Each callback goes
 * through HandOver, so the ad's own event methods run on the main thread, whichever thread the SDK
 * answers on. The providers and ads of one factory share its SDK.
 */
#include "tests/ads/SimNetwork.h"

#include "services/Logger.h"
#include "ads/providers/NetworkSubscriptions.h"

namespace Tandry::Ads::Sim {

using Providers::BasicAd;
using Utils::Logger;

namespace {

// Runs `notify` on the ad on the main thread, if the ad is still there by then.
template <class Ad, class Notify>
std::function<void()> HandOver(const Providers::AdOnMainThread<Ad>& ad, Notify notify) {
    // Handle and action are captured by value, since the callback may run long after the method
    // that made it has returned.
    return [ad, notify = std::move(notify)] { Providers::HandToMainThread(ad, notify); };
}

}  // namespace

SimProvider::SimProvider(const ProviderData& tag, AdPlacement format, std::shared_ptr<SimAdSdk> sdk)
    : SuspendableProvider(tag), format_(format), sdk_(std::move(sdk)) {}

std::shared_ptr<Providers::IAd> SimProvider::GetSupportedAd() {
    SimCreative creative{format_, adProvider, placement, adUnitId};
    if (format_ == AdPlacement::banner) {
        return std::make_shared<SimBannerAd>(Self(), std::move(creative), sdk_);
    }
    return std::make_shared<SimFullScreenAd>(Self(), std::move(creative), sdk_);
}

SimFullScreenAd::SimFullScreenAd(const std::shared_ptr<Providers::IAdsProvider>& provider, SimCreative creative,
                                 std::shared_ptr<SimAdSdk> sdk)
    : BasicAd("SimFullScreenAd", provider), creative_(std::move(creative)), sdk_(std::move(sdk)) {}

void SimFullScreenAd::LoadHandleException() {
    Logger::Log("SimFullScreenAd.Load");
    // Show refuses while this is set, so it goes up before the SDK is asked.
    isLoading = true;
    const auto self = Providers::WeakSelf(*this);
    sdk_->Load(creative_, [self](bool filled, const std::string& error) {
        // The error text is copied into the inner action, because the reference may not outlive
        // the SDK's call while the action runs later. The call at the end runs the wrapper at
        // once, and that hands the action over.
        HandOver(self, [filled, error](SimFullScreenAd& ad) {
            if (filled) {
                ad.OnAdLoaded();
            } else {
                ad.OnAdFailed(error);
            }
        })();
    });
}

bool SimFullScreenAd::Show() {
    if (isPlaying || isLoading || isDestroyed || !isLoaded) {
        return false;
    }
    const auto self = Providers::WeakSelf(*this);
    SimShowEvents events;
    events.opened = HandOver(self, [](SimFullScreenAd& ad) { ad.OnAdOpening(); });
    events.clicked = HandOver(self, [](SimFullScreenAd& ad) { ad.OnAdClick(); });
    // For an interstitial the reward callback stays empty, so whoever plays the events has to test
    // it before calling.
    if (creative_.format == AdPlacement::rewarded) {
        events.rewarded = HandOver(self, [](SimFullScreenAd& ad) { ad.OnAdRewarded(); });
    }
    events.closed = HandOver(self, [](SimFullScreenAd& ad) { ad.OnAdClosed(); });
    // A show id of 0 stands for an ad that was not shown and becomes a refused show.
    return sdk_->Show(creative_, std::move(events)) != 0;
}

void SimFullScreenAd::Destroy() {
    if (!BeginDestroy()) {
        return;
    }
    Logger::Log("SimFullScreenAd.Destroy");
    isLoaded = false;
    isLoading = false;
    sdk_->Release(creative_);
}

SimBannerAd::SimBannerAd(const std::shared_ptr<Providers::IAdsProvider>& provider, SimCreative creative,
                         std::shared_ptr<SimAdSdk> sdk)
    : BannerAd("SimBannerAd", provider), creative_(std::move(creative)), sdk_(std::move(sdk)) {}

void SimBannerAd::LoadHandleException() {
    Logger::Log("SimBannerAd.Load");
    isLoading = true;
    const auto self = Providers::WeakSelf(*this);
    sdk_->Load(creative_, [self](bool filled, const std::string& error) {
        HandOver(self, [filled, error](SimBannerAd& ad) {
            if (filled) {
                ad.OnAdLoaded();
            } else {
                ad.OnAdFailed(error);
            }
        })();
    });
}

bool SimBannerAd::Show() {
    const auto self = Providers::WeakSelf(*this);
    SimShowEvents events;
    // Just the click is wired: the opening is reported directly below, and a banner leaves the
    // screen through DestroyBanner, not through a close event.
    events.clicked = HandOver(self, [](SimBannerAd& ad) { ad.OnAdClick(); });
    // Kept for DestroyBanner, which needs the id to take the banner off the screen.
    showId_ = sdk_->Show(creative_, std::move(events));
    // A banner opens from within its show.
    OnAdOpening();
    return true;
}

void SimBannerAd::DestroyBanner() {
    // Reached twice for a shown banner: the second call finds nothing on screen.
    if (showId_ != 0) {
        // The id is set to 0 before Remove runs, so even a call made from within Remove would find
        // nothing more to take down.
        sdk_->Remove(std::exchange(showId_, 0));
    }
    // With both flags down there is no load to give back. They are cleared before the release, so
    // a repeated call ends here.
    if (!isLoaded && !isLoading) {
        return;
    }
    isLoaded = false;
    isLoading = false;
    sdk_->Release(creative_);
}

std::shared_ptr<Providers::IAdsProvider> SimAdNetworks::CreateProvider(const ProviderRequest& request) {
    // The caller has to expect null: without a tag there is nothing to build a provider from.
    if (request.tag == nullptr) {
        return nullptr;
    }
    return std::make_shared<SimProvider>(*request.tag, request.placement, sdk_);
}

}  // namespace Tandry::Ads::Sim
