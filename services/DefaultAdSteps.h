#pragma once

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

}  // namespace Tandry
