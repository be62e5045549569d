#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "engine/sdl/Png.h"
#include "engine/sdl/SdlAudio.h"

namespace engine::sdl {
namespace {

TEST(Png, HoldsTheRowsItWasGiven) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "gemwick-png-test.png";
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 3 * 2; ++i) rgba.insert(rgba.end(), {static_cast<std::uint8_t>(i * 40), 7, 200, 255});
    ASSERT_TRUE(WritePng(path, 3, 2, rgba));
    EXPECT_FALSE(WritePng(path, 3, 3, rgba));  // too few pixels for the size

    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    ASSERT_EQ(file.substr(0, 8), "\x89PNG\r\n\x1a\n");
    ASSERT_EQ(file.substr(12, 4), "IHDR");
    EXPECT_EQ(file.substr(16, 8), std::string("\0\0\0\3\0\0\0\2", 8));
    const std::size_t idat = file.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    const auto* size = reinterpret_cast<const unsigned char*>(file.data() + idat - 4);
    const uLong packed = (uLong{size[0]} << 24) | (uLong{size[1]} << 16) | (uLong{size[2]} << 8) | size[3];
    std::vector<unsigned char> raw(2 * (1 + 3 * 4));
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(file.data() + idat + 4), packed), Z_OK);
    ASSERT_EQ(rawSize, raw.size());
    EXPECT_EQ(raw[0], 0);                       // no filter on the first row
    EXPECT_EQ(raw[1 + 4], 40);                  // its second pixel's red
    EXPECT_EQ(raw[13 + 1 + 2 * 4 + 2], 200);    // the last pixel's blue
}

TEST(SdlAudio, SynthesisesEveryClipOfTheGame) {
    // The dummy audio driver: a device that plays into nothing, on any machine.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto audio = SdlAudio::Open();
    ASSERT_NE(audio, nullptr);
    const std::vector<std::string> names = audio->clipNames();
    for (const char* clip : {"CandyMatch", "Error", "CandyFalling", "LineVerticalHorizontal", "CandyWrap", "ColorBomb",
                             "Honey", "Ice", "Syrup", "Chocolate", "ChocolateExpand", "Marshmallow", "Collectable",
                             "BoosterAward", "ReachedGoal", "StarProgressBar", "ComplimentText", "Button",
                             "BackgroundMusic"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), clip), names.end()) << clip;
    }
    audio->Play("BackgroundMusic", true);
    audio->Play("CandyMatch", false);
    audio->Play("NoSuchClip", false);
    audio->Stop("BackgroundMusic");
    audio->Stop("NoSuchClip");
}

}  // namespace
}  // namespace engine::sdl
