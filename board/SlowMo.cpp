#include "board/SlowMo.h"

#include "engine/World.h"

namespace Tandry::GameTools::Effects {

void SlowMo::Update() {
    if (world().input().GetKeyDown(kKey)) {
        isOn = !isOn;
        ActivateSlowMo(isOn);
    }
}

void SlowMo::ActivateSlowMo(bool on) {
    engine::Time& time = world().time();
    time.SetTimeScale(on ? slowFactor : 1.0f);
    fixedDeltaTime = time.timeScale() * kBaseFixedStep;
}

}  // namespace Tandry::GameTools::Effects
