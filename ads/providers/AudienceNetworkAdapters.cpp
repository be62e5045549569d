/*
 * Runs Audience Network's full-screen and banner ads, each on a network object of its own, so
 * events are attached directly and need no shared route. One full-screen class serves both
 * interstitial and rewarded ads, with a flag choosing the network object and whether a close pays
 * a reward. Banners check their configuration in the constructor and report a refusal only when
 * loaded. Load failures of all of them first pass the rate-limit check, which can suspend the
 * provider, and then reach the common failure handler.
 */
#include "ads/providers/AudienceNetworkAdapters.h"

#include <exception>

#include "engine/GameObject.h"
#include "services/Logger.h"

namespace Tandry::Ads::Providers {

using Utils::Logger;

void CheckAudienceNetworkRateLimit(const BasicAd& ad, const std::string& error) {
    // The match is case-sensitive and may be anywhere in the text: "loaded too frequently"
    // suspends the provider, "Too Frequently" does not.
    if (error.find("too frequently") == std::string::npos) return;
    // The cast gives null both for a missing provider and for one that cannot be suspended; either
    // way nothing happens.
    if (auto* provider = dynamic_cast<SuspendableProvider*>(ad.GetProvider().get())) {
        provider->Suspend(kAudienceNetworkRateLimitMillis);
    }
}

AudienceNetworkFullScreenAd::AudienceNetworkFullScreenAd(std::string className, const std::shared_ptr<IAdsProvider>& provider,
                                                         engine::Ref<engine::GameObject> gameObject, bool rewardOnClose)
    : NetworkAd(std::move(className), provider), gameObject(gameObject), rewardOnClose_(rewardOnClose) {}

void AudienceNetworkFullScreenAd::LoadHandleException() {
    Trace(".Load");
    // A second call during a load must not replace the network object whose answer is still
    // awaited.
    if (isLoading) return;
    isLoading = true;
    if (rewardOnClose_) {
        ad = Networks::AudienceNetworkRewardedVideo::Create(AdUnitId());
    } else {
        ad = Networks::AudienceNetworkInterstitial::Create(AdUnitId());
    }
    // The scene object may be gone by now; the load then goes on without registering.
    if (engine::GameObject* owner = gameObject.get()) {
        ad->Register(*owner);
    }
    const auto weak = WeakSelf(*this);
    subscriptions_.Attach(ad, ad->DidClose, [weak] {
        HandToMainThread(weak, [](AudienceNetworkFullScreenAd& self) {
            // Set before the handlers run, because ReleaseNetworkObject disposes the network
            // object only when this is true, and the handlers may lead to a release.
            self.didClose = true;
            if (self.rewardOnClose_) self.OnAdRewarded();
            self.OnAdClosed();
        });
    });
    subscriptions_.Attach(ad, ad->DidFailWithError, [weak](const std::string& error) {
        HandToMainThread(weak, [error](AudienceNetworkFullScreenAd& self) { self.OnFailed(error); });
    });
    subscriptions_.Attach(ad, ad->DidLoad, [weak] {
        HandToMainThread(weak, [](AudienceNetworkFullScreenAd& self) { self.OnAdLoaded(); });
    });
    // The logged impression serves as the opening; Show() itself reports none.
    subscriptions_.Attach(ad, ad->WillLogImpression, [weak] {
        HandToMainThread(weak, [](AudienceNetworkFullScreenAd& self) { self.OnAdOpening(); });
    });
    subscriptions_.Attach(ad, ad->DidClick, [weak] {
        HandToMainThread(weak, [](AudienceNetworkFullScreenAd& self) { self.OnAdClick(); });
    });
    // A destroyed activity also ends the showing, but grants no reward and leaves didClose unset.
    // The check keeps an ad that has already been torn down from being closed again.
    subscriptions_.Attach(ad, ad->ActivityDestroyed, [weak] {
        HandToMainThread(weak, [](AudienceNetworkFullScreenAd& self) {
            if (!self.IsDestroyed()) self.OnAdClosed();
        });
    });
    ad->LoadAd();
}

void AudienceNetworkFullScreenAd::OnFailed(const std::string& error) {
    // Comes before the failure is reported, so that the provider is already suspended if the
    // failure starts a new search.
    CheckAudienceNetworkRateLimit(*this, error);
    OnAdFailed(error);
}

bool AudienceNetworkFullScreenAd::Show() {
    Logger::LogFormat("{0}.OnAdLoaded:BeforeShow", ClassName());
    if (isPlaying || isLoading || ad == nullptr) {
        return false;
    }
    // When the network refuses to show, isLoaded is left as it was.
    if (!ad->Show()) {
        return false;
    }
    isLoaded = false;
    Logger::LogFormat("{0}.OnAdLoaded:AfterShow", ClassName());
    return true;
}

// The result tells whether there was a network object at all, not whether it was disposed: an ad
// that was loaded but not closed gives true without Dispose().
bool AudienceNetworkFullScreenAd::ReleaseNetworkObject() {
    if (ad == nullptr) return false;
    if (didClose) ad->Dispose();
    return true;
}

AudienceNetworkBannerAd::AudienceNetworkBannerAd(const std::shared_ptr<IAdsProvider>& provider, int width, int height,
                                                 AdPosition position, engine::Ref<engine::GameObject> gameObject)
    : BannerAd("AudienceNetworkBannerAd", provider), position_(position) {
    // The position is tested before the size, so a banner with both wrong reports only the
    // position. A refusal leaves bannerView_ null, and the other methods test for that.
    if (position != AdPosition::Top && position != AdPosition::Bottom) {
        rejection_ = kPositionRejected;
        Logger::LogError(rejection_);
        return;
    }
    Logger::LogFormat("AudienceNetworkBannerAd.Initialize size: {0}/{1}", width, height);
    // For example, 320 by 90 passes, while 300 by 250 is refused for its width.
    if (width != 320 || (height != 50 && height != 90 && height != 250)) {
        rejection_ = kSizeRejected;
        Logger::LogError(rejection_);
        return;
    }
    using Size = Networks::AudienceNetworkAdSize;
    // The check above leaves only 50, 90 and 250, so the last branch can only mean 250.
    const Size size = height == 50 ? Size::BANNER_HEIGHT_50 : height == 90 ? Size::BANNER_HEIGHT_90 : Size::RECTANGLE_HEIGHT_250;
    bannerView_ = Networks::AudienceNetworkAdView::Create(AdUnitId(), size);
    if (engine::GameObject* owner = gameObject.get()) {
        bannerView_->Register(*owner);
    }
}

void AudienceNetworkBannerAd::LoadHandleException() {
    if (bannerView_ == nullptr) {
        // A refused configuration has no view to load: the load fails with the refusal, so that
        // the provider answers and its tier can complete.
        OnAdFailed(rejection_);
        return;
    }
    isLoading = true;
    const auto weak = WeakSelf(*this);
    subscriptions_.Attach(bannerView_, bannerView_->AdViewDidLoad, [weak] {
        HandToMainThread(weak, [](AudienceNetworkBannerAd& self) { self.OnAdLoaded(); });
    });
    subscriptions_.Attach(bannerView_, bannerView_->AdViewDidFailWithError, [weak](const std::string& error) {
        HandToMainThread(weak, [error](AudienceNetworkBannerAd& self) {
            // The same order as in the full-screen ads: suspend first, then report the failure.
            CheckAudienceNetworkRateLimit(self, error);
            self.OnAdFailed(error);
        });
    });
    subscriptions_.Attach(bannerView_, bannerView_->AdViewWillLogImpression, [weak] {
        HandToMainThread(weak, [](AudienceNetworkBannerAd& self) { self.OnAdOpening(); });
    });
    subscriptions_.Attach(bannerView_, bannerView_->AdViewDidClick, [weak] {
        HandToMainThread(weak, [](AudienceNetworkBannerAd& self) { self.OnAdClick(); });
    });
    bannerView_->LoadAd();
}

bool AudienceNetworkBannerAd::Show() {
    if (bannerView_ != nullptr) {
        // A view exists only for Top or Bottom, so anything other than Top is Bottom here.
        bannerView_->Show(position_ == AdPosition::Top ? Networks::AudienceNetworkAdPosition::TOP
                                                       : Networks::AudienceNetworkAdPosition::BOTTOM);
    }
    isShown_ = true;
    return true;
}

void AudienceNetworkBannerAd::DestroyBanner() {
    subscriptions_.DetachAll();
    // Only a view that was shown and is still valid is disposed; the listeners are detached in
    // every case.
    if (bannerView_ != nullptr && bannerView_->IsValid() && isShown_) {
        bannerView_->Dispose();
    }
}

}  // namespace Tandry::Ads::Providers
