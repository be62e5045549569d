#pragma once

#include <vector>

#include "core/ObjectPool.h"

namespace engine {
class Random;
class World;
}

namespace Gemwick::Game::Common {

class BoardExplosions;
class FxPool;
class Tile;

// The board as the specials' own rules see it (combos, boosters): the explosions with the grid
// and the spawner behind them, the effects and the draws, and the two routines such a rule may
// start, the settle and the delayed explosion of the specials it made.
class IBoardRules {
public:
    // The world the board lives in: its sound service among others.
    virtual engine::World& world() const = 0;
    virtual BoardExplosions& explosions() = 0;
    virtual FxPool& fx() = 0;
    virtual engine::Random& random() = 0;
    // Settles the board: falls, refill, cascades.
    virtual void ApplyGravity() = 0;
    // An empty list that a routine may hold tiles in across its waits, from those the board
    // keeps for reuse, so that a running level allocates none.
    virtual std::vector<Core::PoolRef<Tile>> TakeTileList() = 0;
    // The specials of the list go off with their chains 1.5 s later (those that nothing took
    // meanwhile), then the board settles. The list comes from TakeTileList.
    virtual void ExplodeGeneratedTiles(std::vector<Core::PoolRef<Tile>> genTiles) = 0;

protected:
    ~IBoardRules() = default;
};

}  // namespace Gemwick::Game::Common
