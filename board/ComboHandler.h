#pragma once

namespace Gemwick::Game::Common {

class Tile;

// What the board asks when two specials may combine. The board works without one: then no
// swap is a combo and a tap on a special only shows the marker.
class IComboHandler {
public:
    virtual ~IComboHandler() = default;

    // With the "tapBoosters" flag off, before a swap is checked against the possible moves:
    // true when the selected tile dragged onto the hit tile makes a combo. The board then
    // swaps the two without a match check, counts the move and calls ResolveSwapCombo once
    // the selected tile has landed.
    virtual bool FindSwapCombo(Tile& hitTile, Tile& selectedTile) = 0;
    // The swap of the last FindSwapCombo has landed: `selectedTile` now stands in the hit
    // tile's old cell.
    virtual void ResolveSwapCombo(Tile& hitTile, Tile& selectedTile) = 0;
    // With the flag on, the player released the pointer on the selected special: it goes off
    // (alone or with the specials next to it). The selection is still set.
    virtual void ActivateTapSpecial(Tile& tile) = 0;
};

}  // namespace Gemwick::Game::Common
