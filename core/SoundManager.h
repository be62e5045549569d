#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Audio;
}

namespace Gemwick::Core {

class ObjectPool;
class BackgroundMusic;

// A sound clip as the game knows it: its name and how long it plays.
struct SoundClip {
    std::string name;
    float length = 0.0f;

    bool operator==(const SoundClip&) const = default;
};

// The sounds of the menus and popups and the looping tune, as authored for the sound service.
std::vector<SoundClip> GameSounds();
// The board's own sounds: registered by the board on its first frame and removed with it.
std::vector<SoundClip> BoardSounds();

// The name of the looping tune the background music plays.
inline constexpr std::string_view kBackgroundMusicClip = "BackgroundMusic";

// One player of one clip at a time, speaking to the world's audio.
struct AudioSource {
    SoundClip clip;
    bool loop = false;
    bool mute = false;
    bool isPlaying = false;

    void Play(engine::Audio& audio);
    void Stop(engine::Audio& audio);
    void SetMute(engine::Audio& audio, bool muted);
};

// A pooled sound player: it goes back to the pool once its clip has had time to end.
class SoundFx : public engine::Component {
public:
    AudioSource audioSource;
    engine::RoutineHandle returnRoutine;
};

// The game's sound service: one instance in each world (`world.Find<SoundManager>()`), kept
// across scenes. Sounds are asked for by clip
// name; each plays on a pooled player. The player record's sound and music switches decide
// what is heard, and while an ad shows both are muted for the time being.
class SoundManager : public engine::Component {
public:
    // How long a player stays out after its clip's length.
    static constexpr float kReturnMargin = 0.1f;

    std::vector<SoundClip> sounds = GameSounds();
    ObjectPool* soundPool = nullptr;
    std::map<std::string, SoundClip, std::less<>> nameToSound;
    engine::Ref<BackgroundMusic> bgMusic;
    bool tempMuteMusic = false;
    bool tempMuteSound = false;

    // The player the clip plays on, or null when nothing plays: an unregistered name, or sound
    // switched off in the player record. A looped clip plays until StopSound.
    SoundFx* PlaySound(std::string_view soundName, bool loop = false);
    SoundFx* PlaySound(const SoundClip& clip, bool loop = false);
    // Returns every player holding that clip to the pool.
    void StopSound(std::string_view soundName);
    // Flip the player's switch and save the record.
    void ToggleSound();
    void ToggleMusic();
    // Mute music and sound while an ad shows, then undo exactly that.
    void TempMuteStart();
    void TempMuteStop();
    void AddSounds(const std::vector<SoundClip>& list);
    void RemoveSounds(const std::vector<SoundClip>& list);

    // Plays through the world's live instance; nothing when there is none (a bare test board).
    static void Play(engine::World& world, std::string_view soundName);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ReturnToPool(SoundFx& player);
    engine::Routine ReturnAfter(engine::Ref<SoundFx> player, float seconds);
    void SetMusicMuted(bool muted);
};

// The looping tune under every scene: one instance in each world, kept across scenes. It plays muted while
// the player has music off.
class BackgroundMusic : public engine::Component {
public:
    AudioSource audioSource;

    void SetMute(bool muted);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace Gemwick::Core
