/*
 * Holds the swap combo found for the board from the check of the swap until the swapped tiles have
 * landed, and passes a tap on to the board's own routine.
 */
#include "board/BoardCombos.h"

#include "board/GameBoard.h"

namespace Gemwick::Game::Common {

bool BoardCombos::FindSwapCombo(Tile& hitTile, Tile& selectedTile) {
    pending_ = board->comboDetector.GetCombo(&hitTile, &selectedTile);
    return pending_ != nullptr;
}

void BoardCombos::ResolveSwapCombo(Tile& hitTile, Tile& selectedTile) {
    Combo* combo = pending_;
    // Cleared before resolving, so one find resolves at most once.
    pending_ = nullptr;
    if (combo == nullptr) {
        return;
    }
    combo->tileA = &hitTile;
    combo->tileB = &selectedTile;
    combo->Resolve(*board, board->tiles, *board->fxPool);
}

void BoardCombos::ActivateTapSpecial(Tile& tile) { board->StartRoutine(board->ExplodeTapBooster(&tile)); }

}  // namespace Gemwick::Game::Common
