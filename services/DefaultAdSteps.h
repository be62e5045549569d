#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "services/EventData.h"
#include "services/FrameworkPlugins.h"
#include "services/Hook.h"

namespace Tandry {

// The interstitial step of the level-exit flow while no ad manager is plugged in: every
// cb_ExitLevel is answered at once with exactly one cb_DoLevelTransition, so that leaving a
// level always reaches the next scene.
class DefaultInterstitialStep final : public IAdsManager {
public:
    void Initialize() override;

private:
    void OnExitLevel(const EventData_Level& levelData);

    Subscription exitLevel_;
};

// A development stand-in for rewarded videos (the setting DevelopmentRewardedGrantMs above 0):
// every offer shows, and every request is granted that many milliseconds of game time later
// with the source it was made for, as a real video would be after it was watched.
class DevelopmentRewardedAds final : public engine::Component, public IRewardedOptionSource {
public:
    bool ShouldShowRewardedOption(const RewardSource& rewardSource) const override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnRequest(std::optional<RewardSource> rewardSource, const EventData_Level& levelData);
    engine::Routine GrantLater(std::optional<RewardSource> rewardSource, EventData_Level levelData);

    Subscription request_;
};

}  // namespace Tandry
