/*
 * Draws whole frames through SdlWindow on SDL's dummy drivers and judges them from outside. Two
 * tests save a screenshot, decode it with ReadPng and compare pixel colours with what the art or
 * the scene should show; the third asks the window after each draw whether it presented anything
 * and whether it is still animating. The drivers are chosen through the environment before a
 * window exists, and the world is stepped before each draw whose picture should have changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <zlib.h>

#include "core/GameArt.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Ui.h"
#include "engine/testing/TestWorld.h"
#include "engine/sdl/SdlWindow.h"
#include "fixtures/BoardFixture.h"

namespace engine::sdl {
namespace {

struct Rgb {
    float r = 0;
    float g = 0;
    float b = 0;
};

// Straight-line distance with channels from 0 to 255, so black to white is about 441.
float Distance(Rgb a, Rgb b) { return std::hypot(a.r - b.r, a.g - b.g, a.b - b.b); }

// The pixels of a PNG as our own writer makes it: 8-bit RGBA, unfiltered rows, top row first.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // Averages a square of 2 * radius + 1 pixels a side, 49 pixels for radius 3, so that one odd
    // pixel hardly counts. The square must lie wholly inside the picture; the caller checks its
    // margin first. Alpha is ignored.
    Rgb MeanAround(int x, int y, int radius) const {
        Rgb sum;
        int count = 0;
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const std::size_t i = (static_cast<std::size_t>(y + dy) * static_cast<std::size_t>(width) +
                                       static_cast<std::size_t>(x + dx)) * 4;
                sum.r += rgba[i];
                sum.g += rgba[i + 1];
                sum.b += rgba[i + 2];
                ++count;
            }
        }
        return {sum.r / static_cast<float>(count), sum.g / static_cast<float>(count), sum.b / static_cast<float>(count)};
    }
};

// PNG stores its numbers with the highest byte first: 0, 0, 1, 224 is 1 * 256 + 224 = 480. Reading
// through unsigned char keeps bytes above 127 from turning negative.
std::uint32_t BigEndian(const std::string& file, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(file.data() + at);
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

Decoded ReadPng(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Decoded out;
    std::string packed;
    // Chunks begin after the 8-byte signature. Each has 4 bytes of length, 4 of type, its data and
    // a 4-byte checksum, hence the step of 12 + length. The checksum is not compared.
    for (std::size_t at = 8; at + 8 <= file.size();) {
        const std::uint32_t length = BigEndian(file, at);
        const std::string type = file.substr(at + 4, 4);
        if (type == "IHDR") {
            out.width = static_cast<int>(BigEndian(file, at + 8));
            out.height = static_cast<int>(BigEndian(file, at + 12));
        } else if (type == "IDAT") {
            // The compressed stream may be spread over several IDAT chunks, so the pieces are
            // joined before unpacking.
            packed += file.substr(at + 8, length);
        }
        at += 12 + length;
    }
    const std::size_t stride = static_cast<std::size_t>(out.width) * 4;
    // Each row carries one filter byte ahead of its pixels: at a width of 480 that is 1 + 1920
    // bytes.
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(out.height) * (stride + 1));
    uLongf rawSize = raw.size();
    if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(packed.data()), packed.size()) != Z_OK ||
        rawSize != raw.size()) {
        ADD_FAILURE() << "unreadable PNG " << path;
        // ADD_FAILURE does not end the test. The empty picture has width 0, so the caller's size
        // check stops it before any pixel is read.
        return {};
    }
    for (std::size_t row = 0; row < static_cast<std::size_t>(out.height); ++row) {
        // Bytes are copied as they are, which gives true colours only when the row's filter type
        // is 0.
        EXPECT_EQ(raw[row * (stride + 1)], 0) << "row " << row << " is filtered";
        const auto begin = raw.begin() + static_cast<std::ptrdiff_t>(row * (stride + 1) + 1);
        out.rgba.insert(out.rgba.end(), begin, begin + static_cast<std::ptrdiff_t>(stride));
    }
    return out;
}

// The mean colour of the sprite's opaque pixels.
Rgb SpriteColour(const std::string& name) {
    const Picture picture = Gemwick::Core::GameArt{}.Paint(name, 64);
    Rgb sum;
    float weight = 0;
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
        // Leaves out the clear surroundings and soft edges, whose colours would pull the mean
        // away. The sprite needs at least one pixel of alpha 200 or more for the division below.
        if (picture.rgba[i + 3] < 200) continue;
        sum.r += picture.rgba[i];
        sum.g += picture.rgba[i + 1];
        sum.b += picture.rgba[i + 2];
        weight += 1;
    }
    return {sum.r / weight, sum.g / weight, sum.b / weight};
}

TEST(BoardRender, EachCellShowsItsCandyColourInTheScreenshot) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // All six letters occur, and no three alike stand in a line, so the board has nothing to clear
    // by itself.
    const std::vector<std::string> rows = {"RRGRB", "GBYOP", "BYOPG", "YOPGB", "OPGBY"};
    Gemwick::Testing::BoardWorld board(Gemwick::Testing::LevelFromRows(rows));
    board.world.StepFrames(30);
    // The colours are compared with rows later, so the board must still read the same after its 30
    // frames.
    ASSERT_EQ(board.Rows(), rows);

    const std::filesystem::path path = std::filesystem::temp_directory_path() / "gemwick-board-render-test.png";
    {
        // Declared before the window that is given it, so it is destroyed after the window.
        const Gemwick::Core::GameArt art;
        SdlWindow window(board.engineWorld(), art, "board", 480, 720);
        ASSERT_TRUE(window.Draw(path));
    }
    const Decoded shot = ReadPng(path);
    std::filesystem::remove(path);
    ASSERT_EQ(shot.width, 480);
    ASSERT_EQ(shot.height, 720);

    struct Candy {
        char letter;
        const char* sprite;
    };
    const Candy candies[] = {{'R', "redCandy"},    {'G', "greenCandy"},  {'B', "blueCandy"},
                             {'O', "orangeCandy"}, {'P', "purpleCandy"}, {'Y', "yellowCandy"}};
    std::vector<Rgb> colours;
    // Kept in the order of candies, so an index into one list is valid in the other.
    for (const Candy& candy : candies) colours.push_back(SpriteColour(candy.sprite));

    const Camera& camera = *board.engineWorld().mainCamera();
    // The text rows and the board's rows both count from the top.
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            const char letter = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            const Vec2 at = camera.WorldToScreenPoint(board.CellPosition(x, y));
            const int px = static_cast<int>(std::lround(at.x));
            // Screen points count y from the bottom and picture rows from the top: y = 0 becomes
            // row 719 in a picture 720 high.
            const int py = shot.height - 1 - static_cast<int>(std::lround(at.y));
            ASSERT_TRUE(px > 4 && px < shot.width - 4 && py > 4 && py < shot.height - 4) << x << "," << y;
            const Rgb seen = shot.MeanAround(px, py, 3);
            std::size_t nearest = 0;
            float best = std::numeric_limits<float>::max();
            // Finds the candy whose colour lies closest to the one seen; its letter must be the
            // one in rows.
            for (std::size_t i = 0; i < colours.size(); ++i) {
                if (const float d = Distance(seen, colours[i]); d < best) {
                    best = d;
                    nearest = i;
                }
            }
            EXPECT_EQ(candies[nearest].letter, letter) << "cell " << x << "," << y;
            // Near its own sprite's colour, not merely nearer to it than to the others.
            EXPECT_LT(best, 60.0f) << "cell " << x << "," << y;
        }
    }
}

// A burst on a popup's widget (the win popup's stars, the coins paid on the no-moves popup) is
// drawn with its canvas, over the popup, where the widget stands.
TEST(BoardRender, ABurstOnAWidgetShowsOverItsCanvas) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::testing::TestWorld world;
    world.world().screen() = {400, 400};
    GameObject& canvas = world.world().CreateObject("Canvas");
    canvas.AddComponent<ui::Canvas>().referenceResolution = {400, 400};
    GameObject& panel = ui::CreateWidget(canvas, "Panel");
    panel.GetComponent<ui::RectTransform>()->Stretch();
    // Opaque black, so any bright pixel in the shot comes from the sparks.
    panel.AddComponent<ui::Image>("", Color{0, 0, 0, 1});
    GameObject& sparks = ui::CreateWidget(panel, "StarParticles");
    // A quarter of the way across 400 pixels is x = 100, well inside the left half.
    sparks.GetComponent<ui::RectTransform>()->Place({0.25f, 0.5f}, {}, {10, 10});
    auto& burst = sparks.AddComponent<ParticleSystem>(16, 1.0f);
    burst.Play();
    world.Step(0.2f);

    const std::filesystem::path path = std::filesystem::temp_directory_path() / "gemwick-widget-burst-test.png";
    const Gemwick::Core::GameArt art;
    SdlWindow window(world.world(), art, "burst", 400, 400, false);
    ASSERT_TRUE(window.Draw(path));
    const Decoded shot = ReadPng(path);
    std::filesystem::remove(path);
    ASSERT_EQ(shot.width, 400);
    // Sparks around the widget's place on the left, none on the panel's right half.
    const auto lit = [&](int x0, int x1) {
        int count = 0;
        for (int y = 100; y < 300; ++y) {
            for (int x = x0; x < x1; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * 400 + static_cast<std::size_t>(x)) * 4;
                count += shot.rgba[i] + shot.rgba[i + 1] + shot.rgba[i + 2] > 150 ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(lit(0, 200), 50);
    // Columns 200 to 219 belong to neither count, which leaves a gap between the two halves.
    EXPECT_EQ(lit(220, 400), 0);
}

// A still board is drawn once; its hint pulses for a few beats and then rests, so that it too
// stands still, until a touch wakes the pulse again. A screenshot is always drawn.
TEST(BoardRender, AStillBoardIsDrawnOnceAndItsHintPulsesOnlyAFewBeats) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Gemwick::Testing::BoardWorld board(Gemwick::Testing::LevelFromRows({"RRGR", "GBYB"}));
    board.board().StartGame();
    board.world.StepFrames(30);
    const Gemwick::Core::GameArt art;
    SdlWindow window(board.engineWorld(), art, "still", 480, 720, false);
    // Draws without a path, so the window may skip the frame; the result says whether it presented
    // one.
    const auto draw = [&] {
        EXPECT_TRUE(window.Draw());
        return window.presented();
    };
    EXPECT_TRUE(draw());
    // A frame paints new sprites for a few milliseconds and leaves the others to the next.
    for (int frame = 0; frame < 100 && window.animating(); ++frame) draw();
    EXPECT_FALSE(window.animating());
    EXPECT_FALSE(draw());

    // Nothing is touched here, so the hint has to appear with the passing of time alone.
    ASSERT_TRUE(board.world.RunUntil([&] { return !board.board().suggestedMatch().empty(); }, 10));
    board.world.Step(0.1f);
    EXPECT_TRUE(draw());
    EXPECT_TRUE(window.animating());
    // About 1.6 seconds after the hint was seen it still pulses; after the next step, at about
    // 3.1, it must have come to rest.
    board.world.Step(1.5f);
    EXPECT_TRUE(draw());
    EXPECT_TRUE(window.animating());
    board.world.Step(1.5f);
    // The result is left unchecked, because this frame may still change the picture as the pulse
    // ends. The draw after it must present nothing.
    draw();
    EXPECT_FALSE(window.animating());
    EXPECT_FALSE(draw());

    board.world.Press(board.CellPosition(1, 1));
    board.world.Step(0.1f);
    EXPECT_TRUE(draw());
    EXPECT_TRUE(window.animating());

    const std::filesystem::path path = std::filesystem::temp_directory_path() / "gemwick-still-board-test.png";
    // Long enough for the pulse woken by the press to rest again. One draw settles the picture and
    // the next shows it is still, so the frame presented afterwards is due to the screenshot
    // alone.
    board.world.Step(4.0f);
    draw();
    EXPECT_FALSE(draw());
    EXPECT_TRUE(window.Draw(path));
    EXPECT_TRUE(window.presented());
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace engine::sdl
