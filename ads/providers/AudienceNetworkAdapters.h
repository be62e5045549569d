#pragma once

#include <memory>
#include <string>

#include "ads/AdEnums.h"
#include "ads/BasicAd.h"
#include "ads/providers/NetworkAd.h"
#include "ads/SuspendableProvider.h"
#include "ads/networks/AudienceNetworkSdk.h"
#include "ads/providers/NetworkSubscriptions.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

// Audience Network's interstitial, rewarded and banner formats. Its providers can be suspended:
// a load failure whose text says the network was asked "too frequently" takes the provider out
// of the searches for three minutes.
namespace Tandry::Ads::Providers {

// Three minutes in milliseconds: 3 * 60 * 1000 = 180000.
inline constexpr int kAudienceNetworkRateLimitMillis = 180000;

// The interstitial and rewarded ads: one network object per load, registered with the manager's
// scene object and disposed after the network closed it.
class AudienceNetworkFullScreenAd : public NetworkAd {
public:
    bool Show() override;
    const std::shared_ptr<Networks::AudienceNetworkFullScreenAd>& networkAd() const { return ad; }

protected:
    // Protected, so that an ad is made only through a derived class, which settles the class name
    // and whether a close earns the reward.
    AudienceNetworkFullScreenAd(std::string className, const std::shared_ptr<IAdsProvider>& provider,
                                engine::Ref<engine::GameObject> gameObject, bool rewardOnClose);

    void LoadHandleException() override;
    // Only an ad the network closed is released; one never shown is left to the network.
    bool ReleaseNetworkObject() override;

    // A listener attached through the owner form of NetworkSubscriptions::Attach holds its own
    // share of this object, so resetting the pointer alone does not free the object before the
    // detach.
    std::shared_ptr<Networks::AudienceNetworkFullScreenAd> ad;
    engine::Ref<engine::GameObject> gameObject;
    bool didClose = false;

private:
    void OnFailed(const std::string& error);

    const bool rewardOnClose_;
};

class AudienceNetworkInterstitialAd final : public AudienceNetworkFullScreenAd {
public:
    AudienceNetworkInterstitialAd(const std::shared_ptr<IAdsProvider>& provider, engine::Ref<engine::GameObject> gameObject)
        : AudienceNetworkFullScreenAd("AudienceNetworkInterstitialAd", provider, gameObject, false) {}
};

// Every completed close grants the reward.
class AudienceNetwrokRewardedAd final : public AudienceNetworkFullScreenAd {
public:
    AudienceNetwrokRewardedAd(const std::shared_ptr<IAdsProvider>& provider, engine::Ref<engine::GameObject> gameObject)
        : AudienceNetworkFullScreenAd("AudienceNetwrokRewardedAd", provider, gameObject, true) {}
};

class AudienceNetworkBannerAd final : public BannerAd {
public:
    static constexpr const char* kPositionRejected = "AudienceNetwork Banners can only be positioned at the Bottom or Top";
    static constexpr const char* kSizeRejected = "AudienceNetwork Banners can only be of width 320 and height of 50/90/250";

    // Width and height have no fields in this class, so whatever depends on them has to be settled
    // during construction; only the position is kept for later.
    AudienceNetworkBannerAd(const std::shared_ptr<IAdsProvider>& provider, int width, int height, AdPosition position,
                            engine::Ref<engine::GameObject> gameObject);

    bool Show() override;
    // Why the banner's configuration was refused; empty when it was not.
    const std::string& rejection() const { return rejection_; }
    const std::shared_ptr<Networks::AudienceNetworkAdView>& bannerView() const { return bannerView_; }
    std::size_t attachedCallbacks() const { return subscriptions_.size(); }

protected:
    void LoadHandleException() override;
    // The banner supplies only this step and leaves Destroy to its base, whereas the full-screen
    // ads override Destroy itself.
    void DestroyBanner() override;

private:
    const AdPosition position_;
    std::string rejection_;
    std::shared_ptr<Networks::AudienceNetworkAdView> bannerView_;
    bool isShown_ = false;
    NetworkSubscriptions subscriptions_;
};

class AudienceNetworkInterstitialAdsProvider final : public SuspendableProvider {
public:
    AudienceNetworkInterstitialAdsProvider(const ProviderData& data, engine::GameObject* gameObject,
                                           OneShotTimerFactory timers = {})
        : SuspendableProvider(data, std::move(timers)), gameObject(gameObject) {}

    const engine::Ref<engine::GameObject> gameObject;

protected:
    // Allocated with make_shared because an ad hands out weak references to itself through
    // shared_from_this, which needs a shared_ptr owner.
    std::shared_ptr<IAd> GetSupportedAd() override {
        return std::make_shared<AudienceNetworkInterstitialAd>(Self(), gameObject);
    }
};

class AudienceNetwrokRewardedAdsProvider final : public SuspendableProvider {
public:
    AudienceNetwrokRewardedAdsProvider(const ProviderData& data, engine::GameObject* gameObject,
                                       OneShotTimerFactory timers = {})
        : SuspendableProvider(data, std::move(timers)), gameObject(gameObject) {}

    const engine::Ref<engine::GameObject> gameObject;

protected:
    std::shared_ptr<IAd> GetSupportedAd() override { return std::make_shared<AudienceNetwrokRewardedAd>(Self(), gameObject); }
};

class AudienceNetworBannerAdsProvider final : public SuspendableProvider {
public:
    AudienceNetworBannerAdsProvider(const ProviderData& data, int width, int height, AdPosition position,
                                    engine::GameObject* gameObject, OneShotTimerFactory timers = {})
        : SuspendableProvider(data, std::move(timers)), width(width), height(height), position(position), gameObject(gameObject) {}

    // Size and position are stored as given, with no check here; an ad built from them reports a
    // refusal through its own rejection().
    const int width;
    const int height;
    const AdPosition position;
    const engine::Ref<engine::GameObject> gameObject;

protected:
    std::shared_ptr<IAd> GetSupportedAd() override {
        return std::make_shared<AudienceNetworkBannerAd>(Self(), width, height, position, gameObject);
    }
};

// The rate-limit rule: suspends the ad's provider when the text says "too frequently".
void CheckAudienceNetworkRateLimit(const BasicAd& ad, const std::string& error);

}  // namespace Tandry::Ads::Providers
