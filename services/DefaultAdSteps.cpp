#include "services/DefaultAdSteps.h"

#include "services/Environment.h"
#include "services/GameEvents.h"

namespace Tandry {

void DefaultInterstitialStep::Initialize() {
    exitLevel_ = GameEvents::cb_ExitLevel.Subscribe(this, &DefaultInterstitialStep::OnExitLevel);
}

void DefaultInterstitialStep::OnExitLevel(const EventData_Level& levelData) {
    GameEvents::cb_DoLevelTransition.Raise(levelData);
}

bool DevelopmentRewardedAds::ShouldShowRewardedOption(const RewardSource&) const { return true; }

void DevelopmentRewardedAds::Awake() {
    request_ = GameEvents::cb_RewardedButtonClick.Subscribe(this, &DevelopmentRewardedAds::OnRequest);
}

void DevelopmentRewardedAds::OnDestroy() { request_.Unsubscribe(); }

void DevelopmentRewardedAds::OnRequest(std::optional<RewardSource> rewardSource, const EventData_Level& levelData) {
    StartRoutine(GrantLater(rewardSource, levelData));
}

engine::Routine DevelopmentRewardedAds::GrantLater(std::optional<RewardSource> rewardSource,
                                                    EventData_Level levelData) {
    co_await engine::WaitSeconds{static_cast<float>(Environment::DevelopmentRewardedGrantMs) / 1000.0f};
    GameEvents::cb_RewardedGiven.Raise(rewardSource, levelData);
}

}  // namespace Tandry
