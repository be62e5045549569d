#pragma once

#include <string_view>

#include "engine/Component.h"

namespace Gemwick::Core {

// Forwards to the sound service, so that a button's authored click can name a sound.
class PlaySound : public engine::Component {
public:
    void Play(std::string_view soundName);
    void PlayLooped(std::string_view soundName);
    void Stop(std::string_view soundName);
};

}  // namespace Gemwick::Core
