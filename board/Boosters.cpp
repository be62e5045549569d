/*
 * Carries out the boosters on the board and finds the cell where a pre-level one lands. A booster
 * holds no state: Resolve gets the board and the tile, and the removal itself is left to
 * BoardExplosions. The two colour bomb boosters share one helper that clears the tile and then
 * fills its cell.
 */
#include "board/Boosters.h"

#include <algorithm>

#include "board/BoardExplosions.h"
#include "board/TileSpawner.h"
#include "board/Tile.h"

namespace Gemwick::Game::Common {

namespace {

// The tile goes alone and a colour bomb of `color` takes its cell.
void ReplaceWithColorBomb(BoardExplosions& board, Tile* tile, CandyColor color) {
    const int idx = board.grid().GetTileIdx(tile);
    if (idx < 0) {
        return;
    }
    const TileDef cell = board.grid().GetTileDef(idx);
    // The cell is read before this call, because afterwards the tile may no longer be on the grid.
    board.ExplodeTileNonRecursive(tile);
    // A tile that survives the blow keeps its cell, and no bomb is made.
    if (board.grid().GetTile(cell.x, cell.y) == nullptr) {
        board.spawner().CreateColorBomb(cell.x, cell.y, color);
    }
}

}  // namespace

void LollipopBooster::Resolve(BoardExplosions& board, Tile* tile) { board.ExplodeTile(tile, nullptr); }

void BombBooster::Resolve(BoardExplosions& board, Tile* tile) {
    const int idx = board.grid().GetTileIdx(tile);
    if (idx < 0) {
        return;
    }
    const TileDef centre = board.grid().GetTileDef(idx);
    // The target is the fifth of the nine cells, so the later ones rely on the saved centre.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            Tile* next = board.grid().GetTile(centre.x + dx, centre.y + dy);
            // A collectable is only taken at the bottom; blown away it would be lost to its goal.
            if (next != nullptr && next->destructable && As<Collectable>(next) == nullptr) {
                board.ExplodeTileViaBooster(next);
            }
        }
    }
}

void ColorBombBooster::Resolve(BoardExplosions& board, Tile* tile) { ReplaceWithColorBomb(board, tile, CandyColor::Blue); }

void TapColorBombBooster::Resolve(BoardExplosions& board, Tile* tile) {
    const auto* candy = As<Candy>(tile);
    ReplaceWithColorBomb(board, tile, candy != nullptr ? candy->color : CandyColor::Blue);
}

Tile* FindGoodBlockPlace(std::span<Tile* const> tiles, int randNum) {
    const int cells = static_cast<int>(tiles.size());
    for (int i = std::max(randNum, 0); i < cells; ++i) {
        if (As<Candy>(tiles[static_cast<std::size_t>(i)]) != nullptr) {
            return tiles[static_cast<std::size_t>(i)];
        }
    }
    // With randNum 5, candies at 2 and 7 give 7 from the loop above; candies at 1 and 2 give 2
    // here.
    for (int i = std::min(randNum, cells) - 1; i >= 0; --i) {
        if (As<Candy>(tiles[static_cast<std::size_t>(i)]) != nullptr) {
            return tiles[static_cast<std::size_t>(i)];
        }
    }
    return nullptr;
}

}  // namespace Gemwick::Game::Common
