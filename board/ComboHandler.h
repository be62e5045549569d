#pragma once

#include <array>

namespace Gemwick::Game::Common {

class Combo;
class TapCombo;
class Tile;

// What the board asks when two specials may combine. The board works without one: then no
// swap is a combo and a tapped special stays as it is.
class IComboHandler {
public:
    virtual ~IComboHandler() = default;

    // With the "tapBoosters" flag off, before a swap is checked against the possible moves:
    // the combo the selected tile dragged onto the hit tile makes, or none. The board then
    // swaps the two without a match check, counts the move and resolves the combo once the
    // selected tile has landed in the hit tile's old cell.
    virtual Combo* FindSwapCombo(Tile& hitTile, Tile& selectedTile) = 0;
    // With the flag on, the player tapped a special and it goes off: the tap combo it makes
    // with the specials next to it (`neighbors` may hold nulls), or none when it goes alone.
    virtual TapCombo* FindTapCombo(Tile& tile, const std::array<Tile*, 4>& neighbors) = 0;
};

}  // namespace Gemwick::Game::Common
