#include "core/SoundManager.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace Gemwick::Core {

SoundManager* SoundManager::instance = nullptr;

void SoundManager::Awake() {
    if (instance && instance != this) {
        world().Destroy(gameObject());
        return;
    }
    instance = this;
    gameObject().DontDestroyOnLoad();
}

void SoundManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SoundManager::PlaySound(std::string_view soundName, bool loop) {
    if (tempMuteSound) return;
    world().audio().Play(soundName, loop);
}

void SoundManager::StopSound(std::string_view soundName) { world().audio().Stop(soundName); }

void SoundManager::TempMuteStart() {
    tempMuteSound = true;
    tempMuteMusic = true;
}

void SoundManager::TempMuteStop() {
    tempMuteSound = false;
    tempMuteMusic = false;
}

}  // namespace Gemwick::Core
