/*
 * Paints the game's pictures by name and judges them from their pixels, without any stored
 * reference images. Alpha shows that something was painted and that the candies differ in outline,
 * while the colour channels show that the wheel's segments are in the right order. The board
 * sprites and the wheel go through GameArt; the reward pictures are also painted directly with
 * PaintRewardArt, which reports whether it knows a name.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/GameArt.h"
#include "core/RewardArt.h"

namespace {

using engine::Picture;
using Gemwick::Core::GameArt;

// How much of the picture is covered, from 0 to 1.
float Coverage(const Picture& picture) {
    float sum = 0;
    // Every fourth byte, starting at index 3, is a pixel's alpha. Half-transparent pixels count in
    // part, so a picture with half its pixels opaque and the rest clear gives 0.5.
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) sum += static_cast<float>(picture.rgba[i]) / 255.0f;
    return sum / static_cast<float>(picture.size * picture.size);
}

TEST(GameArt, EveryBoardSpriteIsPaintedAndEachCandyColourHasItsOwnShape) {
    const GameArt art;
    const std::vector<std::string> colours = {"blue", "green", "orange", "purple", "red", "yellow"};
    std::vector<std::string> names = {"colorBombCandy", "tapColorBomb", "horizontalBomb", "verticalBomb", "dynamite",
                                      "drone", "glow", "honey", "ice", "syrup1", "syrup2", "marshmallow", "chocolate",
                                      "unbreakable", "cherry", "watermelon", "lightBgTile", "darkBgTile",
                                      "wrappedCandyExplosion", "colorBombExplosion", "Game/Chocolate", "starOn", "tick"};
    for (const std::string& colour : colours) {
        for (const char* kind : {"Candy", "HorizontalStripedCandy", "VerticalStripedCandy", "WrappedCandy", "Drone"}) {
            names.push_back(colour + kind);
        }
    }
    for (const std::string& name : names) {
        const Picture picture = art.Paint(name, 32);
        // 32 x 32 pixels of four bytes make 4096. This is an ASSERT because the coverage below
        // means nothing for a picture of another size.
        ASSERT_EQ(picture.rgba.size(), 32u * 32u * 4u) << name;
        EXPECT_GT(Coverage(picture), 0.1f) << name;
    }
    // The outlines of the plain candies differ from colour to colour, not just their colours.
    std::vector<std::vector<bool>> masks;
    for (const std::string& colour : colours) {
        const Picture picture = art.Paint(colour + "Candy", 32);
        std::vector<bool> mask;
        // Alpha above 127 counts as inside the outline. Colour is dropped here, so two candies
        // with the same shape in different colours would give equal masks and fail.
        for (std::size_t i = 3; i < picture.rgba.size(); i += 4) mask.push_back(picture.rgba[i] > 127);
        masks.push_back(mask);
    }
    for (std::size_t a = 0; a < masks.size(); ++a) {
        for (std::size_t b = a + 1; b < masks.size(); ++b) {
            EXPECT_NE(masks[a], masks[b]) << colours[a] << " and " << colours[b];
        }
    }
    // Specials read differently from their plain candy.
    EXPECT_NE(art.Paint("redCandy", 32).rgba, art.Paint("redHorizontalStripedCandy", 32).rgba);
    EXPECT_NE(art.Paint("redHorizontalStripedCandy", 32).rgba, art.Paint("redVerticalStripedCandy", 32).rgba);
    // The folder prefix and the capital letter make no difference: both names must give the same
    // pixels.
    EXPECT_EQ(art.Paint("Game/BlueCandy", 32).rgba, art.Paint("blueCandy", 32).rgba);
}

// The wheel's segments are coloured as its animator triggers name them, clockwise from the top,
// so that the segment the light stops on is the colour the draw named.
TEST(GameArt, TheWheelsSegmentsRunClockwiseFromBlueDarkAtTheTop) {
    const GameArt art;
    constexpr int kSize = 128;
    const Picture wheel = art.Paint("wheel", kSize);
    // Reads the colour at 0.6 of the radius in the middle of a segment's direction. The angle
    // starts at a quarter turn, straight up, and drops by an eighth of a turn per segment, which
    // runs clockwise. Rows grow downwards, hence the minus before the sine: segment 0 is read at
    // row (1 - 0.6) * 64 = 25.6, cut to 25, near the top of the wheel.
    const auto at = [&](int segment) {
        const float angle = 3.14159265f / 2 - static_cast<float>(segment) * 3.14159265f / 4;
        const int x = static_cast<int>((1 + 0.6f * std::cos(angle)) * kSize / 2);
        const int y = static_cast<int>((1 - 0.6f * std::sin(angle)) * kSize / 2);
        const std::size_t i = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4;
        return std::array<int, 3>{wheel.rgba[i], wheel.rgba[i + 1], wheel.rgba[i + 2]};
    };
    const auto blueDark = at(0), green = at(1), yellow = at(2), orange = at(3);
    const auto pink = at(4), red = at(5), purple = at(6), blueLight = at(7);
    // Channels are compared with each other instead of with exact values, so shades may be
    // adjusted as long as the hues stay apart. Close neighbours are told apart by one channel: the
    // two blues by green, pink and red by blue.
    EXPECT_GT(blueDark[2], 2 * blueDark[0]);
    EXPECT_LT(blueDark[1], blueLight[1]);
    EXPECT_GT(green[1], 2 * green[0]);
    EXPECT_GT(yellow[1], 2 * yellow[2]);
    EXPECT_GT(yellow[1], orange[1]);
    EXPECT_GT(orange[0], 2 * orange[2]);
    EXPECT_GT(pink[2], red[2] + 40);
    EXPECT_GT(red[0], 3 * red[1]);
    EXPECT_GT(purple[2], purple[1] * 2);
    EXPECT_GT(blueLight[2], 2 * blueLight[0]);
    // The pictures the reward popups name are painted, not the marked disc of an unknown name.
    for (const char* name : {"dailyLocked", "dailyWaiting", "dailyReady", "dailyTile", "dailyTileToday", "giftBox",
                             "giftOpen", "wheel", "wheelHub", "wheelPointer", "wheelLight", "chest", "chestOpen"}) {
        engine::paint::Painter painter(32);
        EXPECT_TRUE(Gemwick::Core::PaintRewardArt(name, painter)) << name;
        EXPECT_GT(Coverage(painter.Done()), 0.1f) << name;
    }
}

}  // namespace
