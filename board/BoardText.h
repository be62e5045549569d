#pragma once

#include <string>

namespace Gemwick::Game::Common {

class BoardGrid;

// The board as text, one row a line and three characters a cell: "R " a red candy, "R-" / "R|"
// a horizontal / vertical striped one, "R@" wrapped, "**" a colour bomb, "=-" / "=|" line
// bombs, "D@" dynamite, "*R" a red tap colour bomb, "Q " a drone, "M " marshmallow,
// "C " chocolate, "U " unbreakable, "ch" / "wm" cherry / watermelon, ". " an empty cell and
// blanks a hole. Element layers follow in a second grid: h honey, i ice, s syrup, S double syrup.
std::string BoardText(const BoardGrid& grid);

// One cell as above, two characters.
std::string CellText(const BoardGrid& grid, int x, int y);

}  // namespace Gemwick::Game::Common
