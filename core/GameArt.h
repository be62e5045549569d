#pragma once

#include <string_view>

#include "engine/Painting.h"

namespace Gemwick::Core {

// The game's own pictures, painted from vector shapes by sprite name: candies of each colour in
// a shape of their own (so colours are told apart without seeing them), specials, layers,
// blockers, collectables, backgrounds, effects and the display's pieces. A name it does not know
// gets a plain marked disc, so nothing is invisible.
class GameArt final : public engine::SpriteArt {
public:
    engine::Picture Paint(std::string_view name, int size) const override;
    // Taken from the effect's name: "redCandyExplosion" gives red sparks.
    engine::Color SparkColor(std::string_view effectName) const override;
};

}  // namespace Gemwick::Core
