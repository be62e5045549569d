#pragma once

#include <optional>
#include <vector>

#include "ads/AbstractAdsManager.h"
#include "services/RewardSource.h"

namespace Tandry::Ads {

class InterstitialAdsManager;

// The video a player asks for; the network's grant comes back to the game as cb_RewardedGiven
// with the reward source of the request, before the close of the ad is handled.
//
// Videos stay on offer for the whole session: the close of a shown video re-arms the manager
// whatever its queue holds and, with the queue empty, searches again; a pass that found nothing
// is tried again after a back-off (`retryFirstSeconds`, doubled after each empty pass up to
// `retryMaxSeconds`), and an offer prepared with nothing loaded searches at once unless a
// back-off is running.
class RewardedAdsManager final : public AbstractAdsManager {
public:
    // The interstitial manager whose queued ad a rewarded view holds off for a few offers.
    InterstitialAdsManager* interstitial = nullptr;
    // Offers still to refuse while an interstitial is queued; not stored.
    int cooldown = 0;
    float retryFirstSeconds = 10.0f;
    float retryMaxSeconds = 160.0f;

    // True from the moment a rewarded ad is queued until a rewarded ad opens.
    bool IsRewardedAdLoaded() const { return isRewardedAdLoaded; }
    // Shows the head of the queue for `rewardSource`; a failed show reports a start error and
    // changes nothing else.
    void ShowAdWithReward(std::optional<RewardSource> rewardSource, const EventData_Level& level);
    // The cooldown, counted down by this read.
    int GetCooldown();
    // After a view for a source that weighs interstitials while one is queued: the next three
    // offers for such sources are refused.
    void CheckForInterstitialCooldown(const RewardSource& rewardSource);
    void LevelStarted(const EventData_Level& ev);
    // The level map opened: no level is being played.
    void MapLoad();
    // A popup prepares a rewarded offer with nothing loaded: searches unless a pass runs or a
    // back-off waits.
    void SearchIfIdle();

    const ScenariosTree* GetScenariosTree() const override;

protected:
    std::string_view ManagerName() const override { return "RewardedAdsManager"; }
    void BindToEvents() override;
    void UnbindEvents() override;
    AdPlacement GetSupportedPlacement() const override { return AdPlacement::rewarded; }
    ProviderPtr CreateProviderClass(const ProviderData& tag) override;
    void ShowAdSuccess(const AdPtr& ad) override;
    void BindToAdEventsExtra(Providers::IAd& ad) override;
    void UnbindToAdEventsExtra(Providers::IAd& ad) override;
    void OnAdOpenExtra() override { isRewardedAdLoaded = false; }
    void OnAdClose(const Providers::IAd& sender, const Providers::AdEventArgs& e) override;
    void ShowAdFailure(const AdPtr& ad, bool logError) override;
    void OnSearchFoundNothing() override;
    void PostAdLoad() override {
        retrySeconds_ = 0;
        retryAt_ = -1;
    }
    void Update() override;

private:
    struct RewardWatch {
        const Providers::IAd* ad;
        Subscription token;
    };

    void RewardedCallback(const Providers::IAd& sender, const Providers::AdEventArgs& e);

    // Re-arms showing and searches again when nothing is queued.
    void Rearm();
    void SearchAgain();

    bool isRewardedAdLoaded = false;
    // The back-off of the last empty pass (0: none), and when the next pass starts.
    float retrySeconds_ = 0;
    float retryAt_ = -1;
    std::vector<RewardWatch> rewardWatches_;
    Subscription buttonClick_;
    Subscription levelStarted_;
    Subscription mapPageView_;
};

}  // namespace Tandry::Ads
