#include "board/GameBoard.h"

#include <algorithm>

#include <fmt/format.h>

#include "board/GameplayConstants.h"
#include "board/PuzzleMatchManager.h"
#include "board/Tile.h"
#include "core/SoundManager.h"
#include "engine/World.h"

namespace Gemwick::Game::Common {

std::string GameBoard::LimitText(LimitType type, int limit) {
    if (type == LimitType::Moves) {
        return std::to_string(limit);
    }
    return fmt::format("{:02}:{:02}", limit / 60, limit % 60);
}

void GameBoard::StartGame() {
    if (level && level->limitType == LimitType::Time) {
        StopRoutine(countdownRoutine);
        countdownRoutine = StartRoutine(StartCountdown());
    }
    StartHintRoutine();
    // The level's designed empty cells are part of the board: the refill fills them at once, as
    // it fills the cells a move empties.
    for (std::size_t idx = 0; idx < tiles.size(); ++idx) {
        if (tiles[idx] == nullptr && !IsHole(static_cast<int>(idx) % width(), static_cast<int>(idx) / width())) {
            ApplyGravity();
            break;
        }
    }
}

engine::Routine GameBoard::StartCountdown() {
    while (currentLimit > 0) {
        --currentLimit;
        UpdateLimitText();
        co_await engine::WaitSeconds{1.0f};
        // A second that ends during a pause is taken off when play resumes.
        if (countdownHeld_) {
            co_await engine::WaitUntil{[this] { return !countdownHeld_; }};
        }
    }
    // The level is decided on a settled board: a move still resolving when the time runs out
    // may yet complete the goals. Its settle asks the scene too, once the board is stable.
    auto settled = [this] { return runningSettles_ == 0 && !currentlySwapping; };
    if (!settled()) {
        co_await engine::WaitUntil{settled};
    }
    if (gameScene != nullptr) {
        gameScene->CheckEndGame();
    }
}

void GameBoard::EndGame() { StopRoutine(countdownRoutine); }

void GameBoard::Continue() {
    if (gameUi != nullptr) {
        gameUi->AfterBuyingExtraMoves(currentLimit, true);
    }
    if (level->limitType == LimitType::Moves) {
        // Whatever was left is replaced, not topped up.
        currentLimit = gameConfig.numExtraMoves;
        UpdateLimitText();
    } else {
        currentLimit = gameConfig.numExtraTime;
        StopRoutine(countdownRoutine);
        countdownRoutine = StartRoutine(StartCountdown());
    }
    // The board looks for a move again: one that still has none ends the attempt again.
    StartHintRoutine();
}

void GameBoard::SetExtraMoves() {
    // Moves bought in the shop follow the application's configuration, which outlives the level.
    const GameConfiguration& config =
        world().Find<PuzzleMatchManager>() != nullptr ? world().Find<PuzzleMatchManager>()->gameConfig : gameConfig;
    SetExtraMoves(config.numExtraMoves);
}

void GameBoard::SetExtraMoves(int moves) {
    currentLimit += moves;
    if (gameUi != nullptr) {
        gameUi->AfterBuyingExtraMoves(currentLimit, true);
    }
}

void GameBoard::AwardSpecialCandies() { StartRoutine(AwardSpecialCandiesAsync()); }

engine::Routine GameBoard::AwardSpecialCandiesAsync() {
    currentlyAwarding = true;
    co_await engine::WaitSeconds{1.0f};
    if (gameScene != nullptr) {
        gameScene->OpenPopup("Popups/SpecialCandiesAwardPopup");
    }
    co_await engine::WaitSeconds{1.5f};

    // Each move left turns a plain candy somewhere on the board into a special.
    engine::Random& random = world().random();
    while (currentLimit > 0) {
        // With no plain candy left the draw below could never end: the explosions come next.
        if (std::none_of(tiles.begin(), tiles.end(), IsNormalCandy)) {
            break;
        }
        int idx = 0;
        do {
            idx = random.Range(0, static_cast<int>(tiles.size()));
        } while (!IsNormalCandy(tiles[static_cast<std::size_t>(idx)]));
        const TileDef cell = GetTileDef(idx);
        ReturnToPool(*tiles[static_cast<std::size_t>(idx)]);
        tiles[static_cast<std::size_t>(idx)] = nullptr;
        const CandyColor color = GetRandomCandyColor();
        if (level->awardedSpecialCandyType == AwardedSpecialCandyType::Wrapped) {
            CreateWrappedTile(cell.x, cell.y, color);
        } else if (random.Range(0, 2) == 0) {
            CreateVerticalStripedTile(cell.x, cell.y, color);
        } else {
            CreateHorizontalStripedTile(cell.x, cell.y, color);
        }
        Core::SoundManager::Play(world(), "BoosterAward");
        --currentLimit;
        UpdateLimitText();
        co_await engine::WaitSeconds{GameplayConstants::TimeBetweenRewardedCandiesCreation};
    }

    // Then every special explodes, the first in grid order each time, until none is left.
    while (true) {
        const auto it = std::find_if(tiles.begin(), tiles.end(), IsSpecialCandy);
        if (it == tiles.end()) {
            break;
        }
        Tile* special = *it;
        const auto idx = static_cast<std::size_t>(it - tiles.begin());
        ExplodeTile(special, nullptr);
        if (tiles[idx] == special) {
            break;  // it withstood its own explosion; looping on it would never end
        }
        ApplyGravity();
        co_await engine::WaitSeconds{GameplayConstants::TimeBetweenRewardedCandiesExplosion};
    }
    if (gameScene != nullptr) {
        gameScene->ShowWinRoutine();
    }
}

}  // namespace Gemwick::Game::Common
