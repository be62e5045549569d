#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "board/Tile.h"

namespace Gemwick::Game::UI {

// What a special does, in the words the game tells a player: the match that makes it, the line
// that says what it does, and the flag of the game record that remembers the player was told.
// The two variants make different specials from the same matches, so each has its own words.
struct SpecialIntro {
    std::string_view flag;
    std::string_view madeBy;
    std::string_view text;
};
std::optional<SpecialIntro> IntroOf(Common::TileKind kind);

// The specials matches make in a variant, from four in a row up.
std::vector<Common::TileKind> SpecialsOf(bool tapBoosters);

}  // namespace Gemwick::Game::UI
