#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameArt.h"

namespace {

using engine::Picture;
using Gemwick::Core::GameArt;

// How much of the picture is covered, from 0 to 1.
float Coverage(const Picture& picture) {
    float sum = 0;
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
        ASSERT_EQ(picture.rgba.size(), 32u * 32u * 4u) << name;
        EXPECT_GT(Coverage(picture), 0.1f) << name;
    }
    // The outlines of the plain candies differ from colour to colour, not just their colours.
    std::vector<std::vector<bool>> masks;
    for (const std::string& colour : colours) {
        const Picture picture = art.Paint(colour + "Candy", 32);
        std::vector<bool> mask;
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
    EXPECT_EQ(art.Paint("Game/BlueCandy", 32).rgba, art.Paint("blueCandy", 32).rgba);
}

}  // namespace
