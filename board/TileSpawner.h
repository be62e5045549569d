#pragma once

#include <vector>

#include "records/Enums.h"
#include "core/ObjectPool.h"
#include "engine/Math.h"

namespace engine {
class Random;
}

namespace Gemwick::Game::Common {

class BoardGrid;
struct BoardLinks;
struct Level;
class LevelTile;
class Tile;

// The tiles the rules place in a cell of their own choosing.
enum class PlacedKind { HorizontalStriped, VerticalStriped, Wrapped, ColorBomb, Drone, Chocolate };

// Makes the board's tiles and gives them back: from the level's cells, the refill's draws
// (with the collectables the goals still need), the specials the rules create, all taken from
// the pools and put back into them.
class TileSpawner {
public:
    TileSpawner(BoardGrid& grid, const BoardLinks& links, bool isTappingBoosters)
        : grid_(grid), links_(links), isTappingBoosters_(isTappingBoosters) {}

    // A new attempt at `level`: the collectables its goals need may come with the refill.
    void StartLevel(const Level& level, engine::Random& random);
    // A level cell's tile has been placed: a collectable standing on the board from the start
    // is one the refill need not bring.
    void CountPlaced(const Tile& tile);

    // The tile a level cell starts with, not yet placed; null for a hole or an empty cell.
    Tile* CreateTileFromLevel(const LevelTile* levelTile, int x, int y);
    // A new plain candy (or, when `runtime`, maybe a collectable) for the cell, not yet placed.
    // It is not the colour that would make a line with the two to its left or above it.
    Tile* CreateTile(int x, int y, bool runtime);
    // The specials, placed in their cell with the spawn effect; the tap variant's kinds when
    // the board plays it.
    Tile* CreateHorizontalStripedTile(int x, int y, CandyColor color);
    Tile* CreateVerticalStripedTile(int x, int y, CandyColor color);
    Tile* CreateWrappedTile(int x, int y, CandyColor color);
    Tile* CreateDroneTile(int x, int y, CandyColor color);
    Tile* CreateColorBomb(int x, int y, CandyColor color);
    Tile* CreateChocolate(int x, int y);
    // One of the above by its kind.
    Tile* CreatePlaced(PlacedKind kind, int x, int y, CandyColor color);
    CandyColor GetRandomCandyColor();

    // Puts a tile object back into the pool it came from.
    static void ReturnToPool(Tile& tile);

private:
    // Takes a tile from `pool` for cell (x, y), not yet placed.
    Tile* TakeTile(Core::ObjectPool* pool, int x, int y);
    // Puts a freshly made special into its cell and plays the spawn effect.
    Tile* PlaceSpecial(Core::ObjectPool* pool, int x, int y);
    Core::ObjectPool* SpecialCandyPool(SpecialCandyType type) const;

    BoardGrid& grid_;
    const BoardLinks& links_;
    const bool isTappingBoosters_;
    const Level* level_ = nullptr;
    engine::Random* random_ = nullptr;
    // The collectables the goals still need that are not on the board.
    std::vector<CollectableType> eligibleCollectables_;
};

}  // namespace Gemwick::Game::Common
