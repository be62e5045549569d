#pragma once

#include "board/ComboHandler.h"
#include "board/Combos.h"
#include "engine/Component.h"

namespace Gemwick::Game::Common {

// The combos of the game, as the board asks for them, found by the combo detector. It sits on
// the board's object.
class BoardCombos final : public engine::Component, public IComboHandler {
public:
    Combo* FindSwapCombo(Tile& hitTile, Tile& selectedTile) override;
    TapCombo* FindTapCombo(Tile& tile, const std::array<Tile*, 4>& neighbors) override;

private:
    ComboDetector comboDetector_;
};

}  // namespace Gemwick::Game::Common
