#pragma once

#include "engine/Component.h"

namespace engine {

// A burst of particles: `count` sparks flung out over `duration` seconds. The board only starts
// and stops them; the renderer draws a playing burst from its age.
class ParticleSystem final : public Component {
public:
    static constexpr engine::ComponentKind kKind = engine::ComponentKind::ParticleSystem;
    using KindTagged = ParticleSystem;

    ParticleSystem() : Component(kKind) {}
    ParticleSystem(int count, float duration) : Component(kKind), count(count), duration(duration) {}

    int count = 12;
    float duration = 0.6f;

    void Play();
    void Stop() { playing_ = false; }
    bool isPlaying() const;
    // Seconds since the burst began.
    float age() const;

protected:
    void OnDisable() override { playing_ = false; }

private:
    bool playing_ = false;
    float startedAt_ = 0;
};

}  // namespace engine
