#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Audio.h"

struct Mix_Chunk;

namespace engine::sdl {

// Sound through SDL_mixer, every clip synthesised when the device opens: short tones and
// noise for each of the game's sounds and a looping tune ("BackgroundMusic").
class SdlAudio final : public AudioBackend {
public:
    // Opens the sound device; none when there is no device (the game then stays silent).
    static std::unique_ptr<SdlAudio> Open();
    ~SdlAudio() override;

    void Play(std::string_view clip, bool loop) override;
    void Stop(std::string_view clip) override;
    void SetMuted(std::string_view clip, bool muted) override;

    // The names of the synthesised clips.
    std::vector<std::string> clipNames() const;

private:
    struct Clip {
        std::vector<std::uint8_t> samples;
        Mix_Chunk* chunk = nullptr;
    };
    SdlAudio() = default;
    void Add(std::string name, const std::vector<float>& mono);

    int frequency_ = 44100;
    int channels_ = 2;
    std::map<std::string, Clip, std::less<>> clips_;
    // The mixer channel each clip last played on.
    std::map<std::string, int, std::less<>> playing_;
    // Clips that play silently until unmuted.
    std::map<std::string, bool, std::less<>> muted_;
};

}  // namespace engine::sdl
