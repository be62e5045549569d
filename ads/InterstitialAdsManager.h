#pragma once

#include "ads/AbstractAdsManager.h"
#include "ads/InterstitialPolicy.h"

namespace Tandry::Ads {

// The full-screen ad between a level and the next screen. Every level exit (cb_ExitLevel)
// leads to exactly one cb_DoLevelTransition: at once when no ad shows, else after the shown
// ad has closed and its close was handled.
class InterstitialAdsManager final : public AbstractAdsManager {
public:
    // Whether a level exit offers the ad.
    InterstitialPolicy policy;

    void SetPauseAds(bool pause) override { policy.PauseAds = pause; }
    // Re-arms searching for the level and keeps its record.
    void LevelStarted(const EventData_Level& ev);
    // The player leaves a level: offers the ad.
    void LevelEnded(const EventData_Level& ev);

    const ScenariosTree* GetScenariosTree() const override;

protected:
    std::string_view ManagerName() const override { return "InterstitialAdsManager"; }
    void BindToEvents() override;
    void UnbindEvents() override;
    AdPlacement GetSupportedPlacement() const override { return AdPlacement::interstitial; }
    ProviderPtr CreateProviderClass(const ProviderData& tag) override;
    void ShowAdSuccess(const AdPtr& ad) override;
    void ShowAdFailure(const AdPtr& ad, bool logError) override;
    void OnAdClose(const Providers::IAd& sender, const Providers::AdEventArgs& e) override;

private:
    Subscription levelStarted_;
    Subscription exitLevel_;
};

}  // namespace Tandry::Ads
