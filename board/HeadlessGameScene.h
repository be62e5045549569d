#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/BoardScene.h"
#include "board/Boosters.h"
#include "engine/Component.h"
#include "engine/Routine.h"

namespace Gemwick::Game::Common {

class GameBoard;
class HeadlessGameUi;

// The level scene without a screen: it starts play, decides after every settle whether the
// level is won or out of moves or time, runs the win sequence and records how the level went.
// Tests and the playtest simulator play levels through it; progress and the player record are
// left to the real scene.
class HeadlessGameScene : public engine::Component, public IGameScene {
public:
    enum class Outcome { Playing, Won, Lost };

    // How the attempt went: final values once it is won or lost.
    struct Result {
        Outcome outcome = Outcome::Playing;
        int score = 0;
        int stars = 0;
        int movesUsed = 0;
        float goalsProgress = 0.0f;
    };

    GameBoard* gameBoard = nullptr;
    bool gameStarted = false;
    bool gameFinished = false;
    // The win sequence (the award of the moves left) runs.
    bool isPlayingEndGameSequence = false;

    Result result;
    // Every compliment shown and every popup opened, in order.
    std::vector<UI::ComplimentType> compliments;
    std::vector<std::string> popups;

    // Links the board (and its interface, when given) to this scene; call before the level loads.
    void Attach(GameBoard& board, HeadlessGameUi* ui = nullptr);
    // Play begins: input counts and the board starts its countdown and hint.
    void StartGame();

    void CheckEndGame() override;
    void EndGame();
    // Play goes on after the limit ran out, with the configuration's extra moves or seconds.
    void Continue();
    // Builds the level again for a new attempt and starts it.
    virtual void RestartGame();
    void ShowWinRoutine() override;
    void ShowComplimentText(UI::ComplimentType type) override;
    void OpenPopup(std::string_view name) override;

    // Booster mode: while it lasts the player's input goes to the booster of the button.
    bool boosterMode = false;
    IBoosterButton* boosterButton = nullptr;
    virtual void EnableBoosterMode(IBoosterButton& button);
    void DisableBoosterMode() override;
    // Applies the boosters chosen before the level, one after the other.
    engine::Routine ApplyStartBoosters(std::vector<BoosterType> boosters);

protected:
    // The goals are met and the level has ended: the window's scene records the win here,
    // before the award or the win popup starts.
    virtual void OnGoalsComplete() {}
    // Stops the attempt and builds the level again; play has not started.
    void ResetAttempt();
    void Record(Outcome outcome);
    void Awake() override;
    // While the level runs, the player's input reaches the board.
    void Update() override;

private:
    engine::Routine OpenWinPopupAsync();
    engine::Routine OpenNoMovesOrTimePopupAsync();
    // The seconds left last reported to the interface on a time level.
    int shownLimit_ = -1;
};

}  // namespace Gemwick::Game::Common
