#pragma once

#include <memory>

#include "ads/BasicAd.h"
#include "ads/BasicProvider.h"

// The OpenRTB interstitial: each load sends one bid request to the bidder of
// Environment::OpenRTBUrl and then fails, whatever the bidder answered. The network sits in the
// waterfall to be measured on the bidder's side; it never fills.
namespace Tandry::Ads::Providers {

inline constexpr const char* kOpenRTBFailure = "OpenRTB test";

class OpenRTBInterstitialAd final : public BasicAd {
public:
    explicit OpenRTBInterstitialAd(const std::shared_ptr<IAdsProvider>& provider);

    // Never shows.
    bool Show() override { return false; }
    // Holds nothing of the network's to release.
    void Destroy() override {}

protected:
    // Sends the bid request off the main thread and returns at once; the load fails with
    // "OpenRTB test" when the exchange ends, however it ends. An answer that reads as a bid
    // answer is logged with its bids, any other with why it was refused.
    void LoadHandleException() override;

private:
    std::weak_ptr<OpenRTBInterstitialAd> WeakSelf();
};

class OpenRTBInterstitialAdsProvider final : public BasicProvider {
public:
    using BasicProvider::BasicProvider;

protected:
    std::shared_ptr<IAd> GetSupportedAd() override { return std::make_shared<OpenRTBInterstitialAd>(Self()); }
};

}  // namespace Tandry::Ads::Providers
