#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ads/BasicAd.h"
#include "ads/providers/NetworkAd.h"
#include "ads/BasicProvider.h"
#include "ads/networks/NetworkEvent.h"
#include "ads/providers/NetworkSubscriptions.h"
#include "engine/Component.h"

// The receiver of the AppLovin network's event texts, on the scene object that the network was
// told to send them to. It turns each text into at most one class-wide event, which every
// subscribed AppLovin ad hears.
class AppLovinEventDispatcher final : public engine::Component {
public:
    using Event = Tandry::Ads::Networks::NetworkEvent<>;

    static inline Event BannerLoadFailure;
    static inline Event BannerDisplayed;
    static inline Event BannerOpenedFullScreen;
    static inline Event BannerClosedFullScreen;
    static inline Event LoadInterstitialFailure;
    static inline Event LoadInterstitialSuccess;
    static inline Event OpenInterstitial;
    static inline Event ClosedInterstitial;
    static inline Event RewardApproved;
    static inline Event RewardClosedEarly;
    static inline Event LoadRewardedFailure;
    static inline Event LoadRewardedSuccess;
    static inline Event OpenRewarded;
    static inline Event ClosedRewarded;
    static inline Event ClickedAd;

    // Called by the network with the text naming an event, on the network's thread.
    static void onAppLovinEventReceived(std::string_view ev);

    // Every listener of every event dropped, for tests.
    static void ClearForTests();

protected:
    void Awake() override;
    void OnDestroy() override;
};

namespace Tandry::Ads::Providers {

inline constexpr const char* kAppLovinNoErrorText = "AppLovin does not support error message";

class AppLovinInterstitialAd final : public NetworkAd {
public:
    explicit AppLovinInterstitialAd(const std::shared_ptr<IAdsProvider>& provider);

    // Refused while playing or loading, the ad destroys itself.
    bool Show() override;

protected:
    void LoadHandleException() override;

private:
    void OnOpened();

};

class AppLovinRewardedAd final : public NetworkAd {
public:
    explicit AppLovinRewardedAd(const std::shared_ptr<IAdsProvider>& provider);

    bool Show() override;

protected:
    void LoadHandleException() override;

private:
    void OnOpened();

    bool giveReward = false;
};

class AppLovinInterstitialAdsProvider final : public BasicProvider {
public:
    using BasicProvider::BasicProvider;

protected:
    std::shared_ptr<IAd> GetSupportedAd() override { return std::make_shared<AppLovinInterstitialAd>(Self()); }
};

class AppLovinRewardedAdsProvider final : public BasicProvider {
public:
    using BasicProvider::BasicProvider;

protected:
    std::shared_ptr<IAd> GetSupportedAd() override { return std::make_shared<AppLovinRewardedAd>(Self()); }
};

}  // namespace Tandry::Ads::Providers
