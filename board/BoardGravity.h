#pragma once

#include <vector>

namespace engine {
class Component;
}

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
    BoardGravity(const engine::Component& owner, BoardGrid& grid, TileSpawner& spawner, LevelProgress& progress,
                 const BoardLinks& links)
        : owner_(owner), grid_(grid), spawner_(spawner), progress_(progress), links_(links) {}

    // One fall-and-refill pass. The list is the gravity's own and is rewritten by the next pass.
    const std::vector<TileFall>& ApplyGravityInternal();
    // Takes the collectables that reached the bottom; true when any was taken.
    bool CheckCollectables();

private:
    void Fall();
    void Refill();

    // The board whose world plays the sounds.
    const engine::Component& owner_;
    BoardGrid& grid_;
    TileSpawner& spawner_;
    LevelProgress& progress_;
    const BoardLinks& links_;
    std::vector<TileFall> falls_;
};

}  // namespace Gemwick::Game::Common
