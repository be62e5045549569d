#pragma once

#include "services/EventData.h"
#include "services/FrameworkPlugins.h"
#include "services/Hook.h"

namespace Tandry {

class GameEvents;

// The interstitial step of the level-exit flow while no ad manager is plugged in: every
// cb_ExitLevel is answered at once with exactly one cb_DoLevelTransition, so that leaving a
// level always reaches the next scene.
class DefaultInterstitialStep final : public IAdsManager {
public:
    explicit DefaultInterstitialStep(GameEvents& hub) : hub_(hub) {}

    void Initialize() override;

private:
    void OnExitLevel(const EventData_Level& levelData);

    GameEvents& hub_;
    Subscription exitLevel_;
};

}  // namespace Tandry
