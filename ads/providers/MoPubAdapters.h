#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "ads/BasicAd.h"
#include "ads/providers/NetworkAd.h"
#include "ads/BasicProvider.h"
#include "ads/providers/NetworkSubscriptions.h"

// MoPub's interstitial and rewarded formats. The network's callbacks are class-wide: every
// attached ad of a format reacts to every callback of that format, whichever ad unit it names.
namespace Tandry::Ads::Providers {

// Starts the MoPub SDK once per run, with the ad unit of the first provider built.
class MoPubInitializer {
public:
    MoPubInitializer() = delete;

    static void Initialize(const std::string& adUnitId);
    static bool initialized() { return initialized_.load(); }
    static void ResetForTests() { initialized_.store(false); }

private:
    static inline std::atomic<bool> initialized_{false};
};

class MoPubInterstitialAd final : public NetworkAd {
public:
    explicit MoPubInterstitialAd(const std::shared_ptr<IAdsProvider>& provider);

    // Refused while playing or loading, the ad destroys itself.
    bool Show() override;

protected:
    void LoadHandleException() override;

};

// A video the network fails to play is torn down without a close.
class MoPubRewardedAd final : public NetworkAd {
public:
    explicit MoPubRewardedAd(const std::shared_ptr<IAdsProvider>& provider);

    bool Show() override;

protected:
    void LoadHandleException() override;

};

// Built, it starts the SDK unless a MoPub provider already did, then loads the network's
// interstitial plug-ins for its ad unit.
class MoPubInterstitialAdsProvider final : public BasicProvider {
public:
    explicit MoPubInterstitialAdsProvider(const ProviderData& data);

protected:
    std::shared_ptr<IAd> GetSupportedAd() override { return std::make_shared<MoPubInterstitialAd>(Self()); }
};

class MoPubRewardedAdsProvider final : public BasicProvider {
public:
    explicit MoPubRewardedAdsProvider(const ProviderData& data);

protected:
    std::shared_ptr<IAd> GetSupportedAd() override { return std::make_shared<MoPubRewardedAd>(Self()); }
};

}  // namespace Tandry::Ads::Providers
