#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine::sdl {

// A square picture in straight (not premultiplied) RGBA bytes, row by row from the top.
struct Picture {
    int size = 0;
    std::vector<std::uint8_t> rgba;
};

// Paints the named sprite of the game from vector shapes, antialiased: candies of each colour
// in a shape of their own, specials, layers, blockers, collectables, backgrounds, effects and the
// display's pieces. A name it does not know gets a plain marked disc, so nothing is invisible.
Picture PaintSprite(std::string_view name, int size);

// The colour that an effect's sparks take from its name ("redCandyExplosion" is red).
Color SparkColor(std::string_view effectName);

}  // namespace engine::sdl
