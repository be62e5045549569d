/*
 * Plays named clips through a pool of SoundFx objects, with the looping music on a source of its
 * own, and follows the player's sound and music settings. A name is looked up in nameToSound,
 * which Awake fills and AddSounds can extend; a pooled player then starts the clip and goes back
 * by a timed routine or through StopSound. SoundManager and BackgroundMusic each claim their place
 * in the world and are kept across scene loads, while a duplicate destroys itself.
 */
#include "core/SoundManager.h"

#include "core/ObjectPool.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "services/GameEvents.h"
#include "services/TandryManager.h"

namespace Gemwick::Core {

namespace {

// A starting size, not a limit: the pool gets no cap, so a ninth sound at the same time makes a
// new player instead of cutting one off.
constexpr int kInitialPlayers = 8;

Tandry::PlayerData* PlayerRecord(engine::World& world) { return Tandry::TandryManager::playerData(world).get(); }

// Music and sound count as on until a player record exists.
bool SoundOn(engine::World& world) {
    const Tandry::PlayerData* record = PlayerRecord(world);
    return record == nullptr || record->soundOn;
}
bool MusicOn(engine::World& world) {
    const Tandry::PlayerData* record = PlayerRecord(world);
    return record == nullptr || record->musicOn;
}

void SavePlayerRecord(const engine::World& world) {
    if (Tandry::TandryManager* root = Tandry::TandryManager::Instance(world)) root->SavePlayerData();
}

}  // namespace

// The lengths, in seconds, decide when a player that does not loop goes back to the pool. With too
// short a length it would go back while its clip still sounds, and StopSound would no longer find
// it.
std::vector<SoundClip> GameSounds() {
    return {
        {"ReachedGoal", 0.39f},     {"StarProgressBar", 0.32f}, {"ComplimentText", 0.47f},
        {"Button", 0.07f},          {"Coin", 0.12f},            {"CoinsPopButton", 0.42f},
        {"BuyPopButton", 0.5f},     {"Rain", 2.4f},             {std::string(kBackgroundMusicClip), 4.8f},
    };
}

std::vector<SoundClip> BoardSounds() {
    return {
        {"CandyMatch", 0.18f},      {"Error", 0.2f},           {"CandyFalling", 0.1f},
        {"LineVerticalHorizontal", 0.37f},                     {"CandyWrap", 0.42f},
        {"ColorBomb", 0.72f},       {"Honey", 0.22f},          {"Ice", 0.22f},
        {"Syrup", 0.24f},           {"Chocolate", 0.22f},      {"ChocolateExpand", 0.32f},
        {"Marshmallow", 0.17f},     {"Collectable", 0.42f},    {"BoosterAward", 0.27f},
    };
}

void AudioSource::Play(engine::Audio& audio) {
    isPlaying = true;
    // Sent before the clip starts, so that a muted source is not heard for a moment first.
    if (mute) audio.SetMuted(clip.name, true);
    audio.Play(clip.name, loop);
}

void AudioSource::Stop(engine::Audio& audio) {
    // The engine is told by clip name, not by source. ReturnAfter clears isPlaying first, so a
    // player whose clip has run out sends no stop under a name that another player may be using.
    if (!isPlaying) return;
    isPlaying = false;
    audio.Stop(clip.name);
}

void AudioSource::SetMute(engine::Audio& audio, bool muted) {
    mute = muted;
    audio.SetMuted(clip.name, muted);
}

void SoundManager::Play(engine::World& world, std::string_view soundName) {
    if (SoundManager* sound = world.Find<SoundManager>()) sound->PlaySound(soundName);
}

void SoundManager::Awake() {
    // A duplicate leaves here before it builds a pool or enters any sounds.
    if (!world().Claim(*this)) {
        world().Destroy(gameObject());
        return;
    }
    gameObject().DontDestroyOnLoad();
    engine::GameObject& poolObject = world().CreateObject("SoundPool", &gameObject());
    soundPool = &poolObject.AddComponent<ObjectPool>(
        [](engine::GameObject& parent) -> engine::GameObject& {
            engine::GameObject& player = parent.world().CreateObject("SoundFx", &parent);
            player.AddComponent<SoundFx>();
            return player;
        },
        kInitialPlayers);
    soundPool->Initialize();
    // Entered at once rather than on the first frame: the board may ask for a sound before it.
    AddSounds(sounds);
}

void SoundManager::Start() {
    if (engine::GameObject* music = world().Find("BackgroundMusic")) bgMusic = music->GetComponent<BackgroundMusic>();
}

void SoundManager::OnDestroy() { world().Unclaim(*this); }

SoundFx* SoundManager::PlaySound(std::string_view soundName, bool loop) {
    const auto found = nameToSound.find(soundName);
    if (found == nameToSound.end()) {
        return nullptr;
    }
    return PlaySound(found->second, loop);
}

SoundFx* SoundManager::PlaySound(const SoundClip& clip, bool loop) {
    // The temporary mute is tested by itself because, with no player record, SoundOn stays true
    // throughout it.
    if (!SoundOn(world()) || tempMuteSound || soundPool == nullptr) {
        return nullptr;
    }
    auto* player = soundPool->GetObject().GetComponent<SoundFx>();
    player->audioSource.clip = clip;
    player->audioSource.loop = loop;
    player->audioSource.Play(world().audio());
    // A looped clip plays on until it is stopped (the lose popup's rain stops when it closes).
    if (!loop) player->returnRoutine = StartRoutine(ReturnAfter(player, clip.length + kReturnMargin));
    return player;
}

engine::Routine SoundManager::ReturnAfter(engine::Ref<SoundFx> player, float seconds) {
    co_await engine::WaitSeconds{seconds};
    if (SoundFx* fx = player.get()) {
        // The clip has ended by now.
        fx->audioSource.isPlaying = false;
        ReturnToPool(*fx);
    }
}

void SoundManager::ReturnToPool(SoundFx& player) {
    // When StopSound ends a clip early, its timer is still waiting. The timer's plain Ref stays
    // valid after the player goes back, so left running it would cut short the player's next use.
    if (IsRunning(player.returnRoutine)) StopRoutine(player.returnRoutine);
    player.audioSource.Stop(world().audio());
    soundPool->ReturnObject(player.gameObject());
}

void SoundManager::StopSound(std::string_view soundName) {
    if (soundPool == nullptr) return;
    // ActiveObjects gives a separate list, so players can go back to the pool during the loop.
    // Every active player of that name stops, not just the first.
    for (engine::GameObject* object : soundPool->ActiveObjects()) {
        auto* player = object->GetComponent<SoundFx>();
        if (player != nullptr && player->audioSource.clip.name == soundName) ReturnToPool(*player);
    }
}

// The setting is read when a clip starts, so this method leaves clips already under way alone.
void SoundManager::ToggleSound() {
    Tandry::PlayerData* record = PlayerRecord(world());
    if (record == nullptr) return;
    record->soundOn = !record->soundOn;
    SavePlayerRecord(world());
    if (!record->soundOn) world().Get<Tandry::GameEvents>().cb_MuteSoundClick.Raise();
}

void SoundManager::ToggleMusic() {
    Tandry::PlayerData* record = PlayerRecord(world());
    if (record == nullptr) return;
    record->musicOn = !record->musicOn;
    SavePlayerRecord(world());
    SetMusicMuted(!record->musicOn);
    if (!record->musicOn) world().Get<Tandry::GameEvents>().cb_MuteMusicClick.Raise();
}

// Mutes only what is on and notes it in the two flags, so that TempMuteStop brings back just that:
// with music on and sound off, only the music returns. A second start before the stop keeps the
// flags as they are.
void SoundManager::TempMuteStart() {
    if (MusicOn(world())) {
        tempMuteMusic = true;
        SetMusicMuted(true);
    }
    if (SoundOn(world())) {
        tempMuteSound = true;
        if (Tandry::PlayerData* record = PlayerRecord(world())) record->soundOn = false;
    }
}

void SoundManager::TempMuteStop() {
    if (tempMuteMusic) SetMusicMuted(false);
    if (tempMuteSound) {
        if (Tandry::PlayerData* record = PlayerRecord(world())) record->soundOn = true;
    }
    tempMuteMusic = false;
    tempMuteSound = false;
}

// A name already entered takes the new clip, so the list added last wins.
void SoundManager::AddSounds(const std::vector<SoundClip>& list) {
    for (const SoundClip& clip : list) nameToSound.insert_or_assign(clip.name, clip);
}

// Goes by name alone, so it also removes an entry that another list put there; names not entered
// are passed over.
void SoundManager::RemoveSounds(const std::vector<SoundClip>& list) {
    for (const SoundClip& clip : list) {
        if (const auto found = nameToSound.find(clip.name); found != nameToSound.end()) nameToSound.erase(found);
    }
}

void SoundManager::SetMusicMuted(bool muted) {
    BackgroundMusic* music = bgMusic.get();
    // Start may have run before there was any music object, so the world is asked again when the
    // reference is empty.
    if (music == nullptr) music = world().Find<BackgroundMusic>();
    if (music != nullptr) music->SetMute(muted);
}

void BackgroundMusic::Awake() {
    if (!world().Claim(*this)) {
        world().Destroy(gameObject());
        return;
    }
    gameObject().DontDestroyOnLoad();
    audioSource.clip = {std::string(kBackgroundMusicClip), 4.8f};
    audioSource.loop = true;
}

void BackgroundMusic::Start() {
    // A duplicate may still reach Start after asking to be destroyed; only the instance the world
    // finds may start the music.
    if (world().Find<BackgroundMusic>() != this) return;
    // Setting the field is enough here, as Play hands it to the engine.
    audioSource.mute = !MusicOn(world());
    audioSource.Play(world().audio());
}

void BackgroundMusic::SetMute(bool muted) { audioSource.SetMute(world().audio(), muted); }

void BackgroundMusic::OnDestroy() {
    // Keeps a departing duplicate from giving up the claim of the instance that is playing.
    if (world().Find<BackgroundMusic>() != this) return;
    world().Unclaim(*this);
    audioSource.Stop(world().audio());
}

}  // namespace Gemwick::Core
