#pragma once

#include <vector>

#include "records/Enums.h"
#include "board/BoardGrid.h"

namespace engine {
class Component;
class Random;
}

namespace Gemwick::Game::Common {

struct BoardLinks;
class LevelProgress;
class MatchList;
class Tile;
class TileSpawner;

enum class SwapDirection { Horizontal = 0, Vertical = 1 };

// The last accepted swap: each tile, the cell it moved into and its colour (kept from an
// earlier swap when the tile is not a candy), and its direction. A player's long match puts
// its special where the swapped tile went, striped across the swap.
struct SwapRecord {
    Tile* lastSelectedTile = nullptr;
    int lastSelectedTileX = 0;
    int lastSelectedTileY = 0;
    CandyColor lastSelectedCandyColor = CandyColor::Blue;
    Tile* lastOtherSelectedTile = nullptr;
    int lastOtherSelectedTileX = 0;
    int lastOtherSelectedTileY = 0;
    CandyColor lastOtherSelectedCandyColor = CandyColor::Blue;
    SwapDirection swapDirection = SwapDirection::Horizontal;
};

// What resolving the matches of one step did.
struct MatchOutcome {
    // A special candy was among the matched tiles.
    bool anySpecial = false;
    // Half-seconds the settle waits when a special went off: one for each long match, two for
    // a square.
    int delay = 0;
};

// The explosions and what they destroy: a tile with everything its explosion reaches in a
// chain, the element layers under the exploded cells, the blockers next to them, and the
// chocolate's spread; the matches of a step, with the specials their shapes make.
class BoardExplosions {
public:
    BoardExplosions(const engine::Component& owner, BoardGrid& grid, TileSpawner& spawner, LevelProgress& progress,
                    const BoardLinks& links,
                    bool isTappingBoosters)
        : owner_(owner),
          grid_(grid),
          spawner_(spawner),
          progress_(progress),
          links_(links),
          isTappingBoosters_(isTappingBoosters) {}

    // A new attempt: no chocolate has gone yet; draws come from `random`.
    void StartAttempt(engine::Random& random);

    // Explodes every match of the list, makes the special candies of long and shaped matches.
    MatchOutcome ResolveMatches(const MatchList& matches, bool isPlayerMatch, const SwapRecord& lastSwap);

    // Explodes the tile with everything its explosion reaches, in a chain; tiles of
    // `tilesToExplodeNormally` (the rest of its match, when given) are left to explode on
    // their own turn.
    void ExplodeTile(Tile* tile, const std::vector<Tile*>* tilesToExplodeNormally);
    // As ExplodeTile, but nothing counts towards the goals and blockers next to the exploded
    // tiles are spared.
    void ExplodeTileViaBooster(Tile* tile);
    // The tile alone, without its own effect.
    void ExplodeTileNonRecursive(Tile* tile);

    // Removes one element layer from the cell (after the blocker standing in it, if any).
    void DestroyElements(int x, int y);
    void DestroyElements(Tile* tile);

    // One chocolate eats one neighbour, unless a chocolate went during the move; true when one ate.
    bool ExpandChocolate();
    bool AnyChocolateLeft() const;
    // A chocolate was destroyed since the board was last stable.
    bool explodedChocolate() const { return explodedChocolate_; }
    void ForgetExplodedChocolate() { explodedChocolate_ = false; }

    // The parts the specials' own rules (combos, boosters) work with.
    BoardGrid& grid() { return grid_; }
    TileSpawner& spawner() { return spawner_; }

private:
    void ExplodeTileRecursive(Tile* tile, std::vector<Tile*>& explodedTiles,
                              const std::vector<Tile*>* tilesToExplodeNormally);
    // Explodes the collected tiles; `countGoals` and `hitBlocksNearby` tell a match from a
    // booster.
    void ExplodeCollected(Tile* first, bool countGoals, bool hitBlocksNearby);
    void RemoveElementLayer(int idx, ElementType counted);
    // With `didAnySpecialCandyExplode` false the blockers next to the tile go too.
    void DestroySpecialBlocks(Tile* tile, bool didAnySpecialCandyExplode);
    void CheckAndDestroySpecialBlock(Tile* tile);
    void DestroySpecialBlocksInternal(Tile* tile);

    // The board whose world plays the sounds.
    const engine::Component& owner_;
    BoardGrid& grid_;
    TileSpawner& spawner_;
    LevelProgress& progress_;
    const BoardLinks& links_;
    const bool isTappingBoosters_;
    engine::Random* random_ = nullptr;
    bool explodedChocolate_ = false;

    // Working lists kept between moves, so a running level allocates nothing per move.
    // The cells of the matches being resolved, all matches in a row, and what is left of one.
    std::vector<int> matchCells_;
    std::vector<Tile*> matchLeft_;
    std::vector<Tile*> explodedTiles_;
    std::vector<Tile*> reached_;
    std::vector<Tile*> chocolates_;
};

}  // namespace Gemwick::Game::Common
