#include <algorithm>

#include "board/GameBoard.h"
#include "board/GameplayConstants.h"
#include "board/PuzzleMatchManager.h"
#include "board/Tile.h"
#include "core/SoundManager.h"
#include "engine/World.h"

namespace Gemwick::Game::Common {

void GameBoard::StartGame() {
    const Level* level = progress_.level();
    if (level != nullptr && level->limitType == LimitType::Time) {
        RestartCountdown();
    }
    StartHintRoutine();
    // The level's designed empty cells are part of the board: the refill fills them at once, as
    // it fills the cells a move empties.
    for (int idx = 0; idx < static_cast<int>(grid_.tiles().size()); ++idx) {
        const TileDef cell = grid_.GetTileDef(idx);
        if (grid_.TileAt(idx) == nullptr && !grid_.IsHole(cell.x, cell.y)) {
            ApplyGravity();
            break;
        }
    }
}

void GameBoard::RestartCountdown() {
    StopRoutine(countdownRoutine_);
    countdownRoutine_ = StartRoutine(StartCountdown());
}

// Takes a second off at once and one more every second; at 0 the scene checks the end.
engine::Routine GameBoard::StartCountdown() {
    while (progress_.limit() > 0) {
        progress_.SetLimit(progress_.limit() - 1);
        progress_.ShowLimit();
        co_await engine::WaitSeconds{1.0f};
        // A second that ends during a pause is taken off when play resumes.
        if (countdownHeld_) {
            co_await engine::WaitUntil{[this] { return !countdownHeld_; }};
        }
    }
    // The level is decided on a settled board: a move still resolving when the time runs out
    // may yet complete the goals. Its settle asks the scene too, once the board is stable.
    auto settled = [this] { return runningSettles_ == 0 && !currentlySwapping_; };
    if (!settled()) {
        co_await engine::WaitUntil{settled};
    }
    if (links.gameScene != nullptr) {
        links.gameScene->CheckEndGame();
    }
}

void GameBoard::EndGame() { StopRoutine(countdownRoutine_); }

void GameBoard::Continue() {
    if (links.gameUi != nullptr) {
        links.gameUi->AfterBuyingExtraMoves(progress_.limit(), true);
    }
    // Whatever was left is replaced, not topped up.
    if (progress_.level()->limitType == LimitType::Moves) {
        progress_.SetLimit(gameConfig().numExtraMoves);
        progress_.ShowLimit();
    } else {
        progress_.SetLimit(gameConfig().numExtraTime);
        RestartCountdown();
    }
    // The board looks for a move again: one that still has none ends the attempt again.
    StartHintRoutine();
}

void GameBoard::SetExtraMoves() {
    // Moves bought in the shop follow the application's configuration, which outlives the level.
    const GameConfiguration& config =
        world().Find<PuzzleMatchManager>() != nullptr ? world().Find<PuzzleMatchManager>()->gameConfig : gameConfig();
    SetExtraMoves(config.numExtraMoves);
}

void GameBoard::SetExtraMoves(int moves) {
    progress_.SetLimit(progress_.limit() + moves);
    if (links.gameUi != nullptr) {
        links.gameUi->AfterBuyingExtraMoves(progress_.limit(), true);
    }
}

void GameBoard::AwardSpecialCandies() { StartRoutine(AwardSpecialCandiesAsync()); }

engine::Routine GameBoard::AwardSpecialCandiesAsync() {
    currentlyAwarding_ = true;
    co_await engine::WaitSeconds{1.0f};
    if (links.gameScene != nullptr) {
        links.gameScene->OpenPopup("Popups/SpecialCandiesAwardPopup");
    }
    co_await engine::WaitSeconds{1.5f};

    // Each move left turns a plain candy somewhere on the board into a special.
    engine::Random& random = world().random();
    while (progress_.limit() > 0) {
        // With no plain candy left the draw below could never end: the explosions come next.
        if (std::none_of(grid_.tiles().begin(), grid_.tiles().end(), IsNormalCandy)) {
            break;
        }
        TurnMoveIntoSpecial(random);
        Core::SoundManager::Play(world(), "BoosterAward");
        progress_.SetLimit(progress_.limit() - 1);
        progress_.ShowLimit();
        co_await engine::WaitSeconds{GameplayConstants::TimeBetweenRewardedCandiesCreation};
    }

    // Then every special explodes, the first in grid order each time, until none is left.
    while (true) {
        const std::span<Tile* const> tiles = grid_.tiles();
        const auto it = std::find_if(tiles.begin(), tiles.end(), IsSpecialCandy);
        if (it == tiles.end()) {
            break;
        }
        Tile* special = *it;
        const auto idx = static_cast<int>(it - tiles.begin());
        explosions_.ExplodeTile(special, nullptr);
        if (grid_.TileAt(idx) == special) {
            break;  // it withstood its own explosion; looping on it would never end
        }
        ApplyGravity();
        co_await engine::WaitSeconds{GameplayConstants::TimeBetweenRewardedCandiesExplosion};
    }
    if (links.gameScene != nullptr) {
        links.gameScene->ShowWinRoutine();
    }
}

// A plain candy drawn at random becomes a special of the level's award kind.
void GameBoard::TurnMoveIntoSpecial(engine::Random& random) {
    const int cells = static_cast<int>(grid_.tiles().size());
    int idx = 0;
    do {
        idx = random.Range(0, cells);
    } while (!IsNormalCandy(grid_.TileAt(idx)));
    const TileDef cell = grid_.GetTileDef(idx);
    TileSpawner::ReturnToPool(*grid_.TileAt(idx));
    grid_.SetTileAt(idx, nullptr);
    const CandyColor color = spawner_.GetRandomCandyColor();
    if (progress_.level()->awardedSpecialCandyType == AwardedSpecialCandyType::Wrapped) {
        spawner_.CreateWrappedTile(cell.x, cell.y, color);
    } else if (random.Range(0, 2) == 0) {
        spawner_.CreateVerticalStripedTile(cell.x, cell.y, color);
    } else {
        spawner_.CreateHorizontalStripedTile(cell.x, cell.y, color);
    }
}

}  // namespace Gemwick::Game::Common
