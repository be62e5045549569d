#include "board/GameBoard.h"

#include <fmt/format.h>

#include "board/PuzzleMatchManager.h"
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
}

engine::Routine GameBoard::StartCountdown() {
    while (currentLimit > 0) {
        --currentLimit;
        UpdateLimitText();
        co_await engine::WaitSeconds{1.0f};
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
}

void GameBoard::SetExtraMoves() {
    // Moves bought in the shop follow the application's configuration, which outlives the level.
    const GameConfiguration& config =
        PuzzleMatchManager::instance != nullptr ? PuzzleMatchManager::instance->gameConfig : gameConfig;
    currentLimit += config.numExtraMoves;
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
    if (gameScene != nullptr) {
        gameScene->ShowWinRoutine();
    }
}

}  // namespace Gemwick::Game::Common
