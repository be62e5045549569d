/*
 * Synthesises the game's sounds and plays them through SDL_mixer. Open starts the device, then
 * turns each recipe of notes into mono floats with Render and into 16-bit samples with Add, at the
 * rate and channel count the device really has. Play, Stop and SetMuted then work by clip name,
 * sharing the record of which channel a clip last started on. Since the mixer reuses channels,
 * that record is checked against the channel's current chunk before it is acted on.
 */
#include "engine/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include <SDL.h>
#include <SDL_mixer.h>

namespace engine::sdl {

namespace {

constexpr float kPi = 3.14159265f;

enum class Wave { Sine, Square, Triangle, Noise };

// One note of a clip: a sweep from `from` to `to` hertz, starting `at` seconds in.
struct Note {
    // Times are in seconds from the clip's start; notes may overlap, and Render adds them up.
    float at;
    float seconds;
    float from;
    float to;
    Wave wave;
    // The peak level before mixing; Add clamps the sum of overlapping notes to -1..1.
    float volume;
};

// The name is the key by which Play, Stop and SetMuted find the clip.
struct Recipe {
    const char* name;
    std::vector<Note> notes;
};

// Soft rain for the lose popup, played looped: a low hiss of overlapping noise and drops
// scattered over it, all inside the clip's 2.4 s so that the loop joins without a click.
std::vector<Note> RainNotes() {
    std::vector<Note> notes;
    // Each hiss lasts 0.38 s but the next starts after 0.2 s, so they overlap. The last ends at
    // 2.0 + 0.38 = 2.38 s, and the 0.02 s that Open adds makes the clip 2.4 s.
    for (int i = 0; i < 11; ++i) {
        notes.push_back({0.2f * static_cast<float>(i), 0.38f, 2600, 2200, Wave::Noise, 0.07f});
    }
    // A fixed seed gives the same rain on each run.
    std::uint32_t seed = 0x2545f491u;
    for (int i = 0; i < 28; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and give a fraction below 1, so drops start within
        // 2.3 s and end by about 2.34 s, before the last hiss does.
        const float at = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.3f;
        notes.push_back({at, 0.04f, 5200, 3400, Wave::Noise, 0.12f});
    }
    return notes;
}

// The game's sounds. Matches pop upwards, errors buzz down, blockers crack with noise.
std::vector<Recipe> Recipes() {
    // Each note reads at, seconds, from, to, wave, volume. In CandyMatch the second note starts at
    // 0.06 s while the first still sounds until 0.12 s.
    return {
        {"CandyMatch", {{0, 0.12f, 660, 990, Wave::Sine, 0.5f}, {0.06f, 0.1f, 990, 1320, Wave::Sine, 0.3f}}},
        {"Error", {{0, 0.18f, 220, 150, Wave::Square, 0.25f}}},
        {"CandyFalling", {{0, 0.08f, 500, 380, Wave::Triangle, 0.25f}}},
        {"LineVerticalHorizontal", {{0, 0.35f, 1800, 300, Wave::Noise, 0.3f}, {0, 0.3f, 1200, 400, Wave::Sine, 0.3f}}},
        {"CandyWrap", {{0, 0.4f, 120, 60, Wave::Noise, 0.45f}, {0, 0.3f, 180, 80, Wave::Sine, 0.5f}}},
        {"ColorBomb", {{0, 0.6f, 300, 1500, Wave::Triangle, 0.35f}, {0.2f, 0.5f, 2000, 500, Wave::Noise, 0.2f}}},
        {"Honey", {{0, 0.2f, 300, 200, Wave::Triangle, 0.4f}}},
        {"Ice", {{0, 0.2f, 4000, 2500, Wave::Noise, 0.3f}, {0, 0.12f, 2400, 1800, Wave::Sine, 0.2f}}},
        {"Syrup", {{0, 0.22f, 400, 250, Wave::Sine, 0.4f}}},
        {"Chocolate", {{0, 0.2f, 800, 300, Wave::Noise, 0.35f}}},
        {"ChocolateExpand", {{0, 0.3f, 150, 220, Wave::Triangle, 0.35f}}},
        {"Marshmallow", {{0, 0.15f, 350, 500, Wave::Sine, 0.35f}}},
        {"Collectable", {{0, 0.1f, 880, 880, Wave::Sine, 0.35f}, {0.1f, 0.1f, 1175, 1175, Wave::Sine, 0.35f}, {0.2f, 0.2f, 1568, 1568, Wave::Sine, 0.35f}}},
        {"BoosterAward", {{0, 0.25f, 520, 1040, Wave::Square, 0.15f}}},
        {"ReachedGoal", {{0, 0.12f, 784, 784, Wave::Sine, 0.4f}, {0.12f, 0.25f, 1046, 1046, Wave::Sine, 0.4f}}},
        {"StarProgressBar", {{0, 0.3f, 1320, 1760, Wave::Triangle, 0.35f}}},
        {"ComplimentText", {{0, 0.1f, 523, 523, Wave::Sine, 0.35f}, {0.1f, 0.1f, 659, 659, Wave::Sine, 0.35f}, {0.2f, 0.25f, 784, 784, Wave::Sine, 0.35f}}},
        {"Button", {{0, 0.05f, 1000, 800, Wave::Square, 0.15f}}},
        {"Coin", {{0, 0.05f, 1568, 1568, Wave::Sine, 0.35f}, {0.04f, 0.08f, 2093, 2093, Wave::Sine, 0.35f}}},
        {"CoinsPopButton", {{0, 0.03f, 3000, 1500, Wave::Noise, 0.25f}, {0.02f, 0.1f, 1318, 1318, Wave::Sine, 0.3f},
                            {0.1f, 0.1f, 1568, 1568, Wave::Sine, 0.3f}, {0.18f, 0.1f, 2093, 2093, Wave::Sine, 0.3f},
                            {0.26f, 0.14f, 2637, 2637, Wave::Sine, 0.25f}}},
        {"BuyPopButton", {{0, 0.04f, 2500, 800, Wave::Noise, 0.3f}, {0.02f, 0.2f, 392, 784, Wave::Triangle, 0.3f},
                          {0.16f, 0.16f, 659, 659, Wave::Sine, 0.3f}, {0.3f, 0.18f, 988, 988, Wave::Sine, 0.3f}}},
        {"Rain", RainNotes()},
    };
}

// A gentle looping tune: a bass and a melody over eight beats.
std::vector<Note> Tune() {
    static constexpr float kMelody[] = {523, 659, 784, 659, 587, 698, 880, 698, 523, 659, 784, 1046, 988, 784, 659, 587};
    static constexpr float kBass[] = {131, 131, 147, 147, 110, 110, 98, 98};
    std::vector<Note> notes;
    const float beat = 0.3f;
    // Sixteen melody notes of 0.3 s and eight bass notes of 0.6 s both fill 4.8 s, the length Open
    // renders. Notes stop a little early, the last of each at 4.77 s, so the loop joins in
    // silence. A change of beat or note count must change that length too.
    for (int i = 0; i < 16; ++i) notes.push_back({beat * static_cast<float>(i), beat * 0.9f, kMelody[i], kMelody[i], Wave::Triangle, 0.08f});
    for (int i = 0; i < 8; ++i) notes.push_back({beat * 2 * static_cast<float>(i), beat * 1.9f, kBass[i], kBass[i], Wave::Sine, 0.12f});
    return notes;
}

// Mixes the notes into one mono buffer of `length` seconds. Whatever runs past the end is cut off,
// and sums may go beyond 1.
std::vector<float> Render(const std::vector<Note>& notes, int frequency, float length) {
    std::vector<float> out(static_cast<std::size_t>(length * static_cast<float>(frequency)), 0.0f);
    // Shared by all notes, so overlapping noise notes get different levels. It must not start at
    // zero, which the shifts below would never leave.
    std::uint32_t noise = 0x9e3779b9u;
    for (const Note& note : notes) {
        const auto start = static_cast<std::size_t>(note.at * static_cast<float>(frequency));
        const auto count = static_cast<std::size_t>(note.seconds * static_cast<float>(frequency));
        float phase = 0;
        float held = 0;
        // A note too short for one sample has a count of 0 and is skipped here, before the
        // division by count.
        for (std::size_t i = 0; i < count && start + i < out.size(); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(count);
            const float hz = note.from + (note.to - note.from) * t;
            const float before = phase;
            // The phase is counted in cycles, 0 to 1, and summed step by step, so the pitch can
            // sweep without jumps in the wave.
            phase = std::fmod(phase + hz / static_cast<float>(frequency), 1.0f);
            float v = 0;
            switch (note.wave) {
                case Wave::Sine: v = std::sin(2 * kPi * phase); break;
                case Wave::Square: v = phase < 0.5f ? 1.0f : -1.0f; break;
                // Runs from 1 at phase 0 down to -1 at phase 0.5 and back up.
                case Wave::Triangle: v = 4 * std::fabs(phase - 0.5f) - 1; break;
                case Wave::Noise:
                    // A new random level each cycle of the sweep: higher sweeps hiss, lower rumble.
                    if (phase < before) {
                        noise ^= noise << 13;
                        noise ^= noise >> 17;
                        noise ^= noise << 5;
                        // Sixteen bits scaled to -1 up to just below 1.
                        held = static_cast<float>(noise & 0xffff) / 32768.0f - 1;
                    }
                    v = held;
                    break;
            }
            // Short attack, then a fall to silence.
            const float envelope = std::min(1.0f, t * 40) * (1 - t) * (1 - t);
            // The envelope reaches full attack at t = 1/40, which is 3 ms of a 0.12 s note;
            // halfway through the note the fall leaves (1 - 0.5) squared, a quarter.
            out[start + i] += v * envelope * note.volume;
        }
    }
    return out;
}

// Whether a sound device can be there at all. Without one, the sound libraries below SDL print
// their failures; the game would be silent anyway, so it does not ask.
bool MayHaveSoundDevice() {
    // A driver asked for by name is tried without looking for a device.
    if (SDL_getenv("SDL_AUDIODRIVER") != nullptr) return true;
    std::error_code error;
    if (std::filesystem::exists("/dev/snd", error)) return true;
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    // Without a device node, a PulseAudio or PipeWire socket in the runtime folder also counts.
    // The error code keeps the checks from throwing.
    return runtime != nullptr && (std::filesystem::exists(std::filesystem::path(runtime) / "pulse" / "native", error) ||
                                  std::filesystem::exists(std::filesystem::path(runtime) / "pipewire-0", error));
}

}  // namespace

// Returns null at the first step that fails. Before the object exists each failure undoes its own
// steps; afterwards the destructor does.
std::unique_ptr<SdlAudio> SdlAudio::Open() {
    if (!MayHaveSoundDevice()) {
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    Uint16 format = 0;
    // The device may run at another rate or channel count than asked, and the clips are rendered
    // for what it reports.
    Mix_QuerySpec(&audio->frequency_, &format, &audio->channels_);
    // Add writes signed 16-bit samples only, so any other format is refused. Dropping `audio`
    // closes the device again.
    if (format != AUDIO_S16SYS || audio->channels_ < 1) {
        return nullptr;
    }
    Mix_AllocateChannels(24);
    for (const Recipe& recipe : Recipes()) {
        float length = 0;
        // The clip lasts until its latest note ends, which need not be the last one listed.
        for (const Note& note : recipe.notes) length = std::max(length, note.at + note.seconds);
        audio->Add(recipe.name, Render(recipe.notes, audio->frequency_, length + 0.02f));
    }
    audio->Add("BackgroundMusic", Render(Tune(), audio->frequency_, 4.8f));
    return audio;
}

SdlAudio::~SdlAudio() {
    // Playback stops first, because the mixer reads straight from the clips' buffers. Those go
    // only after this body, with clips_.
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : clips_) {
        if (clip.chunk != nullptr) Mix_FreeChunk(clip.chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Add(std::string name, const std::vector<float>& mono) {
    Clip clip;
    // One 16-bit sample per channel: a second at 44100 Hz in stereo takes 44100 * 2 * 2 = 176400
    // bytes.
    clip.samples.resize(mono.size() * static_cast<std::size_t>(channels_) * sizeof(std::int16_t));
    auto* out = reinterpret_cast<std::int16_t*>(clip.samples.data());
    for (std::size_t i = 0; i < mono.size(); ++i) {
        // Full level is 30000, a little under the 16-bit limit of 32767. Every channel gets the
        // same value.
        const auto v = static_cast<std::int16_t>(std::clamp(mono[i], -1.0f, 1.0f) * 30000);
        for (int c = 0; c < channels_; ++c) *out++ = v;
    }
    // The chunk points into the clip's own buffer, which lives as long as the chunk.
    auto& stored = clips_[std::move(name)];
    // The clip moves into the map before its chunk is made, and map nodes stay where they are, so
    // the chunk's pointer keeps its meaning.
    stored = std::move(clip);
    stored.chunk = Mix_QuickLoad_RAW(stored.samples.data(), static_cast<Uint32>(stored.samples.size()));
}

void SdlAudio::Play(std::string_view clip, bool loop) {
    const auto found = clips_.find(clip);
    if (found == clips_.end() || found->second.chunk == nullptr) {
        return;
    }
    // Takes the first free channel; with all 24 busy the sound is dropped. A loop count of -1
    // repeats until stopped.
    const int channel = Mix_PlayChannel(-1, found->second.chunk, loop ? -1 : 0);
    if (channel < 0) {
        return;
    }
    // Playing the clip again replaces the entry, so Stop and SetMuted act on its latest start.
    playing_[std::string(clip)] = channel;
    const auto muted = muted_.find(clip);
    // Set on every start, because a channel keeps the volume its previous clip left on it.
    Mix_Volume(channel, muted != muted_.end() && muted->second ? 0 : MIX_MAX_VOLUME);
}

void SdlAudio::SetMuted(std::string_view clip, bool muted) {
    // Remembered even when the clip is not playing, for Play to apply later.
    muted_[std::string(clip)] = muted;
    const auto found = playing_.find(clip);
    const auto chunk = clips_.find(clip);
    // The channel may have gone to another clip since, whose volume must stay as it is.
    if (found != playing_.end() && chunk != clips_.end() && Mix_GetChunk(found->second) == chunk->second.chunk) {
        Mix_Volume(found->second, muted ? 0 : MIX_MAX_VOLUME);
    }
}

void SdlAudio::Stop(std::string_view clip) {
    const auto found = playing_.find(clip);
    const auto chunk = clips_.find(clip);
    if (found == playing_.end() || chunk == clips_.end()) {
        return;
    }
    // Halts the channel only while it still holds this clip; the entry is dropped either way.
    if (Mix_GetChunk(found->second) == chunk->second.chunk) Mix_HaltChannel(found->second);
    playing_.erase(found);
}

std::vector<std::string> SdlAudio::clipNames() const {
    std::vector<std::string> names;
    // The map is ordered, so the names come out sorted.
    for (const auto& [name, clip] : clips_) names.push_back(name);
    return names;
}

}  // namespace engine::sdl
