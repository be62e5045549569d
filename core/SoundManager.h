#pragma once

#include <string_view>

#include "engine/Component.h"

namespace Gemwick::Core {

// The game's sound service: one instance, kept across scenes. Sounds are asked for by clip name
// and go to the world's audio; while an ad shows, game sound is muted.
class SoundManager : public engine::Component {
public:
    static SoundManager* instance;

    bool tempMuteMusic = false;
    bool tempMuteSound = false;

    void PlaySound(std::string_view soundName, bool loop = false);
    void StopSound(std::string_view soundName);
    void TempMuteStart();
    void TempMuteStop();

    // Plays through the live instance; nothing when there is none (a bare test board).
    static void Play(std::string_view soundName) {
        if (instance) instance->PlaySound(soundName);
    }

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Gemwick::Core
