#include "board/Tile.h"

#include "board/FxPool.h"
#include "board/BoardGrid.h"
#include "engine/World.h"
#include "records/GameState.h"
#include "core/SoundManager.h"
#include "engine/Animator.h"

namespace Gemwick::Game::Common {

namespace {

// Every cell of the row or column through (x, y), empty ones as null.
void Line(const BoardGrid& board, int x, int y, StripeDirection direction, std::vector<Tile*>& reached,
          std::vector<Tile*>& remembered) {
    remembered.clear();
    const std::size_t first = reached.size();
    if (direction == StripeDirection::Horizontal) {
        for (int i = 0; i < board.width(); ++i) {
            reached.push_back(board.GetTile(i, y));
        }
    } else {
        for (int j = 0; j < board.height(); ++j) {
            reached.push_back(board.GetTile(x, j));
        }
    }
    for (std::size_t i = first; i < reached.size(); ++i) {
        if (reached[i] != nullptr) {
            remembered.push_back(reached[i]);
        }
    }
}

// The 3 x 3 square around (x, y), row by row from the top.
void Square(const BoardGrid& board, int x, int y, std::vector<Tile*>& reached) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            reached.push_back(board.GetTile(x + dx, y + dy));
        }
    }
}

// The cell the tile stands in by the grid. Its x and y follow a fall only when the fall's
// tween ends, and an explosion may come sooner (the award sets one off every 0.2 s).
TileDef GridCell(const Tile& tile) {
    const int idx = tile.grid->GetTileIdx(&tile);
    return idx >= 0 ? tile.grid->GetTileDef(idx) : TileDef{tile.x, tile.y};
}

void HideGlow(Tile& tile) {
    if (engine::GameObject* glow = tile.transform().Find("Glow")) {
        glow->SetActive(false);
    }
}

}  // namespace

void Tile::PlayEffect(Core::ObjectPool* pool) const {
    if (fxPool != nullptr) {
        fxPool->Play(pool, transform().position());
    }
}

void Candy::Explode(std::vector<Tile*>& reached) {
    if (auto* animator = gameObject().GetComponent<engine::Animator>(); animator != nullptr && animator->isActiveAndEnabled()) {
        animator->SetTrigger("Kill");
    }
    reached.push_back(this);
}

void Candy::ShowExplosionFx(FxPool& fxPool) { PlayEffect(fxPool.GetCandyExplosionPool(color)); }

void Candy::UpdateGameState(GameState& state) { state.AddCandy(color); }

void StripedCandy::Explode(std::vector<Tile*>& reached) {
    const TileDef cell = GridCell(*this);
    Line(*grid, cell.x, cell.y, direction, reached, cachedTiles);
}

void StripedCandy::ShowExplosionFx(FxPool& fxPool) {
    Candy::ShowExplosionFx(fxPool);
    for (Tile* tile : cachedTiles) {
        tile->PlayEffect(fxPool.GetStripedCandyExplosionPool(direction));
    }
    Core::SoundManager::Play(world(), "LineVerticalHorizontal");
}

void WrappedCandy::Explode(std::vector<Tile*>& reached) {
    const TileDef cell = GridCell(*this);
    Square(*grid, cell.x, cell.y, reached);
}

void WrappedCandy::ShowExplosionFx(FxPool& fxPool) {
    Candy::ShowExplosionFx(fxPool);
    PlayEffect(fxPool.wrappedCandyExplosion);
    Core::SoundManager::Play(world(), "CandyWrap");
}

// A colour bomb caught in another explosion only disappears; its power needs a swap.
void ColorBomb::Explode(std::vector<Tile*>& reached) { reached.push_back(this); }

void ColorBomb::ShowExplosionFx(FxPool& fxPool) {
    PlayEffect(fxPool.colorBombExplosion);
    Core::SoundManager::Play(world(), "ColorBomb");
}

void TapColorBomb::SetColor(CandyColor newColor) {
    color = newColor;
    for (const ColorBombTypes& inner : innerColor) {
        if (inner.colorObject != nullptr) {
            inner.colorObject->SetActive(inner.color == newColor);
        }
    }
}

void TapColorBomb::Explode(std::vector<Tile*>& reached) {
    for (int i = 0; i < grid->width(); ++i) {
        for (int j = 0; j < grid->height(); ++j) {
            auto* candy = As<Candy>(grid->GetTile(i, j));
            if (candy != nullptr && candy->color == color) {
                reached.push_back(candy);
            }
        }
    }
}

void TapColorBomb::ShowExplosionFx(FxPool& fxPool) {
    PlayEffect(fxPool.colorBombExplosion);
    Core::SoundManager::Play(world(), "ColorBomb");
    HideGlow(*this);
}

void LineBomb::Explode(std::vector<Tile*>& reached) {
    const TileDef cell = GridCell(*this);
    Line(*grid, cell.x, cell.y, direction, reached, cachedTiles);
}

void LineBomb::ShowExplosionFx(FxPool& fxPool) {
    for (Tile* tile : cachedTiles) {
        tile->PlayEffect(fxPool.GetStripedCandyExplosionPool(direction));
    }
    Core::SoundManager::Play(world(), "LineVerticalHorizontal");
    HideGlow(*this);
}

void Dynamite::Explode(std::vector<Tile*>& reached) {
    const TileDef cell = GridCell(*this);
    Square(*grid, cell.x, cell.y, reached);
}

void Dynamite::ShowExplosionFx(FxPool& fxPool) {
    PlayEffect(fxPool.wrappedCandyExplosion);
    Core::SoundManager::Play(world(), "CandyWrap");
    HideGlow(*this);
}

void Drone::Explode(std::vector<Tile*>& reached) { reached.push_back(this); }

void Drone::ShowExplosionFx(FxPool& fxPool) {
    PlayEffect(fxPool.wrappedCandyExplosion);
    Core::SoundManager::Play(world(), "CandyWrap");
}

void SpecialBlock::ShowExplosionFx(FxPool& fxPool) { PlayEffect(fxPool.GetSpecialBlockExplosion(type)); }

}  // namespace Gemwick::Game::Common
