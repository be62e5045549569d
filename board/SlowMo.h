#pragma once

#include "engine/Component.h"

namespace Tandry::GameTools::Effects {

// A development aid: the key O slows the whole game down to a fifth of its speed and back.
class SlowMo final : public engine::Component {
public:
    static constexpr float kBaseFixedStep = 0.02f;
    // The key that toggles it.
    static constexpr char kKey = 'o';

    float slowFactor = 0.2f;
    bool isOn = false;
    // The physics step that goes with the time scale, in seconds: the engine's step is fixed,
    // so it is kept here for whoever steps physics by hand.
    float fixedDeltaTime = kBaseFixedStep;

    void ActivateSlowMo(bool on);

protected:
    void Awake() override { WantUpdate(); }
    void Update() override;
};

}  // namespace Tandry::GameTools::Effects
