/*
 * Tests the SDL side of the engine piece by piece: the PNG writer by unpacking its file by hand,
 * the audio by its list of clips, and the window by the events it passes on. The window test
 * pushes made-up SDL events into the queue, lets PumpEvents deliver them to the world, and reads
 * the outcome from a listening component and from the input. PlainArt stands in for real sprites
 * there, since no pixel is examined.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include <SDL.h>

#include "core/SoundManager.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Painting.h"
#include "engine/sdl/Png.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/testing/TestWorld.h"

namespace engine::sdl {
namespace {

TEST(Png, HoldsTheRowsItWasGiven) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "gemwick-png-test.png";
    std::vector<std::uint8_t> rgba;
    // The reds run 0, 40, 80 up to 200, so each of the six pixels can be told from the others.
    for (int i = 0; i < 3 * 2; ++i) rgba.insert(rgba.end(), {static_cast<std::uint8_t>(i * 40), 7, 200, 255});
    ASSERT_TRUE(WritePng(path, 3, 2, rgba));
    // Uses the same path as the good call. The file is read only afterwards, so the refused call
    // must leave it as it was.
    EXPECT_FALSE(WritePng(path, 3, 3, rgba));  // too few pixels for the size

    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    ASSERT_EQ(file.substr(0, 8), "\x89PNG\r\n\x1a\n");
    ASSERT_EQ(file.substr(12, 4), "IHDR");
    // The length of 8 is given because the text holds zero bytes, and the first would otherwise
    // end it.
    EXPECT_EQ(file.substr(16, 8), std::string("\0\0\0\3\0\0\0\2", 8));
    const std::size_t idat = file.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // A chunk's length stands in the four bytes just before its type name.
    const auto* size = reinterpret_cast<const unsigned char*>(file.data() + idat - 4);
    const uLong packed = (uLong{size[0]} << 24) | (uLong{size[1]} << 16) | (uLong{size[2]} << 8) | size[3];
    // Two rows, each with a filter byte and 3 * 4 bytes of pixels: 26 in all.
    std::vector<unsigned char> raw(2 * (1 + 3 * 4));
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(file.data() + idat + 4), packed), Z_OK);
    ASSERT_EQ(rawSize, raw.size());
    EXPECT_EQ(raw[0], 0);                       // no filter on the first row
    EXPECT_EQ(raw[1 + 4], 40);                  // its second pixel's red
    // The second row starts at byte 13; past its filter byte and two whole pixels, blue is the
    // third channel, at byte 24.
    EXPECT_EQ(raw[13 + 1 + 2 * 4 + 2], 200);    // the last pixel's blue
}

TEST(SdlAudio, SynthesisesEveryClipOfTheGame) {
    // The dummy audio driver: a device that plays into nothing, on any machine.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto audio = SdlAudio::Open();
    ASSERT_NE(audio, nullptr);
    const std::vector<std::string> names = audio->clipNames();
    // Every clip the sound service and the board register, so that each sound the game asks
    // for is heard.
    std::vector<Gemwick::Core::SoundClip> clips = Gemwick::Core::GameSounds();
    for (const Gemwick::Core::SoundClip& clip : Gemwick::Core::BoardSounds()) clips.push_back(clip);
    for (const Gemwick::Core::SoundClip& clip : clips) {
        // Looks in one direction only: clips that the audio has beyond the game's lists are no
        // failure.
        EXPECT_NE(std::find(names.begin(), names.end(), clip.name), names.end()) << clip.name;
    }
    // These calls have no checks after them: they show that playing and stopping, unknown names
    // included, gets through without a crash.
    audio->Play("BackgroundMusic", true);
    audio->Play("CandyMatch", false);
    audio->Play("NoSuchClip", false);
    audio->Stop("BackgroundMusic");
    audio->Stop("NoSuchClip");
}

}  // namespace
}  // namespace engine::sdl

namespace {

class PlainArt final : public engine::SpriteArt {
public:
    engine::Picture Paint(std::string_view, int size) const override {
        // An opaque white square for whatever name is asked, four bytes to a pixel.
        return {size, std::vector<std::uint8_t>(static_cast<std::size_t>(size * size * 4), 255)};
    }
    engine::Color SparkColor(std::string_view) const override { return {}; }
};

struct PauseListener : engine::Component {
    // Borrowed from the test, which must set it before the first pause or resume arrives.
    std::vector<bool>* heard = nullptr;
    void OnApplicationPause(bool paused) override { heard->push_back(paused); }
};

void PushWindowEvent(Uint8 kind) {
    // Zeroed first, so the fields not set below hold no leftovers. SDL copies the event into its
    // queue, so a local one will do.
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    SDL_PushEvent(&event);
}

}  // namespace

// The window tells the game when it goes out of sight or focus and when it comes back, and
// passes typed text on, as the desktop's events arrive.
TEST(SdlWindow, ReportsPauseResumeAndTypedText) {
    engine::testing::TestWorld world;
    const PlainArt art;
    engine::sdl::SdlWindow window(world.world(), art, "pause", 320, 480, false);
    // Takes in whatever opening the window has queued. The world is then set to running before the
    // listener joins, so the first report heard belongs to the events pushed below.
    window.PumpEvents();
    world.world().SetApplicationPaused(false);
    std::vector<bool> heard;
    world.world().CreateObject("listener").AddComponent<PauseListener>().heard = &heard;

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "h\xc3\xa9");
    SDL_PushEvent(&text);
    ASSERT_TRUE(window.PumpEvents());
    // Five events make three reports: losing focus and being minimised are one pause, restoring
    // and regaining focus one resume, and hiding is a new pause.
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(world.world().applicationPaused());
    // The typed text is read after a frame has been stepped, and it arrives even though the
    // application is paused.
    world.StepFrames(1);
    EXPECT_EQ(world.world().input().inputString(), "h\xc3\xa9");
}
