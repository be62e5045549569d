/*
 * Hands the board's combo queries to its own detector, passing on the tiles' addresses and
 * returning its answer unchanged.
 */
#include "board/BoardCombos.h"

namespace Gemwick::Game::Common {

Combo* BoardCombos::FindSwapCombo(Tile& hitTile, Tile& selectedTile) {
    return comboDetector_.GetCombo(&hitTile, &selectedTile);
}

TapCombo* BoardCombos::FindTapCombo(Tile& tile, const std::array<Tile*, 4>& neighbors) {
    return comboDetector_.GetTapCombo(&tile, neighbors);
}

}  // namespace Gemwick::Game::Common
