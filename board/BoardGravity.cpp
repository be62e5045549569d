#include "board/BoardGravity.h"

#include "board/BoardGrid.h"
#include "board/BoardLinks.h"
#include "board/FxPool.h"
#include "board/LevelProgress.h"
#include "board/Tile.h"
#include "board/TileSpawner.h"
#include "core/SoundManager.h"
#include "engine/Component.h"

namespace Gemwick::Game::Common {

namespace {

bool IsBlocker(const Tile* tile) { return As<SpecialBlock>(tile) != nullptr; }

}  // namespace

const std::vector<TileFall>& BoardGravity::ApplyGravityInternal() {
    falls_.clear();
    Fall();
    Refill();
    return falls_;
}

void BoardGravity::Fall() {
    // Bottom-up in each column, so the cells below are settled before the ones above look for
    // a place. Tiles pass through holes; a blocker holds up everything above it.
    const int w = grid_.width();
    const int h = grid_.height();
    for (int x = 0; x < w; ++x) {
        for (int y = h - 1; y >= 0; --y) {
            Tile* tile = grid_.GetTile(x, y);
            if (tile == nullptr || IsBlocker(tile)) {
                continue;
            }
            int landing = -1;
            for (int below = y + 1; below < h; ++below) {
                Tile* other = grid_.GetTile(x, below);
                if (IsBlocker(other)) {
                    break;
                }
                if (other == nullptr && !grid_.IsHole(x, below)) {
                    landing = below;
                }
            }
            if (landing < 0) {
                continue;
            }
            grid_.SetTile(tile, x, landing);
            grid_.SetTile(nullptr, x, y);
            falls_.push_back({tile, grid_.GetTileIdx(x, landing), false});
        }
    }
}

void BoardGravity::Refill() {
    // From the top; it stops at the first blocker, and the cells under it wait until the
    // blocker is destroyed.
    const int w = grid_.width();
    const int h = grid_.height();
    for (int x = 0; x < w; ++x) {
        int k = 0;
        for (int y = 0; y < h; ++y) {
            Tile* tile = grid_.GetTile(x, y);
            if (IsBlocker(tile)) {
                break;
            }
            if (tile == nullptr && !grid_.IsHole(x, y)) {
                ++k;
            }
        }
        const engine::Vec3 top = grid_.CellPosition(x);
        const float cellHeight = grid_.cellSize().y;
        for (int y = 0; y < h && k > 0; ++y) {
            Tile* tile = grid_.GetTile(x, y);
            if (IsBlocker(tile)) {
                break;
            }
            if (tile != nullptr || grid_.IsHole(x, y)) {
                continue;
            }
            // The first new tile of a column starts highest, so they enter in the order they
            // will lie.
            Tile* fresh = spawner_.CreateTile(x, y, true);
            fresh->transform().SetPosition({top.x, top.y + static_cast<float>(k) * cellHeight, top.z});
            falls_.push_back({fresh, grid_.GetTileIdx(x, y), true});
            grid_.SetTile(fresh, x, y);
            --k;
        }
    }
}

bool BoardGravity::CheckCollectables() {
    bool any = false;
    for (int x = 0; x < grid_.width(); ++x) {
        for (int y = grid_.height() - 1; y >= 0; --y) {
            Tile* tile = grid_.GetTile(x, y);
            if (tile == nullptr || As<Unbreakable>(tile) != nullptr) {
                continue;
            }
            if (auto* collectable = As<Collectable>(tile)) {
                grid_.SetTile(nullptr, x, y);
                progress_.counters().AddCollectable(collectable->type);
                progress_.AddScore(progress_.GetTileScore(*collectable));
                links_.fxPool->Play(links_.fxPool->collectableExplosion, collectable->transform().position());
                Core::SoundManager::Play(owner_.world(), "Collectable");
                TileSpawner::ReturnToPool(*collectable);
                any = true;
            }
            break;
        }
    }
    if (any) {
        progress_.ShowGoals();
    }
    return any;
}

}  // namespace Gemwick::Game::Common
