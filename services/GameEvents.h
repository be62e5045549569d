#pragma once

#include "services/AnalyticsEventArgs.h"
#include "services/EventData.h"
#include "services/Hook.h"
#include "services/RewardSource.h"
#include "engine/ThreadMark.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace engine {
class World;
}

namespace Tandry {

class GameEvents;

// A hook of the hub, which knows its name and its hub: raised on the hub's world's main thread
// only. A raise from any other thread is a fault of the caller (work from other threads reaches
// the world through its dispatcher): debug builds stop at it, naming the hook; release builds
// count it, log the first one, and call no subscriber.
template <class... Args>
class HubHook : public Hook<Args...> {
public:
    HubHook(const GameEvents& hub, const char* name) noexcept;

    void Raise(Args... args);
    const char* name() const noexcept { return name_; }

private:
    // The hub's main thread, kept beside the subscribers so that the check costs one compare.
    const void* mainThreadMark_;
    const GameEvents& hub_;
    const char* name_;
};

// The one meeting point between the game and the services, one for each world
// (`world.Get<GameEvents>()`). The game raises a hook to say what happened; analytics, the ad
// managers, the level-exit flow and open popups listen. The hub keeps nothing but its
// subscriber lists. Raisers check HasSubscribers() before building a payload.
class GameEvents {
    // First: the hooks below copy it when they are made.
    const void* const mainThreadMark_;
    mutable std::atomic<std::uint64_t> offThreadRaises_{0};

public:
    explicit GameEvents(const engine::World& world) noexcept;
    GameEvents(const GameEvents&) = delete;
    GameEvents& operator=(const GameEvents&) = delete;

    using LevelHook = HubHook<const EventData_Level&>;
    using FlowTaskHook = HubHook<const std::shared_ptr<GameFlowTask>&>;
    using RewardHook = HubHook<std::optional<RewardSource>, const EventData_Level&>;
    using AdOpportunityHook = HubHook<const Analytics::AnalyticsEventArgs&>;
    using IapHook = HubHook<const Event_IAP&>;

    LevelHook cb_GameExited{*this, "cb_GameExited"};
    FlowTaskHook cb_RestartLevelClick{*this, "cb_RestartLevelClick"};
    FlowTaskHook cb_NextLevelClick{*this, "cb_NextLevelClick"};
    FlowTaskHook cb_MenuClick{*this, "cb_MenuClick"};
    LevelHook cb_ExitLevel{*this, "cb_ExitLevel"};
    LevelHook cb_DoLevelTransition{*this, "cb_DoLevelTransition"};
    HubHook<> cb_FadeOutComplete{*this, "cb_FadeOutComplete"};
    HubHook<> cb_MapPageView{*this, "cb_MapPageView"};
    // The level snapshot (all 0 away from a level) and the store's opening-source tag.
    HubHook<const EventData_Level&, const std::string&> cb_CoinStoreOpen{*this, "cb_CoinStoreOpen"};
    HubHook<> cb_MuteSoundClick{*this, "cb_MuteSoundClick"};
    HubHook<> cb_MuteMusicClick{*this, "cb_MuteMusicClick"};
    HubHook<> cb_SettingPageClick{*this, "cb_SettingPageClick"};
    HubHook<> cb_LifeMapBtnClick{*this, "cb_LifeMapBtnClick"};
    HubHook<> cb_CoinMapBtnClick{*this, "cb_CoinMapBtnClick"};
    HubHook<const EventData_BoosterButtons&> cb_InLevelBoosterClick{*this, "cb_InLevelBoosterClick"};
    HubHook<const EventData_Coins&> cb_CoinsReceived{*this, "cb_CoinsReceived"};
    HubHook<const EventData_Coins&> cb_CoinsSpent{*this, "cb_CoinsSpent"};
    LevelHook cb_LevelStarted{*this, "cb_LevelStarted"};
    LevelHook cb_UniqueLevelStart{*this, "cb_UniqueLevelStart"};
    LevelHook cb_LevelQuit{*this, "cb_LevelQuit"};
    LevelHook cb_LevelComplete{*this, "cb_LevelComplete"};
    LevelHook cb_UniqueLevelComplete{*this, "cb_UniqueLevelComplete"};
    LevelHook cb_LevelFail{*this, "cb_LevelFail"};
    LevelHook cb_UniqueLevelFail{*this, "cb_UniqueLevelFail"};
    LevelHook cb_BuyExtraMovesClick{*this, "cb_BuyExtraMovesClick"};
    HubHook<> cb_NoTimesOrMovesOpen{*this, "cb_NoTimesOrMovesOpen"};
    // The level number, 0 away from a level.
    HubHook<std::int32_t> cb_ShowBanner{*this, "cb_ShowBanner"};
    HubHook<> cb_DestroyBanner{*this, "cb_DestroyBanner"};
    // Days since the first open.
    HubHook<std::int32_t> cb_DailyFirstOpen{*this, "cb_DailyFirstOpen"};
    HubHook<> cb_GDPRClicked{*this, "cb_GDPRClicked"};
    // Overall goal progress, 0.0 to 1.0.
    HubHook<float> cb_LevelProgress{*this, "cb_LevelProgress"};
    HubHook<> cb_RewardedAdReady{*this, "cb_RewardedAdReady"};
    // The reward source is none when the requested kind is not configured.
    RewardHook cb_RewardedButtonClick{*this, "cb_RewardedButtonClick"};
    RewardHook cb_RewardedGiven{*this, "cb_RewardedGiven"};
    AdOpportunityHook cb_AdOpportunity{*this, "cb_AdOpportunity"};
    // Raised with the very bag of the cb_AdOpportunity just before it.
    AdOpportunityHook cb_AdOpportunityRewardedLoaded{*this, "cb_AdOpportunityRewardedLoaded"};
    HubHook<> cb_RateUsOpened{*this, "cb_RateUsOpened"};
    HubHook<> cb_RateUsClosed{*this, "cb_RateUsClosed"};
    HubHook<> cb_RateUsClicked_low{*this, "cb_RateUsClicked_low"};
    HubHook<> cb_RateUsClicked_high{*this, "cb_RateUsClicked_high"};
    HubHook<> cb_FeedbackOpened{*this, "cb_FeedbackOpened"};
    HubHook<> cb_FeedbackClosed{*this, "cb_FeedbackClosed"};
    // The day of the daily bonus whose reward was taken.
    HubHook<std::int32_t> cb_ClaimedRewardClick{*this, "cb_ClaimedRewardClick"};
    // Whether a prize can be taken now.
    HubHook<bool> cb_RewardCalendarOpened{*this, "cb_RewardCalendarOpened"};
    HubHook<> cb_DailyRewardedFeatureUnlocked{*this, "cb_DailyRewardedFeatureUnlocked"};
    LevelHook cb_LevelEndStepCount{*this, "cb_LevelEndStepCount"};
    LevelHook cb_LevelEndScoreCount{*this, "cb_LevelEndScoreCount"};
    LevelHook cb_LevelEndStarsCount{*this, "cb_LevelEndStarsCount"};
    LevelHook cb_LevelStartCoinsBalance{*this, "cb_LevelStartCoinsBalance"};
    LevelHook cb_FaceBookShareClicked{*this, "cb_FaceBookShareClicked"};
    LevelHook cb_FaceBookShareCancel{*this, "cb_FaceBookShareCancel"};
    LevelHook cb_FaceBookShareSucceeded{*this, "cb_FaceBookShareSucceeded"};
    LevelHook cb_BuyMovesBoosterClicked{*this, "cb_BuyMovesBoosterClicked"};
    IapHook cb_IAPComplete{*this, "cb_IAPComplete"};
    IapHook cb_IAPFailed{*this, "cb_IAPFailed"};
    IapHook cb_PurchasableClick{*this, "cb_PurchasableClick"};

    // The world's main thread.
    const void* mainThreadMark() const noexcept { return mainThreadMark_; }
    // How many raises came from another thread (release builds; debug builds stop at the first).
    std::uint64_t offThreadRaises() const noexcept { return offThreadRaises_.load(std::memory_order_relaxed); }
    // Reports a raise of `hook` from a thread that is not the world's main thread, as HubHook
    // describes.
    void RaisedOffMainThread(const char* hook) const;

};

template <class... Args>
HubHook<Args...>::HubHook(const GameEvents& hub, const char* name) noexcept
    : mainThreadMark_(hub.mainThreadMark()), hub_(hub), name_(name) {}

template <class... Args>
void HubHook<Args...>::Raise(Args... args) {
    if (engine::ThisThreadMark() != mainThreadMark_) [[unlikely]] {
        hub_.RaisedOffMainThread(name_);
        return;
    }
    Hook<Args...>::Raise(std::forward<Args>(args)...);
}

}  // namespace Tandry
