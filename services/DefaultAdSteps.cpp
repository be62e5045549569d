/*
 * Passes each level exit straight on as a level transition carrying the same record, once
 * Initialize has subscribed the handler.
 */
#include "services/DefaultAdSteps.h"

#include "services/GameEvents.h"

namespace Tandry {

void DefaultInterstitialStep::Initialize() {
    exitLevel_ = GameEvents::cb_ExitLevel.Subscribe(this, &DefaultInterstitialStep::OnExitLevel);
}

void DefaultInterstitialStep::OnExitLevel(const EventData_Level& levelData) {
    GameEvents::cb_DoLevelTransition.Raise(levelData);
}

}  // namespace Tandry
