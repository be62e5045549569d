/*
 * Drives one attempt at a level without a screen. StartGame opens input, and Update then passes it
 * to the board, either as a plain move or on behalf of the active booster button. CheckEndGame
 * weighs the goals against the limit and sets gameFinished, which stops input and leads to a win
 * or loss popup, where Record copies the board's counters into result. Attach has to come first,
 * since StartGame, Continue and ResetAttempt use gameBoard without testing it.
 */
#include "board/HeadlessGameScene.h"

#include <algorithm>

#include "board/GameBoard.h"
#include "board/GameplayConstants.h"
#include "board/HeadlessGameUi.h"

namespace Gemwick::Game::Common {

void HeadlessGameScene::Attach(GameBoard& board, HeadlessGameUi* ui) {
    gameBoard = &board;
    board.links.gameScene = this;
    if (ui != nullptr) {
        board.links.gameUi = ui;
        ui->scene = this;
        ui->world = &board.world();
    }
}

void HeadlessGameScene::Awake() { WantUpdate(); }

void HeadlessGameScene::Update() {
    if (gameBoard == nullptr || !gameStarted || gameFinished) {
        return;
    }
    // The countdown checks the end only at 0: the low-time offer hears every second here.
    if (gameBoard->level() && gameBoard->level()->limitType == LimitType::Time && gameBoard->currentLimit() != shownLimit_) {
        // Storing the value first means a second is reported once, however many frames it lasts. 0
        // is left out because CheckEndGame reports the limit itself, 0 included, while goals are
        // open.
        shownLimit_ = gameBoard->currentLimit();
        if (gameBoard->links.gameUi != nullptr && shownLimit_ > 0) gameBoard->links.gameUi->ExtraMovesChanged(shownLimit_);
    }
    if (!boosterMode || boosterButton == nullptr) {
        gameBoard->HandleInput();
    } else if (boosterButton->boosterType() == BoosterType::Switch) {
        gameBoard->HandleSwitchBoosterInput(*boosterButton);
    } else {
        gameBoard->HandleBoosterInput(*boosterButton);
    }
}

void HeadlessGameScene::EnableBoosterMode(IBoosterButton& button) {
    boosterMode = true;
    boosterButton = &button;
    gameBoard->OnBoosterModeEnabled();
}

void HeadlessGameScene::DisableBoosterMode() {
    if (!boosterMode) {
        return;
    }
    boosterMode = false;
    boosterButton = nullptr;
    gameBoard->OnBoosterModeDisabled();
}

// The list is taken by value because the coroutine outlives the call: it still reads the list
// after each wait, when a caller's temporary would be gone.
engine::Routine HeadlessGameScene::ApplyStartBoosters(std::vector<BoosterType> boosters) {
    for (const BoosterType type : boosters) {
        co_await gameBoard->HandleBoosterFromStart(type);
    }
}

void HeadlessGameScene::StartGame() {
    gameStarted = true;
    gameBoard->StartGame();
}

void HeadlessGameScene::CheckEndGame() {
    if (gameFinished || gameBoard == nullptr || !gameBoard->level()) {
        return;
    }
    const Level& level = *gameBoard->level();
    const GameState& state = gameBoard->gameState();
    // Null goals count as met, and so does an empty list, which makes such a level won at its
    // first check.
    const bool goalsComplete = std::all_of(level.goals.begin(), level.goals.end(), [&](const auto& goal) {
        return goal == nullptr || goal->IsComplete(state);
    });
    // A limit of 0 ends play even when the last move met the goals; the win path below then calls
    // EndGame again, so the board's EndGame has to tolerate a repeat.
    if (gameBoard->currentLimit() == 0) {
        EndGame();
    }
    if (!goalsComplete) {
        if (gameBoard->links.gameUi != nullptr) {
            gameBoard->links.gameUi->ExtraMovesChanged(gameBoard->currentLimit());
        }
        if (gameFinished) {
            StartRoutine(OpenNoMovesOrTimePopupAsync());
        }
        return;
    }
    EndGame();
    OnGoalsComplete();
    if (level.limitType == LimitType::Moves && level.awardSpecialCandies && gameBoard->currentLimit() > 0) {
        gameBoard->AwardSpecialCandies();
    } else {
        StartRoutine(OpenWinPopupAsync());
    }
    isPlayingEndGameSequence = true;
}

void HeadlessGameScene::EndGame() {
    gameFinished = true;
    gameBoard->EndGame();
}

void HeadlessGameScene::Continue() {
    // Clearing the flag also calls off a loss popup still in its delay, since that routine tests
    // it on waking.
    gameFinished = false;
    result = Result{};
    gameBoard->Continue();
}

void HeadlessGameScene::RestartGame() {
    ResetAttempt();
    StartGame();
}

void HeadlessGameScene::ResetAttempt() {
    // Routines stop first: a win popup left waiting would otherwise open during the new attempt
    // and record its result there.
    StopAllRoutines();
    gameBoard->EndGame();
    gameStarted = false;
    gameFinished = false;
    isPlayingEndGameSequence = false;
    result = Result{};
    gameBoard->ResetLevelData();
}

void HeadlessGameScene::ShowWinRoutine() {
    isPlayingEndGameSequence = false;
    OpenPopup("Popups/WinPopup");
    Record(Outcome::Won);
}

void HeadlessGameScene::ShowComplimentText(UI::ComplimentType type) {
    if (!gameFinished) {
        compliments.push_back(type);
    }
}

void HeadlessGameScene::OpenPopup(std::string_view name) { popups.emplace_back(name); }

engine::Routine HeadlessGameScene::OpenWinPopupAsync() {
    co_await engine::WaitSeconds{GameplayConstants::EndGamePopupDelay};
    ShowWinRoutine();
}

engine::Routine HeadlessGameScene::OpenNoMovesOrTimePopupAsync() {
    co_await engine::WaitSeconds{GameplayConstants::EndGamePopupDelay};
    // A continue in the meantime took the level back into play.
    if (!gameFinished) {
        co_return;
    }
    OpenPopup("Popups/NoMovesOrTimePopup");
    Record(Outcome::Lost);
}

// Needs a loaded level. The counters are read at the moment of the call, so points scored between
// EndGame and the popup still count.
void HeadlessGameScene::Record(Outcome outcome) {
    const GameState& state = gameBoard->gameState();
    result.outcome = outcome;
    result.score = state.score;
    result.stars = state.GetNumberOfStars(*gameBoard->level());
    result.movesUsed = state.stepsTaken;
    result.goalsProgress = state.GetAllGoalsStatus();
}

}  // namespace Gemwick::Game::Common
