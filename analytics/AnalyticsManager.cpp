/*
 * Listens to the game's hub and re-raises what it hears as analytics events, each with a bag of
 * named values that the BI, Facebook and Adjust providers read. Construction makes the providers,
 * and Initialize starts them, then connects the hub, then reports the game load, so nothing from
 * the hub arrives before they are started. Most hub hooks are wired through three small helpers in
 * RegisterToEvents, and the rest build their bags by hand. Ad reports skip the hub and enter
 * through the public ad methods at the end. Everything leaves through Raise.
 */
#include "analytics/AnalyticsManager.h"

#include <utility>

#include "analytics/AdjustAnalyticsProvider.h"
#include "analytics/BIAnalyticsProvider.h"
#include "analytics/BIService.h"
#include "analytics/FacebookAnalyticsProvider.h"
#include "services/AnalyticsEventParameterName.h"
#include "services/GameEvents.h"
#include "services/Logger.h"
#include "engine/World.h"

namespace Tandry::Analytics {

using Name = AnalyticsEventParameterName;
using Utils::Logger;

// The providers receive a dispatcher whose own constructor is still running. Their constructors
// may bind to its events, which already exist, but must not ask it for a provider that is made
// later in this list.
AnalyticsManager::AnalyticsManager(engine::World& world)
    : world_(world),
      bi_(std::make_unique<Providers::BIAnalyticsProvider>(*this)),
      facebook_(std::make_unique<Providers::FacebookAnalyticsProvider>(*this)),
      adjust_(std::make_unique<Providers::AdjustAnalyticsProvider>(*this)) {}

// The providers, declared last, go first: they hold subscriptions to the dispatcher's events.
AnalyticsManager::~AnalyticsManager() = default;

// The order matters: providers start first, the hub is connected next, and the game load comes
// last so that it reaches started providers. In a second call the hub subscriptions and the game
// load are skipped by their own guards.
void AnalyticsManager::Initialize() {
    bi_->Initialize();
    facebook_->Initialize();
    adjust_->Initialize();
    RegisterToEvents();
    GameLoad();
}

// Only the BI provider is told of the end of the run.
void AnalyticsManager::OnApplicationQuit() { bi_->OnApplicationQuit(); }

void AnalyticsManager::GameLoad() {
    if (gameLoadEventSent) {
        return;
    }
    // Set before raising, so a handler that leads back here cannot report the load twice.
    gameLoadEventSent = true;
    Raise(OnGameLoad, AnalyticsEventArgs::Empty());
}

void AnalyticsManager::Raise(AnalyticsEvent& event, const AnalyticsEventArgs& args) {
    // With no subscriber the bag is dropped here. Handlers whose bag takes more work to build make
    // the same check earlier, to save building it.
    if (event.HasSubscribers()) {
        event.Raise(*this, args);
    }
}

AnalyticsEventArgs AnalyticsManager::LevelArgs(const EventData_Level& levelData) {
    AnalyticsEventArgs args;
    args.PopulateWithLevelData(levelData);
    return args;
}

// Builds on the level keys of the purchase. The price goes under Cpm because a completed purchase
// is raised as OnAdRevenue, whose listeners read the amount from that key.
AnalyticsEventArgs AnalyticsManager::PurchaseArgs(const Event_IAP& purchase) {
    AnalyticsEventArgs args = LevelArgs(purchase.levelData);
    args.Set(Name::Cpm, purchase.price);
    // Source and id are optional; when one is absent its key is left out of the bag instead of
    // being set to an empty value.
    if (purchase.source) {
        args.Set(Name::Param2, *purchase.source);
    }
    if (purchase.id) {
        args.Set(Name::Param3, *purchase.id);
    }
    return args;
}

// One call can raise two events. Day 0 raises OnFirstOpen and then OnAppOpenDay with 0; day 3
// raises OnAppOpenDay with 3 and then OnDay3; day 11 raises OnAppOpenDay alone.
void AnalyticsManager::DailyFirstOpen(std::int32_t day) {
    Logger::LogFormat("AnalyticsManager.DailyFirstOpen :: {0}", day);
    if (day == 0) {
        Raise(OnFirstOpen, AnalyticsEventArgs::Empty());
    }
    AnalyticsEventArgs args;
    args.Set(Name::Day, day);
    Raise(OnAppOpenDay, args);
    AnalyticsEvent* const days[] = {&OnDay1, &OnDay2, &OnDay3, &OnDay4, &OnDay5,
                                    &OnDay6, &OnDay7, &OnDay8, &OnDay9, &OnDay10};
    // The range check guards the array index: day 1 is entry 0 and day 10 is entry 9. A longer
    // list of days needs a new upper bound here too.
    if (day >= 1 && day <= 10) {
        Raise(*days[day - 1], AnalyticsEventArgs::Empty());
    }
}

void AnalyticsManager::UniqueLevelStart(const EventData_Level& levelData) {
    Raise(OnLevelStartUnique, LevelArgs(levelData));
    // The pairs are matched by equality, so level 10 raises OnAchievedLevel10 alone and level 11
    // raises none. A player who skips a listed level therefore never reports it as achieved.
    const std::pair<std::int32_t, AnalyticsEvent*> achievements[] = {
        {5, &OnAchievedLevel5},     {10, &OnAchievedLevel10},   {20, &OnAchievedLevel20},
        {50, &OnAchievedLevel50},   {100, &OnAchievedLevel100}, {200, &OnAchievedLevel200},
        {300, &OnAchievedLevel300}, {400, &OnAchievedLevel400}, {500, &OnAchievedLevel500},
    };
    for (const auto& [level, event] : achievements) {
        if (levelData.levelID == level) {
            Raise(*event, AnalyticsEventArgs::Empty());
        }
    }
}

void AnalyticsManager::RegisterToEvents() {
    // A filled list marks the hub as connected. Without this check a second call would subscribe
    // again and each game event would be reported twice.
    if (!hubSubscriptions_.empty()) {
        return;
    }
    // The three helpers below use this reference only while this method runs. The handlers they
    // store live on, so those capture the dispatcher and one of its member events, never a local.
    auto& subs = hubSubscriptions_;
    GameEvents& hub = world_.Get<GameEvents>();
    // A hook whose record becomes the level keys.
    const auto level = [this, &subs](GameEvents::LevelHook& hook, AnalyticsEvent& event) {
        subs.push_back(hook.Subscribe([this, &event](const EventData_Level& data) {
            // Checked before LevelArgs so that no level bag is built for an event without
            // listeners; Raise repeats the check.
            if (event.HasSubscribers()) {
                Raise(event, LevelArgs(data));
            }
        }));
    };
    // A hook without a payload that becomes an empty bag.
    const auto plain = [this, &subs](Hook<>& hook, AnalyticsEvent& event) {
        subs.push_back(hook.Subscribe([this, &event] { Raise(event, AnalyticsEventArgs::Empty()); }));
    };
    // A hook that carries an ad manager's bag unchanged.
    const auto bag = [this, &subs](GameEvents::AdOpportunityHook& hook, AnalyticsEvent& event) {
        subs.push_back(hook.Subscribe([this, &event](const AnalyticsEventArgs& args) { Raise(event, args); }));
    };

    subs.push_back(hub.cb_DailyFirstOpen.Subscribe([this](std::int32_t day) { DailyFirstOpen(day); }));
    // Wired by hand instead of through the level helper because a level start is also logged.
    subs.push_back(hub.cb_LevelStarted.Subscribe([this](const EventData_Level& data) {
        Logger::LogFormat("AnalyticsManager.LevelStart :: {0}", data.levelID);
        Raise(OnLevelStart, LevelArgs(data));
    }));
    subs.push_back(hub.cb_UniqueLevelStart.Subscribe([this](const EventData_Level& data) { UniqueLevelStart(data); }));
    level(hub.cb_LevelStartCoinsBalance, OnLevelStartCoinsBalance);
    level(hub.cb_LevelComplete, OnLevelComplete);
    level(hub.cb_UniqueLevelComplete, OnLevelCompleteUnique);
    level(hub.cb_LevelFail, OnLevelFail);
    level(hub.cb_UniqueLevelFail, OnLevelFailUnique);
    level(hub.cb_LevelQuit, OnLevelQuit);
    level(hub.cb_LevelEndStepCount, OnLevelEndStepCount);
    level(hub.cb_LevelEndScoreCount, OnLevelEndScoreCount);
    level(hub.cb_LevelEndStarsCount, OnLevelEndStarsCount);
    subs.push_back(hub.cb_RestartLevelClick.Subscribe([this](const std::shared_ptr<GameFlowTask>& task) {
        if (OnRestartLevel.HasSubscribers()) {
            // A click without a task is still reported, with the level keys of a
            // default-constructed record.
            Raise(OnRestartLevel, LevelArgs(task ? task->levelData : EventData_Level{}));
        }
    }));
    // The task is ignored for this click and the menu click: both report only that they happened.
    subs.push_back(hub.cb_NextLevelClick.Subscribe(
        [this](const std::shared_ptr<GameFlowTask>&) { Raise(OnNextLevelClick, AnalyticsEventArgs::Empty()); }));
    subs.push_back(hub.cb_MenuClick.Subscribe(
        [this](const std::shared_ptr<GameFlowTask>&) { Raise(OnMenuClick, AnalyticsEventArgs::Empty()); }));
    level(hub.cb_BuyExtraMovesClick, OnBuyExtraMoves);
    level(hub.cb_BuyMovesBoosterClicked, OnBuyExtraMovesBooster);
    subs.push_back(hub.cb_RewardedButtonClick.Subscribe(
        [this](std::optional<RewardSource> rewardSource, const EventData_Level& data) {
            if (!OnRewardedButtonClick.HasSubscribers()) {
                return;
            }
            AnalyticsEventArgs args = LevelArgs(data);
            // An unknown reward source leaves the key out; the level keys are sent either way.
            if (rewardSource) {
                args.Set(Name::RewardSource, *rewardSource);
            }
            Raise(OnRewardedButtonClick, args);
        }));
    level(hub.cb_FaceBookShareClicked, OnFaceBookShareClicked);
    level(hub.cb_FaceBookShareCancel, OnFaceBookShareCancel);
    level(hub.cb_FaceBookShareSucceeded, OnFaceBookShareSucceeded);

    plain(hub.cb_MapPageView, OnMapPageView);
    plain(hub.cb_MuteSoundClick, OnMuteSoundClick);
    plain(hub.cb_MuteMusicClick, OnMuteMusicClick);
    plain(hub.cb_SettingPageClick, OnSettingPageClick);
    plain(hub.cb_LifeMapBtnClick, OnLifeMapBtnClick);
    plain(hub.cb_CoinMapBtnClick, OnCoinMapBtnClick);
    plain(hub.cb_GDPRClicked, OnGDPRClicked);
    plain(hub.cb_RateUsOpened, OnRateUsOpened);
    plain(hub.cb_RateUsClosed, OnRateUsClosed);
    plain(hub.cb_RateUsClicked_low, OnRateUsClicked_low);
    plain(hub.cb_RateUsClicked_high, OnRateUsClicked_high);
    plain(hub.cb_FeedbackOpened, OnFeedbackOpened);
    plain(hub.cb_FeedbackClosed, OnFeedbackClosed);
    subs.push_back(hub.cb_ClaimedRewardClick.Subscribe([this](std::int32_t day) {
        AnalyticsEventArgs args;
        args.Set(Name::DailyRewardedDay, day);
        Raise(OnClaimedDailyClick, args);
    }));
    subs.push_back(hub.cb_RewardCalendarOpened.Subscribe([this](bool canGetReward) {
        AnalyticsEventArgs args;
        args.Set(Name::CanGetDailyReward, canGetReward);
        Raise(OnDailyCalendarOpened, args);
    }));
    plain(hub.cb_DailyRewardedFeatureUnlocked, OnDailyRewardedFeatureUnlocked);
    // This bag holds just three keys and not the full level set, so a provider's mapping for this
    // event can rely on no others.
    subs.push_back(hub.cb_InLevelBoosterClick.Subscribe([this](const EventData_BoosterButtons& data) {
        AnalyticsEventArgs args;
        args.Set(Name::LevelNumber, data.levelID);
        args.Set(Name::Booster, data.boosterId);
        args.Set(Name::Coins, data.totalCoins);
        Raise(OnInLevelBoosterClick, args);
    }));
    subs.push_back(hub.cb_CoinsReceived.Subscribe([this](const EventData_Coins& data) {
        AnalyticsEventArgs args;
        // Coins is the balance before the change, here and for spending below. A player with 100
        // coins who receives 20 reports Coins 100 and CoinsObtained 20, not 120.
        args.Set(Name::Coins, data.coinsBefore);
        args.Set(Name::CoinsObtained, data.coinsObtained);
        args.Set(Name::CoinSource, data.coinSource);
        Raise(OnCoinsReceived, args);
    }));
    subs.push_back(hub.cb_CoinsSpent.Subscribe([this](const EventData_Coins& data) {
        AnalyticsEventArgs args;
        args.Set(Name::Coins, data.coinsBefore);
        args.Set(Name::CoinsSpent, data.coinsSpent);
        args.Set(Name::CoinTarget, data.coinTarget);
        Raise(OnCoinsSpent, args);
    }));
    subs.push_back(hub.cb_CoinStoreOpen.Subscribe([this](const EventData_Level& data, const std::string& source) {
        if (!OnCoinStoreOpen.HasSubscribers()) {
            return;
        }
        AnalyticsEventArgs args = LevelArgs(data);
        // Param1 carries where the store was opened from, next to the level keys.
        args.Set(Name::Param1, source);
        Raise(OnCoinStoreOpen, args);
    }));
    subs.push_back(hub.cb_PurchasableClick.Subscribe([this](const Event_IAP& purchase) {
        if (OnPurchasableClick.HasSubscribers()) {
            Raise(OnPurchasableClick, PurchaseArgs(purchase));
        }
    }));
    subs.push_back(hub.cb_IAPFailed.Subscribe([this](const Event_IAP& purchase) {
        if (!OnIAPFailed.HasSubscribers()) {
            return;
        }
        AnalyticsEventArgs args = PurchaseArgs(purchase);
        // The error is added on top of the ordinary purchase bag, so a failure carries the same
        // keys as a click on the item, plus this one when known.
        if (purchase.error) {
            args.Set(Name::Error, *purchase.error);
        }
        Raise(OnIAPFailed, args);
    }));
    // A completed purchase is revenue, with the price as its eCPM.
    subs.push_back(hub.cb_IAPComplete.Subscribe([this](const Event_IAP& purchase) {
        if (OnAdRevenue.HasSubscribers()) {
            Raise(OnAdRevenue, PurchaseArgs(purchase));
        }
    }));

    // The ad managers fill these two bags themselves, so no level keys are added here.
    bag(hub.cb_AdOpportunity, OnAdOpportunity);
    bag(hub.cb_AdOpportunityRewardedLoaded, OnAdOpportunityRewardedLoaded);
}

// These reports come straight from the ad managers and need no hub subscription, so they raise
// their events whether or not RegisterToEvents has run.
void AnalyticsManager::AdSent(const AnalyticsEventArgs& args) { Raise(OnAdSent, args); }
void AnalyticsManager::AdReceived(const AnalyticsEventArgs& args) { Raise(OnAdReceived, args); }
void AnalyticsManager::AdStartError(const AnalyticsEventArgs& args) { Raise(OnAdStartError, args); }
void AnalyticsManager::AdError(const AnalyticsEventArgs& args) { Raise(OnAdError, args); }
void AnalyticsManager::AdStart(const AnalyticsEventArgs& args) { Raise(OnAdStart, args); }
void AnalyticsManager::AdClick(const AnalyticsEventArgs& args) { Raise(OnAdClick, args); }
void AnalyticsManager::AdClosed(const AnalyticsEventArgs& args) { Raise(OnAdClosed, args); }
// Shares its event with completed purchases from the hub, so a listener of OnAdRevenue hears both.
void AnalyticsManager::AdRevenue(const AnalyticsEventArgs& args) { Raise(OnAdRevenue, args); }

}  // namespace Tandry::Analytics
