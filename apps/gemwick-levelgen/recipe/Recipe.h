#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/Level.h"

namespace Gemwick::LevelGen {

// A recipe that does not make a level; the message names the recipe's field.
class RecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A whole number, or a range a tuning may pick from.
struct Range {
    int least = 0;
    int most = 0;
    bool tuned() const { return least != most; }
};

// Cells the generator puts on the board: `count` of a tile or layer, on cells chosen by `where`.
struct Placement {
    std::string token;  // a cell token ("C", "ch", "B@") or a layer ("/i", "/h", "/s", "/S")
    Range count;
    // "any", "top", "middle", "bottom", "sides", "centre", "rows A-B" or "columns A-B" (from 0)
    std::string where = "any";
    // Each cell drawn also takes its mirror image across the board's middle column (a count is
    // of cells, so a pair may take it one past an odd count).
    bool mirror = false;
};

struct GoalRecipe {
    std::string kind;  // "score", "collect", "element", "block", "collectable", "chocolate"
    std::string what;  // the colour, element, block or collectable
    // The amount; "all" (-1) counts what the board holds.
    int amount = 0;
};

// How a level is made: its board, its rules and the pass rate it aims at.
struct Recipe {
    int id = 0;
    // Rows of cell tokens separated by spaces (see ParseRecipe).
    std::vector<std::vector<std::string>> layout;
    std::vector<Placement> placements;
    std::vector<Game::Common::CandyColor> colors;
    std::vector<GoalRecipe> goals;
    Game::Common::LimitType limitType = Game::Common::LimitType::Moves;
    Range limit;
    std::optional<std::array<int, 3>> stars;
    bool award = true;
    Game::Common::AwardedSpecialCandyType awardType = Game::Common::AwardedSpecialCandyType::Striped;
    int collectableChance = 0;
    std::array<bool, 4> boosters{true, true, true, true};
    // The careful `goal` player's pass rate the tuning aims at.
    std::array<double, 2> band{0.8, 1.0};
    // The variant the level is tuned in: tap specials on, as for new players.
    bool tapBoosters = true;
};

// Reads a recipe. Throws RecipeError "FIELD: what is wrong" for a bad one.
//
// Layout tokens: "." a random candy, "#" a hole, "_" an empty cell, "B" "G" "O" "P" "R" "Y" a
// candy of that colour, "B-" / "B|" a striped one, "B@" a wrapped one, "**" a colour bomb, "M"
// marshmallow, "C" chocolate, "U" unbreakable, "ch" cherry, "wm" watermelon; "/i" ice, "/h"
// honey, "/s" syrup and "/S" double syrup after a token put a layer on the cell.
Recipe ParseRecipe(const std::string& text);

// The level for one choice of the tuned numbers: `limit` and, per placement, its count. Cells
// are drawn with `seed`, so the same recipe, seed and choice give the same level. Throws
// RecipeError when the placements do not fit or the level could not be played fairly.
Game::Common::Level BuildLevel(const Recipe& recipe, std::uint64_t seed, int limit, const std::vector<int>& counts);

}  // namespace Gemwick::LevelGen
