#include "board/Boosters.h"

#include "board/GameBoard.h"
#include "board/Tile.h"

namespace Gemwick::Game::Common {

namespace {

// The tile goes alone and a colour bomb of `color` takes its cell.
void ReplaceWithColorBomb(GameBoard& board, Tile* tile, CandyColor color) {
    const int idx = board.GetTileIdx(tile);
    if (idx < 0) {
        return;
    }
    const TileDef cell = board.GetTileDef(idx);
    board.ExplodeTileNonRecursive(tile);
    if (board.GetTile(cell.x, cell.y) == nullptr) {
        board.CreateColorBomb(cell.x, cell.y, color);
    }
}

}  // namespace

void LollipopBooster::Resolve(GameBoard& board, Tile* tile) { board.ExplodeTile(tile, nullptr); }

void BombBooster::Resolve(GameBoard& board, Tile* tile) {
    const int idx = board.GetTileIdx(tile);
    if (idx < 0) {
        return;
    }
    const TileDef centre = board.GetTileDef(idx);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            Tile* next = board.GetTile(centre.x + dx, centre.y + dy);
            // A collectable is only taken at the bottom; blown away it would be lost to its goal.
            if (next != nullptr && next->destructable && As<Collectable>(next) == nullptr) {
                board.ExplodeTileViaBooster(next);
            }
        }
    }
}

void ColorBombBooster::Resolve(GameBoard& board, Tile* tile) { ReplaceWithColorBomb(board, tile, CandyColor::Blue); }

void TapColorBombBooster::Resolve(GameBoard& board, Tile* tile) {
    const auto* candy = As<Candy>(tile);
    ReplaceWithColorBomb(board, tile, candy != nullptr ? candy->color : CandyColor::Blue);
}

}  // namespace Gemwick::Game::Common
