#pragma once

#include "services/AnalyticsEventArgs.h"
#include "services/EventData.h"
#include "services/Hook.h"
#include "services/RewardSource.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Tandry {

// The one meeting point between the game and the services. The game raises a hook to say
// what happened; analytics, the ad managers, the level-exit flow and open popups listen.
// The hub keeps nothing but its subscriber lists. Raisers check HasSubscribers() before
// building a payload. The hooks are constant-initialised, so they can be subscribed to from
// any static initialiser.
class GameEvents {
public:
    GameEvents() = delete;

    using LevelHook = Hook<const EventData_Level&>;
    using FlowTaskHook = Hook<const std::shared_ptr<GameFlowTask>&>;
    using RewardHook = Hook<std::optional<RewardSource>, const EventData_Level&>;
    using AdOpportunityHook = Hook<const Analytics::AnalyticsEventArgs&>;
    using IapHook = Hook<const Event_IAP&>;

    static inline constinit LevelHook cb_GameExited;
    static inline constinit FlowTaskHook cb_RestartLevelClick;
    static inline constinit FlowTaskHook cb_NextLevelClick;
    static inline constinit FlowTaskHook cb_MenuClick;
    static inline constinit LevelHook cb_ExitLevel;
    static inline constinit LevelHook cb_DoLevelTransition;
    static inline constinit Hook<> cb_FadeOutComplete;
    static inline constinit Hook<> cb_MapPageView;
    // The level snapshot (all 0 away from a level) and the store's opening-source tag.
    static inline constinit Hook<const EventData_Level&, const std::string&> cb_CoinStoreOpen;
    static inline constinit Hook<> cb_MuteSoundClick;
    static inline constinit Hook<> cb_MuteMusicClick;
    static inline constinit Hook<> cb_SettingPageClick;
    static inline constinit Hook<> cb_LifeMapBtnClick;
    static inline constinit Hook<> cb_CoinMapBtnClick;
    static inline constinit Hook<const EventData_BoosterButtons&> cb_InLevelBoosterClick;
    static inline constinit Hook<const EventData_Coins&> cb_CoinsReceived;
    static inline constinit Hook<const EventData_Coins&> cb_CoinsSpent;
    static inline constinit LevelHook cb_LevelStarted;
    static inline constinit LevelHook cb_UniqueLevelStart;
    static inline constinit LevelHook cb_LevelQuit;
    static inline constinit LevelHook cb_LevelComplete;
    static inline constinit LevelHook cb_UniqueLevelComplete;
    static inline constinit LevelHook cb_LevelFail;
    static inline constinit LevelHook cb_UniqueLevelFail;
    static inline constinit LevelHook cb_BuyExtraMovesClick;
    static inline constinit Hook<> cb_NoTimesOrMovesOpen;
    // The level number, 0 away from a level.
    static inline constinit Hook<std::int32_t> cb_ShowBanner;
    static inline constinit Hook<> cb_DestroyBanner;
    // Days since the first open.
    static inline constinit Hook<std::int32_t> cb_DailyFirstOpen;
    static inline constinit Hook<> cb_GDPRClicked;
    // Overall goal progress, 0.0 to 1.0.
    static inline constinit Hook<float> cb_LevelProgress;
    static inline constinit Hook<> cb_RewardedAdReady;
    // The reward source is none when the requested kind is not configured.
    static inline constinit RewardHook cb_RewardedButtonClick;
    static inline constinit RewardHook cb_RewardedGiven;
    static inline constinit AdOpportunityHook cb_AdOpportunity;
    // Raised with the very bag of the cb_AdOpportunity just before it.
    static inline constinit AdOpportunityHook cb_AdOpportunityRewardedLoaded;
    static inline constinit Hook<> cb_RateUsOpened;
    static inline constinit Hook<> cb_RateUsClosed;
    static inline constinit Hook<> cb_RateUsClicked_low;
    static inline constinit Hook<> cb_RateUsClicked_high;
    static inline constinit Hook<> cb_FeedbackOpened;
    static inline constinit Hook<> cb_FeedbackClosed;
    // The day of the daily bonus whose reward was taken.
    static inline constinit Hook<std::int32_t> cb_ClaimedRewardClick;
    // Whether a prize can be taken now.
    static inline constinit Hook<bool> cb_RewardCalendarOpened;
    static inline constinit Hook<> cb_DailyRewardedFeatureUnlocked;
    static inline constinit LevelHook cb_LevelEndStepCount;
    static inline constinit LevelHook cb_LevelEndScoreCount;
    static inline constinit LevelHook cb_LevelEndStarsCount;
    static inline constinit LevelHook cb_LevelStartCoinsBalance;
    static inline constinit LevelHook cb_FaceBookShareClicked;
    static inline constinit LevelHook cb_FaceBookShareCancel;
    static inline constinit LevelHook cb_FaceBookShareSucceeded;
    static inline constinit LevelHook cb_BuyMovesBoosterClicked;
    static inline constinit IapHook cb_IAPComplete;
    static inline constinit IapHook cb_IAPFailed;
    static inline constinit IapHook cb_PurchasableClick;

    // Drops every subscriber of every hook, so one test's listeners do not hear the next
    // test. Tokens of dropped entries stay safe to destroy.
    static void ResetForTests() noexcept;
};

}  // namespace Tandry
