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
// any static initialiser. Each thread has hooks of its own: the game raises and hears them on
// its main thread, and a program that plays worlds on several threads (the simulator's --jobs)
// keeps each world's events to its thread.
class GameEvents {
public:
    GameEvents() = delete;

    using LevelHook = Hook<const EventData_Level&>;
    using FlowTaskHook = Hook<const std::shared_ptr<GameFlowTask>&>;
    using RewardHook = Hook<std::optional<RewardSource>, const EventData_Level&>;
    using AdOpportunityHook = Hook<const Analytics::AnalyticsEventArgs&>;
    using IapHook = Hook<const Event_IAP&>;

    static inline constinit thread_local LevelHook cb_GameExited;
    static inline constinit thread_local FlowTaskHook cb_RestartLevelClick;
    static inline constinit thread_local FlowTaskHook cb_NextLevelClick;
    static inline constinit thread_local FlowTaskHook cb_MenuClick;
    static inline constinit thread_local LevelHook cb_ExitLevel;
    static inline constinit thread_local LevelHook cb_DoLevelTransition;
    static inline constinit thread_local Hook<> cb_FadeOutComplete;
    static inline constinit thread_local Hook<> cb_MapPageView;
    // The level snapshot (all 0 away from a level) and the store's opening-source tag.
    static inline constinit thread_local Hook<const EventData_Level&, const std::string&> cb_CoinStoreOpen;
    static inline constinit thread_local Hook<> cb_MuteSoundClick;
    static inline constinit thread_local Hook<> cb_MuteMusicClick;
    static inline constinit thread_local Hook<> cb_SettingPageClick;
    static inline constinit thread_local Hook<> cb_LifeMapBtnClick;
    static inline constinit thread_local Hook<> cb_CoinMapBtnClick;
    static inline constinit thread_local Hook<const EventData_BoosterButtons&> cb_InLevelBoosterClick;
    static inline constinit thread_local Hook<const EventData_Coins&> cb_CoinsReceived;
    static inline constinit thread_local Hook<const EventData_Coins&> cb_CoinsSpent;
    static inline constinit thread_local LevelHook cb_LevelStarted;
    static inline constinit thread_local LevelHook cb_UniqueLevelStart;
    static inline constinit thread_local LevelHook cb_LevelQuit;
    static inline constinit thread_local LevelHook cb_LevelComplete;
    static inline constinit thread_local LevelHook cb_UniqueLevelComplete;
    static inline constinit thread_local LevelHook cb_LevelFail;
    static inline constinit thread_local LevelHook cb_UniqueLevelFail;
    static inline constinit thread_local LevelHook cb_BuyExtraMovesClick;
    static inline constinit thread_local Hook<> cb_NoTimesOrMovesOpen;
    // The level number, 0 away from a level.
    static inline constinit thread_local Hook<std::int32_t> cb_ShowBanner;
    static inline constinit thread_local Hook<> cb_DestroyBanner;
    // Days since the first open.
    static inline constinit thread_local Hook<std::int32_t> cb_DailyFirstOpen;
    static inline constinit thread_local Hook<> cb_GDPRClicked;
    // Overall goal progress, 0.0 to 1.0.
    static inline constinit thread_local Hook<float> cb_LevelProgress;
    static inline constinit thread_local Hook<> cb_RewardedAdReady;
    // The reward source is none when the requested kind is not configured.
    static inline constinit thread_local RewardHook cb_RewardedButtonClick;
    static inline constinit thread_local RewardHook cb_RewardedGiven;
    static inline constinit thread_local AdOpportunityHook cb_AdOpportunity;
    // Raised with the very bag of the cb_AdOpportunity just before it.
    static inline constinit thread_local AdOpportunityHook cb_AdOpportunityRewardedLoaded;
    static inline constinit thread_local Hook<> cb_RateUsOpened;
    static inline constinit thread_local Hook<> cb_RateUsClosed;
    static inline constinit thread_local Hook<> cb_RateUsClicked_low;
    static inline constinit thread_local Hook<> cb_RateUsClicked_high;
    static inline constinit thread_local Hook<> cb_FeedbackOpened;
    static inline constinit thread_local Hook<> cb_FeedbackClosed;
    // The day of the daily bonus whose reward was taken.
    static inline constinit thread_local Hook<std::int32_t> cb_ClaimedRewardClick;
    // Whether a prize can be taken now.
    static inline constinit thread_local Hook<bool> cb_RewardCalendarOpened;
    static inline constinit thread_local Hook<> cb_DailyRewardedFeatureUnlocked;
    static inline constinit thread_local LevelHook cb_LevelEndStepCount;
    static inline constinit thread_local LevelHook cb_LevelEndScoreCount;
    static inline constinit thread_local LevelHook cb_LevelEndStarsCount;
    static inline constinit thread_local LevelHook cb_LevelStartCoinsBalance;
    static inline constinit thread_local LevelHook cb_FaceBookShareClicked;
    static inline constinit thread_local LevelHook cb_FaceBookShareCancel;
    static inline constinit thread_local LevelHook cb_FaceBookShareSucceeded;
    static inline constinit thread_local LevelHook cb_BuyMovesBoosterClicked;
    static inline constinit thread_local IapHook cb_IAPComplete;
    static inline constinit thread_local IapHook cb_IAPFailed;
    static inline constinit thread_local IapHook cb_PurchasableClick;

    // Drops every subscriber of every hook, so one test's listeners do not hear the next
    // test. Tokens of dropped entries stay safe to destroy.
    static void ResetForTests() noexcept;
};

}  // namespace Tandry
