#pragma once

#include <span>

namespace Gemwick::Game::Common {

class Tile;

// Told what the board does inside a move, as it happens, for checks that must see more than
// the settled boards between moves (the playtest simulator's). The board plays the same
// without one.
class IBoardObserver {
public:
    virtual ~IBoardObserver() = default;
    // A tile's explosion reaches these tiles (null for the empty cells a line or a square
    // sweeps), read from the grid before any of them goes.
    virtual void OnExplosion(const Tile& tile, std::span<Tile* const> reached) = 0;
    // An explosion hits the cell at grid index `idx`: a cell of a match, as it was matched, or
    // the cell of a tile set off on its own (by a booster, a tap, a combo, a drone, the award).
    virtual void OnCellHit(int idx) = 0;
    // A special candy (striped, wrapped, colour bomb or a tap kind) has been placed in its cell.
    virtual void OnSpecialCreated(const Tile& tile) = 0;
    // A chocolate ate the tile: it leaves its cell without exploding.
    virtual void OnTileEaten(const Tile& tile) = 0;
};

}  // namespace Gemwick::Game::Common
