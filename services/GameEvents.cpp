/*
 * Empties the hub's hooks in one call, by handing them to a helper that clears each argument in
 * turn.
 */
#include "services/GameEvents.h"

namespace Tandry {

namespace {

// The fold over the comma calls Clear from left to right. The pack lets hooks with different
// argument types share one call, by reference because a Hook cannot be copied.
template <class... Hooks>
void ClearAll(Hooks&... hooks) noexcept {
    (hooks.Clear(), ...);
}

}  // namespace

void GameEvents::ResetForTests() noexcept {
    // The hooks are named by hand, so a new one in GameEvents must be added here or its listeners
    // carry over. They are thread_local: the call clears those of the calling thread.
    ClearAll(cb_GameExited, cb_RestartLevelClick, cb_NextLevelClick, cb_MenuClick, cb_ExitLevel,
             cb_DoLevelTransition, cb_FadeOutComplete, cb_MapPageView, cb_CoinStoreOpen, cb_MuteSoundClick,
             cb_MuteMusicClick, cb_SettingPageClick, cb_LifeMapBtnClick, cb_CoinMapBtnClick, cb_InLevelBoosterClick,
             cb_CoinsReceived, cb_CoinsSpent, cb_LevelStarted, cb_UniqueLevelStart, cb_LevelQuit, cb_LevelComplete,
             cb_UniqueLevelComplete, cb_LevelFail, cb_UniqueLevelFail, cb_BuyExtraMovesClick,
             cb_NoTimesOrMovesOpen, cb_ShowBanner, cb_DestroyBanner, cb_DailyFirstOpen, cb_GDPRClicked,
             cb_LevelProgress, cb_RewardedAdReady, cb_RewardedButtonClick, cb_RewardedGiven, cb_AdOpportunity,
             cb_AdOpportunityRewardedLoaded, cb_RateUsOpened, cb_RateUsClosed, cb_RateUsClicked_low,
             cb_RateUsClicked_high, cb_FeedbackOpened, cb_FeedbackClosed, cb_ClaimedRewardClick,
             cb_RewardCalendarOpened, cb_DailyRewardedFeatureUnlocked, cb_LevelEndStepCount, cb_LevelEndScoreCount,
             cb_LevelEndStarsCount, cb_LevelStartCoinsBalance, cb_FaceBookShareClicked, cb_FaceBookShareCancel,
             cb_FaceBookShareSucceeded, cb_BuyMovesBoosterClicked, cb_IAPComplete, cb_IAPFailed,
             cb_PurchasableClick);
}

}  // namespace Tandry
