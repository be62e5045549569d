/*
 * Hands each request to the current SoundManager and does nothing when there is none; a single
 * play and a looped one differ only in the flag passed.
 */
#include "core/PlaySound.h"

#include "core/SoundManager.h"

namespace Gemwick::Core {

void PlaySound::Play(std::string_view soundName) {
    if (SoundManager::instance != nullptr) SoundManager::instance->PlaySound(soundName, false);
}

void PlaySound::PlayLooped(std::string_view soundName) {
    if (SoundManager::instance != nullptr) SoundManager::instance->PlaySound(soundName, true);
}

void PlaySound::Stop(std::string_view soundName) {
    if (SoundManager::instance != nullptr) SoundManager::instance->StopSound(soundName);
}

}  // namespace Gemwick::Core
