#pragma once

#include <span>

#include "records/Enums.h"

namespace Gemwick::Game::Common {

class BoardExplosions;
class Tile;

// A button of the booster bar as the board sees it: the booster it stands for and the stock
// it shows.
class IBoosterButton {
public:
    virtual ~IBoosterButton() = default;
    virtual BoosterType boosterType() const = 0;
    virtual void UpdateAmount(int amount) = 0;
};

// A one-shot tool aimed at one tile. Using a booster never counts as a move.
class Booster {
public:
    virtual ~Booster() = default;
    virtual void Resolve(BoardExplosions& board, Tile* tile) = 0;
};

// The tile explodes with its chain, counting towards the goals.
class LollipopBooster final : public Booster {
public:
    void Resolve(BoardExplosions& board, Tile* tile) override;
};

// The 3 x 3 square around the tile explodes with its chains, scoring but counting nothing;
// collectables in it stay.
class BombBooster final : public Booster {
public:
    void Resolve(BoardExplosions& board, Tile* tile) override;
};

// The tile becomes a blue colour bomb (a tap colour bomb in the tap variant).
class ColorBombBooster final : public Booster {
public:
    void Resolve(BoardExplosions& board, Tile* tile) override;
};

// The tile becomes a tap colour bomb of its own colour.
class TapColorBombBooster final : public Booster {
public:
    void Resolve(BoardExplosions& board, Tile* tile) override;
};

// Where a pre-level booster lands: the first candy at cell index `randNum` or after it, else
// the nearest before it; none on a board without candies.
Tile* FindGoodBlockPlace(std::span<Tile* const> tiles, int randNum);

}  // namespace Gemwick::Game::Common
