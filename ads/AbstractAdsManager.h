#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdContract.h"
#include "ads/AdEnums.h"
#include "ads/AdNetworks.h"
#include "ads/AdsQueue.h"
#include "engine/Component.h"
#include "services/AdUnits.h"
#include "services/AnalyticsEventArgs.h"
#include "services/EventData.h"
#include "services/FrameworkPlugins.h"
#include "services/Hook.h"
#include "services/Logger.h"

namespace Tandry::Ads {

// The waterfall behind the three ad managers. A manager builds its tiers of providers from the
// scenario tree of its placement, searches them one tier after another until a tier gives at
// least one ad, keeps the ready ads in a queue, shows the head on request and reports every
// step of an ad's life to analytics. All of it runs on the main thread; the providers and ads
// deliver their answers there (BasicAd).
//
// A provider that has not answered a load after `loadTimeoutSeconds` counts as failed for the
// pass, so that a network that never answers cannot hold its placement; its late answer is
// destroyed and counts toward no pass. Likewise an ad the network was asked to show that reports
// a show failure, or has not opened `openTimeoutSeconds` after the show, is dropped as a failed
// show (ShowAdFailure), so that nothing waits for an ad that never comes.
class AbstractAdsManager : public engine::Component, public IAdsManager {
public:
    using ProviderPtr = std::shared_ptr<Providers::IAdsProvider>;
    using AdPtr = std::shared_ptr<Providers::IAd>;

    ~AbstractAdsManager() override;

    // Set before the start-up drives the manager.
    IAdNetworks* networks = nullptr;
    IAdSound* sound = nullptr;
    // Search again as soon as the queue is empty after an ad closed.
    bool eager = false;
    float loadTimeoutSeconds = 30.0f;
    float openTimeoutSeconds = 5.0f;
    // Where the scenario trees come from; empty reads the framework root's game record.
    std::function<const AdUnits*()> adUnitsSource;

    // Tier k (from 1) is element k - 1.
    std::vector<std::vector<ProviderPtr>> tiersList;
    AdsQueue adsQueue;
    int providerRequestsCount = 0;
    int providerRequestResultsCount = 0;
    // The tier last searched, from 1; 0 starts at the first.
    int lastRequestedTier = 0;
    bool muteGameOnShowAd = false;
    float goalPercentage = 0;
    bool canPlayAd = true;
    bool isSearching = false;
    std::vector<float> searchGoalTriggers;
    // The triggers not yet used in this level, smallest first.
    std::vector<float> searchEventsToTrigger;
    EventData_Level levelData;

    // Listens to the level progress and to the manager's own game events.
    void Initialize() override;
    // Builds the tiers from the placement's scenario tree.
    void InitializeProviders() override;
    void InitializeSearching(bool initializeTriggers) override;
    // Starts a waterfall pass unless one is running.
    void SearchForAds() override;
    void ShowAd();
    bool CanShowAd() const { return canPlayAd && adsQueue.Size() > 0; }
    // The head's eCPM; 0 when nothing is queued.
    float CurrentCpmValue() const;
    // The head's network; none when nothing is queued.
    std::optional<std::string> GetLoadedProviderName() const;
    void OnGoalProgress(float percentage);

    // The placement's scenario tree, or null.
    virtual const ScenariosTree* GetScenariosTree() const = 0;

    // The analytics bag of a provider's report, with the manager's level record.
    Analytics::AnalyticsEventArgs ProviderArgs(const Providers::IAdsProvider* provider) const;

protected:
    AbstractAdsManager() = default;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // The class name that starts every log line.
    virtual std::string_view ManagerName() const = 0;
    virtual void PostOnDestroy() {}
    virtual void UnbindEvents() = 0;
    virtual void BindToEvents() = 0;
    virtual AdPlacement GetSupportedPlacement() const = 0;
    // The provider of a supported adType, else null.
    virtual ProviderPtr CreateProviderClass(const ProviderData& tag) = 0;
    virtual void ShowAdSuccess(const AdPtr& ad) { (void)ad; }
    // Reports a start error when `logError` (with the ad's provider, when there is an ad).
    virtual void ShowAdFailure(const AdPtr& ad, bool logError);
    virtual void PostInitializeSearching() {}
    virtual bool IsStopped() const { return false; }
    virtual bool ProviderAllowed(const std::string& adProvider) const {
        (void)adProvider;
        return true;
    }
    virtual void PostAdLoad() {}
    virtual void BindToAdEventsExtra(Providers::IAd& ad) { (void)ad; }
    virtual void UnbindToAdEventsExtra(Providers::IAd& ad) { (void)ad; }
    virtual void OnAdClose(const Providers::IAd& sender, const Providers::AdEventArgs& e);
    virtual void OnAdOpen(const Providers::IAd& sender, const Providers::AdEventArgs& e);
    virtual void OnAdOpenExtra() {}
    // A waterfall pass ran through every tier without an ad.
    virtual void OnSearchFoundNothing() {}
    float Now() const;

    // The provider of the network for this placement, from the plugged-in networks.
    ProviderPtr CreateFromNetworks(const ProviderData& tag, AdProviderType network,
                                   const BannerSettings* banner = nullptr);
    // Takes the queue's head and shows it with `payload` when given. The ad is shown and true
    // returned, or the ad (if any) is dropped and false returned; `taken` is the ad taken.
    bool ShowHead(const Providers::AdPayload* payload, AdPtr& taken);
    bool IsIapMade() const;
    // The scenario trees now held, or null.
    const AdUnits* CurrentAdUnits() const;
    void UnbindAdEvents(const Providers::IAd& ad);
    void CheckEagerCondition();
    // The analytics bag of an ad's event: its provider's, with every entry of the event's own.
    Analytics::AnalyticsEventArgs AdArgs(const Providers::AdEventArgs& e) const;
    // A line of the diagnostic log after the manager's name; nothing is formatted while the log
    // is off.
    template <class... Args>
    void Log(fmt::format_string<Args...> format, Args&&... args) const {
        if (Utils::Logger::IsEnabled()) {
            Utils::Logger::LogFormat("{0}{1}", ManagerName(), fmt::format(format, std::forward<Args>(args)...));
        }
    }

private:
    struct BoundAd {
        AdPtr ad;
        std::vector<Subscription> tokens;
    };
    // A provider asked in the running tier and the unscaled time by which it must answer.
    struct Awaited {
        const Providers::IAdsProvider* provider;
        float deadline;
    };

    void AddProvider(ProviderData tag, int tier);
    void RegisterProvider(ProviderPtr provider, int tier);
    void SearchForAdsInternal();
    bool ShouldSearch(const Providers::IAdsProvider& provider) const;
    void BindToAdEvents(const AdPtr& ad);
    void OnAdSent(const Providers::IAdsProvider& provider, const Providers::AdEventArgs& e);
    void OnAdLoad(const Providers::IAdsProvider& provider, const Providers::AdEventArgs& e);
    void OnAdLoadError(const Providers::IAdsProvider& provider, const Providers::AdEventArgs& e);
    void OnAdClick(const Providers::IAd& sender, const Providers::AdEventArgs& e);
    void OnAdShowError(const Providers::IAd& sender, const Providers::AdEventArgs& e);
    void HandleAdOpen(const Providers::IAd& sender, const Providers::AdEventArgs& e);
    // Drops the ad shown but not opened, as a failed show.
    void FailPendingShow(std::string_view why);
    // Counts a provider's answer toward the running tier.
    void CountResult(const Providers::IAdsProvider& provider);
    // True (and forgotten) when the provider's request had timed out.
    bool TakeAbandoned(const Providers::IAdsProvider& provider);
    void CheckLoadTimeouts();
    void ClearProviders();

    // Set while the component goes: a banner closed by its teardown starts no new search.
    bool destroying_ = false;
    Subscription levelProgress_;
    std::vector<Subscription> providerTokens_;
    std::vector<BoundAd> boundAds_;
    std::vector<Awaited> awaited_;
    std::vector<const Providers::IAdsProvider*> abandoned_;
    // The ad shown and not yet opened, and the unscaled time by which it must open.
    AdPtr awaitingOpen_;
    float openDeadline_ = 0;
};

}  // namespace Tandry::Ads
