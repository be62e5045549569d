#pragma once

#include "ads/AbstractAdsManager.h"

namespace Tandry::Ads {

// The strip shown on the level-won and level-start screens while they are open.
class BannerAdsManager final : public AbstractAdsManager {
public:
    BannerSettings settings;
    // The screen's size minus its safe area's, in pixels, read from the world's screen when the
    // providers are built; above 0 on either axis (a notch), no AdMob banner is built.
    float safeAreaWidthInset = 0;
    float safeAreaHeightInset = 0;

    void InitializeProviders() override;
    // The banner on screen, or null.
    AdPtr shownAd;

    // Reports the opportunity and shows a banner when one is ready.
    void TryShowBanner(int level);

    const ScenariosTree* GetScenariosTree() const override;

protected:
    std::string_view ManagerName() const override { return "BannerAdsManager"; }
    void BindToEvents() override;
    void UnbindEvents() override;
    AdPlacement GetSupportedPlacement() const override { return AdPlacement::banner; }
    ProviderPtr CreateProviderClass(const ProviderData& tag) override;
    void ShowAdSuccess(const AdPtr& ad) override;
    // Only disarms showing: a banner neither mutes the game nor reports its opening here.
    void OnAdOpen(const Providers::IAd& sender, const Providers::AdEventArgs& e) override;
    // Takes the banner off the screen (also on cb_DestroyBanner).
    void PostOnDestroy() override;

private:
    Subscription destroyBanner_;
    Subscription showBanner_;
};

}  // namespace Tandry::Ads
