/*
 * Checks the sound service from the player's switches down to the calls made of the audio device.
 * SoundManager looks a clip up by name, takes a player from its pool and starts it on the world's
 * audio, where a recording backend writes each call down as text. The on and off switches live in
 * the player record, so a test sets them there and then compares the calls. TakeCalls empties the
 * list, and a test calls it first to drop what the set-up caused.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ObjectPool.h"
#include "core/PlaySound.h"
#include "core/SoundManager.h"
#include "engine/World.h"
#include "engine/testing/TestWorld.h"
#include "services/GameEvents.h"
#include "tests/support/BootFixture.h"

namespace Gemwick::Core {
namespace {

// Writes down every call the sound service makes of the audio device.
class RecordingAudio final : public engine::AudioBackend {
public:
    // Keeps a reference to the caller's list, so the list must outlive the world that owns this
    // backend.
    explicit RecordingAudio(std::vector<std::string>& calls) : calls_(calls) {}
    void Play(std::string_view clip, bool loop) override {
        calls_.push_back((loop ? "loop " : "play ") + std::string(clip));
    }
    void Stop(std::string_view clip) override { calls_.push_back("stop " + std::string(clip)); }
    void SetMuted(std::string_view clip, bool muted) override {
        calls_.push_back((muted ? "mute " : "unmute ") + std::string(clip));
    }

private:
    std::vector<std::string>& calls_;
};

TEST(SoundManager, PlaysThroughTheWorldAudioUnlessMuted) {
    engine::World world;
    std::vector<std::string> heard;
    world.audio().onPlay = [&](std::string_view clip) { heard.emplace_back(clip); };

    SoundManager::Play(world, "Error");  // no instance yet: nothing, and no crash
    auto& sounds = world.CreateObject("SoundManager").AddComponent<SoundManager>();
    ASSERT_EQ(world.Find<SoundManager>(), &sounds);
    sounds.AddSounds(BoardSounds());  // as a board does
    SoundManager::Play(world, "Error");
    sounds.TempMuteStart();
    // Sent while the sound is muted, so it never reaches the device. The name appears once in the
    // list below, from the call after TempMuteStop.
    SoundManager::Play(world, "CandyMatch");
    sounds.TempMuteStop();
    SoundManager::Play(world, "CandyMatch");
    EXPECT_EQ(heard, (std::vector<std::string>{"Error", "CandyMatch"}));

    // A second copy, as a later scene would bring, removes itself.
    const std::size_t objects = world.objectCount();
    // The copy takes its object with it: after one frame the count is back where it was, and the
    // first instance is still the one found.
    world.CreateObject("SoundManager").AddComponent<SoundManager>();
    world.Tick(16'000);
    EXPECT_EQ(world.Find<SoundManager>(), &sounds);
    EXPECT_EQ(world.objectCount(), objects);
}

// Find looks in one world only, so two worlds in one process do not share a service, and
// destroying the object leaves none behind.
TEST(SoundManager, EachWorldHasItsOwnInstanceThatEndsWithItsObject) {
    engine::World world;
    engine::World other;
    engine::GameObject& object = world.CreateObject("SoundManager");
    auto& sound = object.AddComponent<SoundManager>();
    EXPECT_EQ(world.Find<SoundManager>(), &sound);
    EXPECT_EQ(other.Find<SoundManager>(), nullptr);
    world.Destroy(object);
    world.Tick(16'000);
    EXPECT_EQ(world.Find<SoundManager>(), nullptr);
}

// A world with the sound service, the background music and a player record, with every
// device call written down.
class SoundService : public Testing::FrameworkTest {
protected:
    // The order matters: the player record must exist before anything asks whether sound or music
    // is on, and the backend must be in place before the music starts, or its first call would be
    // missed. The single frame at the end is when the music starts.
    SoundService() {
        Tandry::TandryManager::playerData(world) = std::make_unique<Tandry::PlayerData>(config);
        world.world().audio().SetBackend(std::make_unique<RecordingAudio>(calls));
        sounds = &world.world().CreateObject("SoundManager").AddComponent<SoundManager>();
        // The board's clips, as a board enters them while it exists.
        sounds->AddSounds(BoardSounds());
        world.world().CreateObject("BackgroundMusic").AddComponent<BackgroundMusic>();
        world.StepFrames(1);
    }

    Tandry::PlayerData& record() { return *Tandry::TandryManager::playerData(world); }
    // Returns the calls made since the last time and leaves the list empty, so each check sees
    // only what its own steps caused.
    std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }

    // Declared before the world so that it is destroyed after it: the world's backend writes into
    // this list.
    std::vector<std::string> calls;
    engine::testing::TestWorld world;
    // Owned by its world, not by the fixture. The test of the toggles points it at the service of
    // another world.
    SoundManager* sounds = nullptr;
};

TEST_F(SoundService, MusicStartsOnItsFirstFrameMutedWhenMusicIsOff) {
    // The music's first frame has already run in the constructor, so its call is waiting here.
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"loop BackgroundMusic"});
    EXPECT_EQ(sounds->bgMusic.get(), world.world().Find<BackgroundMusic>());

    // A second world, because the music in the fixture's own has already started. Its list also
    // stands before it, for the same reason as in the fixture.
    std::vector<std::string> quietCalls;
    engine::testing::TestWorld quiet;
    quiet.world().audio().SetBackend(std::make_unique<RecordingAudio>(quietCalls));
    Tandry::TandryManager::playerData(quiet) = std::make_unique<Tandry::PlayerData>(config);
    Tandry::TandryManager::playerData(quiet)->musicOn = false;
    quiet.world().CreateObject("BackgroundMusic").AddComponent<BackgroundMusic>();
    quiet.StepFrames(1);
    // The mute must come first; the other way round, a moment of music could be heard. The loop
    // still starts, so that the music can be unmuted later.
    EXPECT_EQ(quietCalls, (std::vector<std::string>{"mute BackgroundMusic", "loop BackgroundMusic"}));
}

TEST_F(SoundService, PlaysRegisteredClipsOnPooledPlayersReturnedAfterTheClip) {
    TakeCalls();
    EXPECT_EQ(sounds->PlaySound("NoSuchSound"), nullptr);
    SoundFx* player = sounds->PlaySound("ColorBomb");  // 0.72 s long
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->audioSource.clip.name, "ColorBomb");
    EXPECT_EQ(sounds->soundPool->activeCount(), 1);
    // 0.8 s is past the clip's 0.72 s and the player is still in use; at 0.85 s it is back. The
    // return therefore comes a little after the clip's end, not exactly on it.
    world.Step(0.8f);
    EXPECT_EQ(sounds->soundPool->activeCount(), 1);
    world.Step(0.05f);
    EXPECT_EQ(sounds->soundPool->activeCount(), 0);
    // A clip that ended by itself is not stopped again.
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"play ColorBomb"});

    // The same player serves the next sound.
    EXPECT_EQ(sounds->PlaySound("Error"), player);

    record().soundOn = false;
    EXPECT_EQ(sounds->PlaySound("Error"), nullptr);
}

TEST_F(SoundService, StopSoundReturnsEveryPlayerOfThatClip) {
    TakeCalls();
    sounds->PlaySound("Ice", true);
    sounds->PlaySound("Ice");
    sounds->PlaySound("Honey");
    // Both players of the clip stop, the looped and the plain one, so the device gets two stops.
    // Honey keeps the one player still in use.
    sounds->StopSound("Ice");
    EXPECT_EQ(sounds->soundPool->activeCount(), 1);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"loop Ice", "play Ice", "play Honey", "stop Ice", "stop Ice"}));
    // The stopped players' timers are gone with them: nothing more happens later.
    world.Step(1.0f);
    EXPECT_EQ(sounds->soundPool->activeCount(), 0);
    EXPECT_TRUE(TakeCalls().empty());
}

// A looped clip (the lose popup's rain) plays on past its length until it is stopped.
TEST_F(SoundService, ALoopPlaysUntilItIsStopped) {
    TakeCalls();
    sounds->PlaySound("Rain", true);
    // Far longer than one pass of the clip, so a timer set for a loop by mistake would have
    // returned the player by now.
    world.Step(10.0f);
    EXPECT_EQ(sounds->soundPool->activeCount(), 1);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"loop Rain"});
    sounds->StopSound("Rain");
    EXPECT_EQ(sounds->soundPool->activeCount(), 0);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"stop Rain"});
}

TEST_F(SoundService, AddAndRemoveSoundsByName) {
    sounds->AddSounds({{"Fanfare", 1.0f}});
    EXPECT_NE(sounds->PlaySound("Fanfare"), nullptr);
    // Clips are removed by name alone: the length 0 given here differs from the 1.0 it was added
    // with. Error came from the board's list, so it makes no difference who added a clip.
    sounds->RemoveSounds({{"Fanfare", 0.0f}, {"Error", 0.0f}});
    EXPECT_EQ(sounds->PlaySound("Fanfare"), nullptr);
    EXPECT_EQ(sounds->PlaySound("Error"), nullptr);
    // A clip handed over directly needs no entry in the list; only playing by name looks there.
    EXPECT_NE(sounds->PlaySound(SoundClip{"Unlisted", 0.5f}), nullptr);
}

TEST_F(SoundService, TogglesFlipTheSwitchesAndRaiseOnlyWhenTurningOff) {
    // A booted framework owns its world's record and saves it.
    Testing::FrameworkLaunch launch(settings, clock, config);
    ASSERT_TRUE(launch.RunBoot());
    engine::World& booted = launch.world();
    booted.audio().SetBackend(std::make_unique<RecordingAudio>(calls));
    // From here on the test uses the service of the booted world. The fixture's own service stays
    // as it is and makes no calls.
    sounds = &booted.CreateObject("SoundManager").AddComponent<SoundManager>();
    booted.CreateObject("BackgroundMusic").AddComponent<BackgroundMusic>();
    launch.world().StepFrames(1);
    const auto record = [&booted]() -> Tandry::PlayerData& { return *Tandry::TandryManager::playerData(booted); };
    int soundMutes = 0;
    int musicMutes = 0;
    auto a = booted.Get<Tandry::GameEvents>().cb_MuteSoundClick.Subscribe([&] { ++soundMutes; });
    auto b = booted.Get<Tandry::GameEvents>().cb_MuteMusicClick.Subscribe([&] { ++musicMutes; });
    record().soundOn = true;
    record().musicOn = true;
    // Drops the calls from the boot and the music's start, so the last check sees the toggles
    // alone.
    TakeCalls();

    sounds->ToggleSound();
    EXPECT_FALSE(record().soundOn);
    // The stored text already holds the new value, so the toggle saves the record at once and does
    // not wait for a later save.
    EXPECT_NE(settings.GetString(Tandry::TandryManager::kPlayerDataKey)->find("\"soundOn\":false"), std::string::npos);
    sounds->ToggleSound();
    EXPECT_TRUE(record().soundOn);
    // Two toggles, one event: turning the sound off raises it, turning it back on does not.
    EXPECT_EQ(soundMutes, 1);

    sounds->ToggleMusic();
    EXPECT_FALSE(record().musicOn);
    EXPECT_NE(settings.GetString(Tandry::TandryManager::kPlayerDataKey)->find("\"musicOn\":false"), std::string::npos);
    sounds->ToggleMusic();
    EXPECT_EQ(musicMutes, 1);
    // Only the music toggles reach the device here. The sound toggles change the record, which is
    // read when the next sound is asked for.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"mute BackgroundMusic", "unmute BackgroundMusic"}));
}

// Tries the four combinations of the switches. The device is called only where music was on, and a
// switch that was already off must still be off after the mute ends, not turned on by it.
TEST_F(SoundService, TempMuteUndoesExactlyWhatItDid) {
    struct Case {
        bool soundOn;
        bool musicOn;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {true, true, {"mute BackgroundMusic", "unmute BackgroundMusic"}},
        {false, true, {"mute BackgroundMusic", "unmute BackgroundMusic"}},
        {true, false, {}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sound " << c.soundOn << ", music " << c.musicOn);
        record().soundOn = c.soundOn;
        record().musicOn = c.musicOn;
        TakeCalls();
        sounds->TempMuteStart();
        // The mute works through the player record itself: soundOn is false meanwhile, whatever it
        // was before, so the old value has to be put back by TempMuteStop.
        EXPECT_FALSE(record().soundOn);
        EXPECT_EQ(sounds->PlaySound("Error"), nullptr);
        sounds->TempMuteStop();
        EXPECT_EQ(record().soundOn, c.soundOn);
        // Both flags must be cleared, or the next TempMuteStop would turn on something that no
        // mute had turned off.
        EXPECT_FALSE(sounds->tempMuteSound);
        EXPECT_FALSE(sounds->tempMuteMusic);
        EXPECT_EQ(TakeCalls(), c.calls);
    }
}

// The component holds no clips of its own; its three calls reach the device through the world's
// service in the same order.
TEST_F(SoundService, PlaySoundComponentForwardsToTheService) {
    auto& button = world.world().CreateObject("Button").AddComponent<PlaySound>();
    TakeCalls();
    button.Play("Button");
    button.PlayLooped("Honey");
    button.Stop("Honey");
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"play Button", "loop Honey", "stop Honey"}));
}

}  // namespace
}  // namespace Gemwick::Core
