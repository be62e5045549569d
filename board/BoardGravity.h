#pragma once

#include <vector>

namespace Gemwick::Game::Common {

class BoardGrid;
struct BoardLinks;
class LevelProgress;
class Tile;
class TileSpawner;

// A tile on its way to a cell: one that fell from higher up, or a new one dropped in from
// above the board.
struct TileFall {
    Tile* tile = nullptr;
    int cell = -1;
    bool fresh = false;
};

// Gravity and refill: tiles fall down their column, new ones fill the column from the top, and
// the collectables that reached the bottom are taken. The grid changes at once; the falls it
// reports are for the presentation to animate.
class BoardGravity {
public:
    BoardGravity(BoardGrid& grid, TileSpawner& spawner, LevelProgress& progress, const BoardLinks& links)
        : grid_(grid), spawner_(spawner), progress_(progress), links_(links) {}

    // One fall-and-refill pass. The list is the gravity's own and is rewritten by the next pass.
    const std::vector<TileFall>& ApplyGravityInternal();
    // Takes the collectables that reached the bottom; true when any was taken.
    bool CheckCollectables();

private:
    void Fall();
    void Refill();

    BoardGrid& grid_;
    TileSpawner& spawner_;
    LevelProgress& progress_;
    const BoardLinks& links_;
    std::vector<TileFall> falls_;
};

}  // namespace Gemwick::Game::Common
