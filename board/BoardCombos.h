#pragma once

#include "board/ComboHandler.h"
#include "engine/Component.h"

namespace Gemwick::Game::Common {

class Combo;
class GameBoard;

// The combos of the game, as the board asks for them: swap combos by the board's combo
// detector and tap activation by the board's own routine. It sits on the board's object.
class BoardCombos final : public engine::Component, public IComboHandler {
public:
    GameBoard* board = nullptr;

    bool FindSwapCombo(Tile& hitTile, Tile& selectedTile) override;
    void ResolveSwapCombo(Tile& hitTile, Tile& selectedTile) override;
    void ActivateTapSpecial(Tile& tile) override;

private:
    Combo* pending_ = nullptr;
};

}  // namespace Gemwick::Game::Common
