#pragma once

#include <functional>

#include "services/FrameworkPlugins.h"

namespace Gemwick::Game::Common {
struct GameConfiguration;
}

namespace Tandry::Ads {

class InterstitialAdsManager;
class RewardedAdsManager;

// Whether a popup offers a rewarded video: not while a better-paying interstitial waits, not
// past the daily cap, and only with a video ready. Offers that pass the interstitial checks
// and the cap are reported as opportunities, whether or not a video is ready.
class RewardedOptionPolicy final : public IRewardedOptionSource {
public:
    RewardedOptionPolicy(InterstitialAdsManager& interstitial, RewardedAdsManager& rewarded,
                         std::function<const Gemwick::Game::Common::GameConfiguration*()> gameConfig);

    // The rewarded videos watched today; empty reads the framework root's game record.
    std::function<int()> dailyRewardedViews;

    bool ShouldShowRewardedOption(const RewardSource& rewardSource) const override;
    // The queued interstitial's eCPM; 0 when none is queued.
    float GetInterstitialCpm() const;
    // Whether the queued rewarded video comes from a network allowed to displace an interstitial.
    bool CanRewardedProviderOverrideInterstitial() const;

private:
    InterstitialAdsManager& interstitial_;
    RewardedAdsManager& rewarded_;
    std::function<const Gemwick::Game::Common::GameConfiguration*()> gameConfig_;
};

}  // namespace Tandry::Ads
