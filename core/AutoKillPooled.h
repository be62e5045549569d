#pragma once

#include "engine/Component.h"

namespace Gemwick::Core {

// On a pooled effect: the instance goes back to its pool by itself `time` seconds after it
// was taken.
class AutoKillPooled : public engine::Component {
public:
    explicit AutoKillPooled(float time) : time(time) { WantUpdate(); }

    float time = 1;
    float accTime = 0;

protected:
    void OnEnable() override { accTime = 0; }
    void Update() override;
};

}  // namespace Gemwick::Core
