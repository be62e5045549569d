/*
 * Matches two swapped specials, or a tapped special and its neighbours, to a combo and plays out
 * its effect on the board. ComboDetector tests the tile kinds, fills in one of its own combo
 * objects and returns it; Resolve then does the work. A swap combo is centred on tileB and a tap
 * combo on tappedTile, and the cell or colour needed from a tile is read before that tile is
 * exploded. Combos that clear at once end with ApplyGravity, while those that turn candies into
 * specials pass the new tiles to ExplodeGeneratedTiles instead.
 */
#include "board/Combos.h"

#include "board/FxPool.h"
#include "board/BoardExplosions.h"
#include "board/BoardRules.h"
#include "board/TileSpawner.h"
#include "board/Tile.h"
#include "core/SoundManager.h"
#include "engine/Random.h"

namespace Gemwick::Game::Common {

namespace {

CandyColor ColorOf(const Tile* tile) {
    const auto* candy = As<Candy>(tile);
    return candy != nullptr ? candy->color : CandyColor::Blue;
}

// The tiles of the rectangle (x0, y0) to (x1, y1), cells outside the grid skipped, each alone.
void ExplodeArea(BoardExplosions& board, int x0, int y0, int x1, int y1) {
    // Both bounds are inclusive, so a reach of 2 around a centre spans five cells each way.
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            board.ExplodeTileNonRecursive(board.grid().GetTile(x, y));
        }
    }
}

// The rows from y - reach to y + reach and the columns from x - reach to x + reach, each tile
// alone with the sweep effect of its line.
void ExplodeLines(BoardExplosions& board, FxPool& fxPool, int x, int y, int rowReach, int columnReach) {
    const BoardGrid& grid = board.grid();
    // The reach sets how many lines go: with y = 4, reach 1 covers rows 3 to 5 and reach 0 only
    // row 4. Reach -1 would run from 5 to 3, so the loop is skipped and no row goes.
    for (int row = y - rowReach; row <= y + rowReach; ++row) {
        for (int i = 0; i < grid.width(); ++i) {
            if (Tile* tile = grid.GetTile(i, row)) {
                // The effect is started while the tile still stands, before the explosion can take
                // it off the board.
                tile->PlayEffect(fxPool.GetStripedCandyExplosionPool(StripeDirection::Horizontal));
                board.ExplodeTileNonRecursive(tile);
            }
        }
    }
    // Cells where a row and a column cross are visited twice. The tile is looked up again here, so
    // a cell the row pass emptied is skipped.
    for (int column = x - columnReach; column <= x + columnReach; ++column) {
        for (int j = 0; j < grid.height(); ++j) {
            if (Tile* tile = grid.GetTile(column, j)) {
                tile->PlayEffect(fxPool.GetStripedCandyExplosionPool(StripeDirection::Vertical));
                board.ExplodeTileNonRecursive(tile);
            }
        }
    }
}

// Every candy of `color`, scanned from the last cell to the first, is replaced by a wrapped
// or striped one of that colour (the tap kinds in the tap variant); they all go off later.
void TurnCandiesInto(IBoardRules& board, CandyColor color, bool wrapped) {
    // The list comes from the board and is moved back to it at the end, so it must not be used
    // after that call.
    std::vector<Core::PoolRef<Tile>> generated = board.TakeTileList();
    engine::Random& random = board.random();
    BoardExplosions& explosions = board.explosions();
    const BoardGrid& grid = explosions.grid();
    TileSpawner& spawner = explosions.spawner();
    // The index counts down from size - 1 to 0. A new special has the same colour as the candy it
    // replaces, but it stands at an index already passed, so the scan does not meet it again.
    for (int i = static_cast<int>(grid.tiles().size()); i-- > 0;) {
        const auto* candy = As<Candy>(grid.TileAt(i));
        // Striped and wrapped candies of the colour pass this test too, so they are replaced like
        // plain ones.
        if (candy == nullptr || candy->color != color) {
            continue;
        }
        const TileDef cell = grid.GetTileDef(i);
        explosions.ExplodeTileNonRecursive(grid.TileAt(i));
        // A cell still occupied after the explosion gets no special, as a new tile needs an empty
        // cell.
        if (grid.TileAt(i) != nullptr) {
            continue;
        }
        // For striped candies the direction is drawn anew for each cell: 0 gives horizontal, 1
        // vertical.
        if (wrapped) {
            generated.emplace_back(spawner.CreateWrappedTile(cell.x, cell.y, color));
        } else if (random.Range(0, 2) == 0) {
            generated.emplace_back(spawner.CreateHorizontalStripedTile(cell.x, cell.y, color));
        } else {
            generated.emplace_back(spawner.CreateVerticalStripedTile(cell.x, cell.y, color));
        }
    }
    Core::SoundManager::Play(board.world(), "ColorBomb");
    // No gravity is applied here, since the new specials have yet to go off. The list may be empty
    // when no candy was replaced.
    board.ExplodeGeneratedTiles(std::move(generated));
}

// The tile must still stand on the grid: its index is used unchecked, so call this before the
// explosions start.
TileDef CellOf(const BoardGrid& grid, const Tile* tile) { return grid.GetTileDef(grid.GetTileIdx(tile)); }

}  // namespace

Tile* ColorBombCombo::OtherTile() const { return As<ColorBomb>(tileA) != nullptr ? tileB : tileA; }

// The first step shared by the colour bomb swaps. It removes the bomb alone and leaves the other
// tile, the rest of the effect and gravity to the caller.
void ColorBombCombo::Resolve(IBoardRules& board) {
    FxPool& fxPool = board.fx();
    Tile* bomb = As<ColorBomb>(tileA) != nullptr ? tileA : tileB;
    // The position is taken first because tileB may itself be the bomb that goes next.
    const engine::Vec3 at = tileB->transform().position();
    board.explosions().ExplodeTileNonRecursive(bomb);
    fxPool.Play(fxPool.colorBombExplosion, at);
    Core::SoundManager::Play(board.world(), "ColorBomb");
}

// Runs after the base step, which removed only the bomb. The other tile is still there to give its
// colour, and it is then replaced along with the rest.
void ColorBombCombo::TurnColorInto(IBoardRules& board, bool wrapped) {
    TurnCandiesInto(board, ColorOf(OtherTile()), wrapped);
}

// The colour is fixed before anything explodes, as the scan also blows up the swapped candy that
// supplied it.
void ColorBombWithCandyCombo::Resolve(IBoardRules& board) {
    const CandyColor color = ColorOf(OtherTile());
    ColorBombCombo::Resolve(board);
    const BoardGrid& grid = board.explosions().grid();
    for (int i = static_cast<int>(grid.tiles().size()); i-- > 0;) {
        // The cell is read afresh at each step, because a chain from an earlier explosion may
        // already have emptied it.
        const auto* candy = As<Candy>(grid.TileAt(i));
        if (candy != nullptr && candy->color == color) {
            board.explosions().ExplodeTile(grid.TileAt(i), nullptr);
        }
    }
    Core::SoundManager::Play(board.world(), "ColorBomb");
    board.ApplyGravity();
}

void ColorBombWithStripedCandyCombo::Resolve(IBoardRules& board) {
    ColorBombCombo::Resolve(board);
    TurnColorInto(board, /*wrapped=*/false);
}

void ColorBombWithWrappedCandyCombo::Resolve(IBoardRules& board) {
    ColorBombCombo::Resolve(board);
    TurnColorInto(board, /*wrapped=*/true);
}

// The base step is left out: the scan takes colour bombs as well as candies, so the two swapped
// bombs go with the others, chains included.
void TwoColorBombCombo::Resolve(IBoardRules& board) {
    const BoardGrid& grid = board.explosions().grid();
    for (int i = static_cast<int>(grid.tiles().size()); i-- > 0;) {
        if (As<Candy>(grid.TileAt(i)) != nullptr || As<ColorBomb>(grid.TileAt(i)) != nullptr) {
            board.explosions().ExplodeTile(grid.TileAt(i), nullptr);
        }
    }
    Core::SoundManager::Play(board.world(), "ColorBomb");
    board.ApplyGravity();
}

void TwoStripedCandyCombo::Resolve(IBoardRules& board) {
    FxPool& fxPool = board.fx();
    const TileDef centre = CellOf(board.explosions().grid(), tileB);
    const auto* a = As<StripedCandy>(tileA);
    const auto* b = As<StripedCandy>(tileB);
    const bool bothHorizontal = a != nullptr && b != nullptr && a->direction == StripeDirection::Horizontal &&
                                b->direction == StripeDirection::Horizontal;
    const bool bothVertical = a != nullptr && b != nullptr && a->direction == StripeDirection::Vertical &&
                              b->direction == StripeDirection::Vertical;
    // Two horizontals at y = 4 clear rows 3 to 5 and no column; two verticals at x = 4 clear
    // columns 3 to 5 and no row. A mixed pair clears one row and one column through the centre.
    if (bothHorizontal) {
        ExplodeLines(board.explosions(), fxPool, centre.x, centre.y, 1, -1);
    } else if (bothVertical) {
        ExplodeLines(board.explosions(), fxPool, centre.x, centre.y, -1, 1);
    } else {
        ExplodeLines(board.explosions(), fxPool, centre.x, centre.y, 0, 0);
    }
    Core::SoundManager::Play(board.world(), "LineVerticalHorizontal");
    board.ApplyGravity();
}

void TwoWrappedCandyCombo::Resolve(IBoardRules& board) {
    FxPool& fxPool = board.fx();
    const TileDef centre = CellOf(board.explosions().grid(), tileB);
    tileB->PlayEffect(fxPool.wrappedCandyExplosion);
    // A square of 5 x 5 cells. Centred on the corner (0, 0) it keeps only the cells 0 to 2 each
    // way, at most nine.
    ExplodeArea(board.explosions(), centre.x - 2, centre.y - 2, centre.x + 2, centre.y + 2);
    Core::SoundManager::Play(board.world(), "CandyWrap");
    board.ApplyGravity();
}

void WrappedWithStripedCandyCombo::Resolve(IBoardRules& board) {
    FxPool& fxPool = board.fx();
    const TileDef centre = CellOf(board.explosions().grid(), tileB);
    // Three full rows and three full columns: in the middle of a 9 x 9 grid that is 27 + 27 - 9 =
    // 45 cells.
    ExplodeLines(board.explosions(), fxPool, centre.x, centre.y, 1, 1);
    Core::SoundManager::Play(board.world(), "LineVerticalHorizontal");
    board.ApplyGravity();
}

// Plays the bomb effect at the tapped tile, then removes the merged tiles one by one. The position
// is read first because the tapped tile is the first to go. Gravity is left to what follows.
void ColorBombTapCombo::Resolve(IBoardRules& board) {
    FxPool& fxPool = board.fx();
    fxPool.Play(fxPool.colorBombExplosion, tappedTile->transform().position());
    Core::SoundManager::Play(board.world(), "ColorBomb");
    for (Tile* tile : meregedTiles) {
        board.explosions().ExplodeTileNonRecursive(tile);
    }
}

void ColorBombTapCombo::TurnColorInto(IBoardRules& board, bool wrapped) {
    const TapColorBomb* bomb = nullptr;
    for (const Tile* tile : meregedTiles) {
        // Keeps the first bomb found. The detector picks the combos that come here only when
        // exactly one is merged.
        bomb = bomb != nullptr ? bomb : As<TapColorBomb>(tile);
    }
    // The colour is read before the base step sends the bomb back to its pool.
    const bool found = bomb != nullptr;
    const CandyColor color = found ? bomb->color : CandyColor::Blue;
    ColorBombTapCombo::Resolve(board);
    if (found) {
        TurnCandiesInto(board, color, wrapped);
    }
}

// The merged tiles get no pass of their own as in the base step; they go off when the scan reaches
// them.
void TwoColorBombTapCombo::Resolve(IBoardRules& board) {
    const BoardGrid& grid = board.explosions().grid();
    for (int i = static_cast<int>(grid.tiles().size()); i-- > 0;) {
        if (As<Candy>(grid.TileAt(i)) != nullptr || IsSpecialCandy(grid.TileAt(i))) {
            board.explosions().ExplodeTile(grid.TileAt(i), nullptr);
        }
    }
    Core::SoundManager::Play(board.world(), "ColorBomb");
    board.ApplyGravity();
}

// TurnColorInto runs the base step itself, so it must not be called here as well, unlike in the
// swap combos.
void ColorBombWithDynamiteTapCombo::Resolve(IBoardRules& board) {
    TurnColorInto(board, /*wrapped=*/true);
}

void ColorBombWithLineBombTapCombo::Resolve(IBoardRules& board) {
    TurnColorInto(board, /*wrapped=*/false);
}

void TwoDynamiteTapCombo::Resolve(IBoardRules& board) {
    FxPool& fxPool = board.fx();
    const TileDef centre = CellOf(board.explosions().grid(), tappedTile);
    tappedTile->PlayEffect(fxPool.wrappedCandyExplosion);
    // A square of 7 x 7, up to 49 cells, one ring wider than the swap of two wrapped candies.
    ExplodeArea(board.explosions(), centre.x - 3, centre.y - 3, centre.x + 3, centre.y + 3);
    Core::SoundManager::Play(board.world(), "CandyWrap");
    board.ApplyGravity();
}

void DynamiteWithLineBombTapCombo::Resolve(IBoardRules& board) {
    FxPool& fxPool = board.fx();
    const TileDef centre = CellOf(board.explosions().grid(), tappedTile);
    ExplodeLines(board.explosions(), fxPool, centre.x, centre.y, 1, 1);
    Core::SoundManager::Play(board.world(), "LineVerticalHorizontal");
    board.ApplyGravity();
}

void TwoLineBombTapCombo::Resolve(IBoardRules& board) {
    FxPool& fxPool = board.fx();
    const TileDef centre = CellOf(board.explosions().grid(), tappedTile);
    // The directions of the line bombs are not looked at: one row and one column go in every case.
    ExplodeLines(board.explosions(), fxPool, centre.x, centre.y, 0, 0);
    Core::SoundManager::Play(board.world(), "LineVerticalHorizontal");
    board.ApplyGravity();
}

Combo* ComboDetector::Fill(Combo& combo, Tile* tileA, Tile* tileB) {
    combo.tileA = tileA;
    combo.tileB = tileB;
    return &combo;
}

// Both orders of a pair match the same rule, and the tiles keep their roles, so the effect stays
// centred on tileB. A colour bomb with a wrapped candy would also fit the plain candy rule, which
// is why that rule comes after the wrapped and striped ones. A striped candy with a plain one fits
// none and gives null.
Combo* ComboDetector::GetCombo(Tile* tileA, Tile* tileB) {
    // Striped and wrapped candies are candies too, so the rules are tried in this order.
    const bool bombA = As<ColorBomb>(tileA) != nullptr;
    const bool bombB = As<ColorBomb>(tileB) != nullptr;
    const bool wrappedA = As<WrappedCandy>(tileA) != nullptr;
    const bool wrappedB = As<WrappedCandy>(tileB) != nullptr;
    const bool stripedA = As<StripedCandy>(tileA) != nullptr;
    const bool stripedB = As<StripedCandy>(tileB) != nullptr;
    const bool candyA = As<Candy>(tileA) != nullptr;
    const bool candyB = As<Candy>(tileB) != nullptr;
    if (bombA && bombB) return Fill(twoColorBombs_, tileA, tileB);
    if ((bombA && wrappedB) || (wrappedA && bombB)) return Fill(colorBombWithWrapped_, tileA, tileB);
    if ((bombA && stripedB) || (stripedA && bombB)) return Fill(colorBombWithStriped_, tileA, tileB);
    if ((bombA && candyB) || (candyA && bombB)) return Fill(colorBombWithCandy_, tileA, tileB);
    if (wrappedA && wrappedB) return Fill(twoWrapped_, tileA, tileB);
    if ((wrappedA && stripedB) || (stripedA && wrappedB)) return Fill(wrappedWithStriped_, tileA, tileB);
    if (stripedA && stripedB) return Fill(twoStriped_, tileA, tileB);
    return nullptr;
}

TapCombo* ComboDetector::GetTapCombo(Tile* tile, const std::array<Tile*, 4>& neighbors) {
    int cb = 0;
    int dyn = 0;
    int lb = 0;
    // Counts the tile's kind; true when it is a tap special.
    auto count = [&](const Tile* t) {
        if (As<TapColorBomb>(t) != nullptr) return ++cb, true;
        if (As<Dynamite>(t) != nullptr) return ++dyn, true;
        if (As<LineBomb>(t) != nullptr) return ++lb, true;
        return false;
    };
    // The tapped tile is listed first whatever its kind, and the result of its count is ignored; a
    // neighbour is listed only if it is a tap special.
    merged_.clear();
    merged_.push_back(tile);
    count(tile);
    for (Tile* neighbour : neighbors) {
        if (neighbour != nullptr && count(neighbour)) {
            merged_.push_back(neighbour);
        }
    }
    TapCombo* combo = nullptr;
    // The strongest pair present decides. A colour bomb, a dynamite and a line bomb together give
    // colour bomb with dynamite, and one dynamite with two line bombs gives dynamite with line
    // bomb. The surplus specials stay in the merged list.
    if (cb + dyn + lb < 2) {
        return nullptr;
    } else if (cb >= 2) {
        combo = &twoColorBombsTap_;
    } else if (dyn >= 1 && cb == 1) {
        combo = &colorBombWithDynamiteTap_;
    } else if (lb >= 1 && cb == 1) {
        combo = &colorBombWithLineBombTap_;
    } else if (dyn >= 2) {
        combo = &twoDynamitesTap_;
    } else if (lb >= 1 && dyn == 1) {
        combo = &dynamiteWithLineBombTap_;
    } else {
        combo = &twoLineBombsTap_;
    }
    combo->tappedTile = tile;
    // The pointers are copied, so merged_ can be refilled on the next call without touching this
    // combo until it is picked again.
    combo->meregedTiles.assign(merged_.begin(), merged_.end());
    return combo;
}

}  // namespace Gemwick::Game::Common
