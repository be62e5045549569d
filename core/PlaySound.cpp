/*
 * Looks the sound service up afresh on each call and passes the name on, so a click in a world
 * that has no SoundManager simply does nothing.
 */
#include "core/PlaySound.h"

#include "core/SoundManager.h"
#include "engine/World.h"

namespace Gemwick::Core {

void PlaySound::Play(std::string_view soundName) {
    if (SoundManager* sound = world().Find<SoundManager>()) sound->PlaySound(soundName, false);
}

void PlaySound::PlayLooped(std::string_view soundName) {
    if (SoundManager* sound = world().Find<SoundManager>()) sound->PlaySound(soundName, true);
}

void PlaySound::Stop(std::string_view soundName) {
    if (SoundManager* sound = world().Find<SoundManager>()) sound->StopSound(soundName);
}

}  // namespace Gemwick::Core
