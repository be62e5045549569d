/*
 * Stores just a flag and a start time; a burst ends by the world's clock passing `duration`,
 * without updates.
 */
#include "engine/ParticleSystem.h"

#include "engine/World.h"

namespace engine {

void ParticleSystem::Play() {
    playing_ = true;
    startedAt_ = world().time().time();
}

float ParticleSystem::age() const { return playing_ ? world().time().time() - startedAt_ : 0; }

bool ParticleSystem::isPlaying() const { return playing_ && age() < duration; }

}  // namespace engine
