#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "services/AnalyticsEventArgs.h"
#include "services/FrameworkPlugins.h"
#include "services/Hook.h"

namespace engine {
class World;
}

namespace Tandry::Analytics {

class AnalyticsManager;

namespace Providers {
class AdjustAnalyticsProvider;
class BIAnalyticsProvider;
class FacebookAnalyticsProvider;
}  // namespace Providers

// Every analytics event passes the dispatcher that raised it and the event's bag.
using AnalyticsEvent = Hook<const AnalyticsManager&, const AnalyticsEventArgs&>;

// What the application tells analytics before it starts.
struct AnalyticsSetup {
    // Where the BI service keeps the batches it has not delivered yet: an SQLite file of its own
    // beside the stored settings. Empty keeps them in memory, for tests and tools.
    std::filesystem::path biOutboxFile;
};

// The one translator between the game and the analytics providers, one in each world
// (`world.Get<AnalyticsManager>()`). It listens to the hub,
// turns each game event into a bag of named values and raises its own event, which the BI,
// Facebook and Adjust providers hear. The ad managers call the ad operations directly. Each
// handler raises its event only when the event has a subscriber.
class AnalyticsManager final : public IAnalyticsStartup {
public:
    explicit AnalyticsManager(engine::World& world);
    AnalyticsManager(const AnalyticsManager&) = delete;
    AnalyticsManager& operator=(const AnalyticsManager&) = delete;
    ~AnalyticsManager() override;

    // Called by the application before the framework starts.
    void Configure(AnalyticsSetup setup) { setup_ = std::move(setup); }
    const AnalyticsSetup& setup() const { return setup_; }
    engine::World& world() const { return world_; }

    // The providers, made with the dispatcher: each hears its events from then on.
    Providers::BIAnalyticsProvider& bi() const { return *bi_; }
    Providers::FacebookAnalyticsProvider& facebook() const { return *facebook_; }
    Providers::AdjustAnalyticsProvider& adjust() const { return *adjust_; }

    // Starts the BI, Facebook and Adjust providers in that order, subscribes to the hub, then
    // raises OnGameLoad once per run.
    void Initialize() override;
    // Hands the providers the end of the run: the BI service stores and sends what it holds.
    void OnApplicationQuit() override;

    bool gameLoadEventSent = false;

    AnalyticsEvent OnGameLoad;
    AnalyticsEvent OnFirstOpen;
    AnalyticsEvent OnAppOpenDay;
    AnalyticsEvent OnDay1;
    AnalyticsEvent OnDay2;
    AnalyticsEvent OnDay3;
    AnalyticsEvent OnDay4;
    AnalyticsEvent OnDay5;
    AnalyticsEvent OnDay6;
    AnalyticsEvent OnDay7;
    AnalyticsEvent OnDay8;
    AnalyticsEvent OnDay9;
    AnalyticsEvent OnDay10;
    AnalyticsEvent OnLevelStart;
    AnalyticsEvent OnLevelStartUnique;
    AnalyticsEvent OnAchievedLevel5;
    AnalyticsEvent OnAchievedLevel10;
    AnalyticsEvent OnAchievedLevel20;
    AnalyticsEvent OnAchievedLevel50;
    AnalyticsEvent OnAchievedLevel100;
    AnalyticsEvent OnAchievedLevel200;
    AnalyticsEvent OnAchievedLevel300;
    AnalyticsEvent OnAchievedLevel400;
    AnalyticsEvent OnAchievedLevel500;
    AnalyticsEvent OnLevelStartCoinsBalance;
    AnalyticsEvent OnLevelComplete;
    AnalyticsEvent OnLevelCompleteUnique;
    AnalyticsEvent OnLevelFail;
    AnalyticsEvent OnLevelFailUnique;
    AnalyticsEvent OnLevelQuit;
    AnalyticsEvent OnLevelEndStepCount;
    AnalyticsEvent OnLevelEndScoreCount;
    AnalyticsEvent OnLevelEndStarsCount;
    AnalyticsEvent OnRestartLevel;
    AnalyticsEvent OnNextLevelClick;
    AnalyticsEvent OnMenuClick;
    AnalyticsEvent OnBuyExtraMoves;
    AnalyticsEvent OnBuyExtraMovesBooster;
    AnalyticsEvent OnRewardedButtonClick;
    AnalyticsEvent OnFaceBookShareClicked;
    AnalyticsEvent OnFaceBookShareCancel;
    AnalyticsEvent OnFaceBookShareSucceeded;

    AnalyticsEvent OnMapPageView;
    AnalyticsEvent OnMuteSoundClick;
    AnalyticsEvent OnMuteMusicClick;
    AnalyticsEvent OnSettingPageClick;
    AnalyticsEvent OnLifeMapBtnClick;
    AnalyticsEvent OnCoinMapBtnClick;
    AnalyticsEvent OnGDPRClicked;
    AnalyticsEvent OnRateUsOpened;
    AnalyticsEvent OnRateUsClosed;
    AnalyticsEvent OnRateUsClicked_low;
    AnalyticsEvent OnRateUsClicked_high;
    AnalyticsEvent OnFeedbackOpened;
    AnalyticsEvent OnFeedbackClosed;
    AnalyticsEvent OnClaimedDailyClick;
    AnalyticsEvent OnDailyCalendarOpened;
    AnalyticsEvent OnDailyRewardedFeatureUnlocked;
    AnalyticsEvent OnInLevelBoosterClick;
    AnalyticsEvent OnCoinsReceived;
    AnalyticsEvent OnCoinsSpent;
    AnalyticsEvent OnCoinStoreOpen;
    AnalyticsEvent OnPurchasableClick;
    AnalyticsEvent OnIAPFailed;

    AnalyticsEvent OnAdOpportunity;
    AnalyticsEvent OnAdOpportunityRewardedLoaded;
    AnalyticsEvent OnAdSent;
    AnalyticsEvent OnAdReceived;
    AnalyticsEvent OnAdStartError;
    AnalyticsEvent OnAdError;
    AnalyticsEvent OnAdStart;
    AnalyticsEvent OnAdClick;
    AnalyticsEvent OnAdClosed;
    // Ad revenue, and completed purchases with "ecpm" = the price.
    AnalyticsEvent OnAdRevenue;

    // The ad managers' reports; each raises the event of the same name with the bag as given.
    void AdSent(const AnalyticsEventArgs& args);
    void AdReceived(const AnalyticsEventArgs& args);
    void AdStartError(const AnalyticsEventArgs& args);
    void AdError(const AnalyticsEventArgs& args);
    void AdStart(const AnalyticsEventArgs& args);
    void AdClick(const AnalyticsEventArgs& args);
    void AdClosed(const AnalyticsEventArgs& args);
    void AdRevenue(const AnalyticsEventArgs& args);

    // A new bag with the twelve level keys of the record.
    static AnalyticsEventArgs LevelArgs(const EventData_Level& levelData);

private:
    void RegisterToEvents();
    void GameLoad();
    // Raises `event` with `args` when somebody listens.
    void Raise(AnalyticsEvent& event, const AnalyticsEventArgs& args);

    void DailyFirstOpen(std::int32_t day);
    void UniqueLevelStart(const EventData_Level& levelData);
    static AnalyticsEventArgs PurchaseArgs(const Event_IAP& purchase);

    engine::World& world_;
    AnalyticsSetup setup_;
    // Held for the dispatcher's life, which is its world's.
    std::vector<Subscription> hubSubscriptions_;
    // Made last: they subscribe to the events above.
    std::unique_ptr<Providers::BIAnalyticsProvider> bi_;
    std::unique_ptr<Providers::FacebookAnalyticsProvider> facebook_;
    std::unique_ptr<Providers::AdjustAnalyticsProvider> adjust_;
};

}  // namespace Tandry::Analytics
