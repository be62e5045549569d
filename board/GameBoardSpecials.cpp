#include <algorithm>
#include <array>

#include "board/ComboHandler.h"
#include "board/Combos.h"
#include "board/GameBoard.h"
#include "board/ParticlesFactory.h"
#include "board/SettleCount.h"
#include "board/Tile.h"
#include "core/SoundManager.h"
#include "engine/World.h"

namespace Gemwick::Game::Common {

std::vector<Core::PoolRef<Tile>> GameBoard::TakeTileList() {
    if (spareTileLists_.empty()) {
        return {};
    }
    std::vector<Core::PoolRef<Tile>> list = std::move(spareTileLists_.back());
    spareTileLists_.pop_back();
    list.clear();
    return list;
}

void GameBoard::ExplodeGeneratedTiles(std::vector<Core::PoolRef<Tile>> genTiles) {
    StartRoutine(ExplodeGeneratedTilesAsync(std::move(genTiles)));
}

engine::Routine GameBoard::ExplodeGeneratedTilesAsync(std::vector<Core::PoolRef<Tile>> genTiles) {
    // Counted as a settle: the board is not stable while the new specials wait to go off.
    const SettleCount settling(runningSettles_);
    LockInput();
    co_await engine::WaitSeconds{1.5f};
    // A special that something else took meanwhile may be back on the board as another tile.
    for (const Core::PoolRef<Tile>& special : genTiles) {
        if (Tile* tile = special.get()) {
            explosions_.ExplodeTile(tile, nullptr);
        }
    }
    genTiles.clear();
    spareTileLists_.push_back(std::move(genTiles));
    StartRoutine(ApplyGravityAsync(0.5f));
}

engine::Routine GameBoard::JoinObjects_Hard(TapCombo* combo) {
    const engine::Vec3 target = combo->tappedTile->transform().position();
    // The tapped tile and its four neighbours at most: held here, not in an allocated list.
    std::array<Core::PoolRef<Tile>, 5> merged;
    const std::size_t count = std::min(merged.size(), combo->meregedTiles.size());
    std::copy_n(combo->meregedTiles.begin(), count, merged.begin());
    for (std::size_t i = 0; i < count; ++i) {
        Tile* tile = combo->meregedTiles[i];
        BoardPresenter::ShiftSortingOrder(*tile, 100);
        const engine::Vec3 from = tile->transform().position();
        // Each tile backs off a little before it rushes onto the tapped one.
        presenter_.MoveTile(*tile, from + (from - target) * 0.2f, 0.26f, engine::Ease::OutCirc);
    }
    // The rush starts as the back-off has landed, after the frame's tweens.
    co_await engine::WaitSeconds{0.26f};
    co_await engine::WaitEndOfFrame{};
    for (std::size_t i = 0; i < count; ++i) {
        if (Tile* tile = merged[i].get()) {
            presenter_.MoveTile(*tile, target, 0.39f, engine::Ease::InCirc);
        }
    }
    co_await engine::WaitSeconds{0.39f};
    for (const Core::PoolRef<Tile>& ref : merged) {
        if (Tile* tile = ref.get()) {
            BoardPresenter::ShiftSortingOrder(*tile, -100);
            tile->gameObject().SetActive(false);
        }
    }
    ParticlesFactory* particles = links.particlesFactory;
    if (combo->kind == TapComboKind::TwoColorBomb) {
        if (particles != nullptr) {
            particles->ShowFX_MegaColorBomb(target);
        }
        co_await engine::WaitSeconds{2.0f};
    } else if (combo->kind == TapComboKind::TwoDynamite) {
        if (particles != nullptr) {
            particles->ShowFX_MegaTNT(target);
        }
        co_await engine::WaitSeconds{1.25f};
    }
}

engine::Routine GameBoard::ExplodeTapBooster(Tile* tileObj) {
    // Counts as a settle: while the special (or the merge) plays out, no other settle may call
    // the board stable, unlock input or let the chocolate spread.
    const SettleCount settling(runningSettles_);
    DisableSelectedObject();
    // Nothing else may move while the special (or the merge) plays out.
    LockInput();
    const Core::PoolRef<Tile> tapped(tileObj);
    ParticlesFactory* particles = links.particlesFactory;
    if (TapCombo* combo = links.comboHandler->FindTapCombo(*tileObj, grid_.GetTileNeighbors(tileObj))) {
        co_await JoinObjects_Hard(combo);
        if (tapped) {
            combo->Resolve(*this);
        }
    } else {
        if (auto* bomb = As<TapColorBomb>(tileObj)) {
            bomb->gameObject().SetActive(false);
            if (particles != nullptr) {
                particles->ShowFX_ColorBomb(bomb->color, bomb->transform().position());
            }
            co_await engine::WaitSeconds{2.0f};
        } else if (As<Dynamite>(tileObj) != nullptr) {
            tileObj->gameObject().SetActive(false);
            if (particles != nullptr) {
                particles->ShowFX_Dynamite(tileObj->transform().position());
            }
        } else if (As<Drone>(tileObj) != nullptr) {
            co_await ExplodeDrone(tileObj);
        }
        if (Tile* tile = tapped.get()) {
            explosions_.ExplodeTile(tile, nullptr);
        }
    }
    StartRoutine(ApplyGravityAsync(0.5f));
    PerformMove();
}

engine::Routine GameBoard::ExplodeDrone(Tile* tileObj) {
    ClearSuggestedMatch();
    inputLocked_ = true;
    const Core::PoolRef<Tile> drone(tileObj);
    const Core::PoolRef<Tile> goal(
        level() != nullptr ? droneHelper_.GetGoalTile(grid_, *level(), gameState(), world().random(), tileObj) : nullptr);
    if (!goal) {
        co_return;
    }
    const engine::Vec3 to = goal->transform().position();
    const engine::Vec3 from = tileObj->transform().position();
    BoardPresenter::ShiftSortingOrder(*tileObj, 100);
    BoardPresenter::SetTrigger(tileObj, "Fly");
    Core::SoundManager::Play(world(), "Chocolate");
    if (engine::GameObject* glitter = tileObj->transform().Find("ParticlesGlitter")) {
        glitter->SetActive(false);
    }
    presenter_.MoveTile(*tileObj, from + (from - to) * 0.1f, 0.4f, engine::Ease::OutCirc);
    // The flight starts as the take-off has landed, after the frame's tweens.
    co_await engine::WaitSeconds{0.4f};
    co_await engine::WaitEndOfFrame{};
    if (Tile* self = drone.get()) {
        presenter_.MoveTile(*self, to, 1.6f, engine::Ease::InOutCubic);
    }
    co_await engine::WaitSeconds{1.6f};
    if (Tile* self = drone.get()) {
        BoardPresenter::ShiftSortingOrder(*self, -100);
    }

    // The target may have gone while the drone was in the air, and its object may be back on
    // the board as another tile.
    Tile* target = goal.get();
    const int idx = target != nullptr ? grid_.GetTileIdx(target) : -1;
    if (idx < 0) {
        co_return;
    }
    if (grid_.GetElementType(idx) != ElementType::None) {
        explosions_.DestroyElements(target);
    } else if (IsSpecialCandy(target)) {
        explosions_.ExplodeTile(target, nullptr);
    } else {
        explosions_.ExplodeTileNonRecursive(target);
    }
}

}  // namespace Gemwick::Game::Common
