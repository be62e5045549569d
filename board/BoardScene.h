#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "records/ComplimentType.h"
#include "records/Enums.h"
#include "records/Goals.h"

namespace Gemwick::Game::Common {

struct Level;
class GameState;
class Tile;

// What the board calls on the level scene around it. The scene implements these; tests and the
// simulator give small ones of their own.
class IGameScene {
public:
    virtual ~IGameScene() = default;
    // The board is stable: the scene decides whether the level is won or over.
    virtual void CheckEndGame() = 0;
    virtual void ShowComplimentText(UI::ComplimentType type) = 0;
    virtual void ShowWinRoutine() = 0;
    virtual void OpenPopup(std::string_view name) = 0;
    // A booster was used or given up: the player's input goes back to the board.
    virtual void DisableBoosterMode() = 0;
    // A match has just made this special in its cell.
    virtual void OnSpecialMade(const Tile& special) { (void)special; }
};

// The in-level interface: limit, goals, stars and score.
class IGameUi {
public:
    virtual ~IGameUi() = default;
    virtual void SetLimitType(LimitType type) = 0;
    // The moves left as a number, or the time left as "mm:ss".
    virtual void SetLimit(std::string_view text) = 0;
    virtual void SetGoals(const std::vector<std::shared_ptr<Goal>>& goals) = 0;
    virtual void InitializeProgressBar(int score1, int score2, int score3) = 0;
    virtual void SetScore(int score) = 0;
    virtual void SetProgressBar(int score) = 0;
    // Refreshes every goal widget from the counters; a chocolate goal completes here.
    virtual void UpdateGoals(const GameState& state) = 0;
    // The limit dropped (or not): a low limit offers extra moves once per level.
    virtual void ExtraMovesChanged(int currentLimit) = 0;
    virtual void AfterBuyingExtraMoves(int currentLimit, bool isBoughtMoves) = 0;
};

// The booster bar shows the level's four boosters.
class IBoosterBar {
public:
    virtual ~IBoosterBar() = default;
    virtual void SetLevel(const Level& level) = 0;
};

// The player's record as the board reads and counts it.
class IPlayerProgress {
public:
    virtual ~IPlayerProgress() = default;
    // Counts an attempt at the level and gives the attempts so far, this one included.
    virtual int IncrementLevelRetries(int level) = 0;
    virtual int GetLevelRetries(int level) const = 0;
    virtual int GetTotalBoosterAmount() const = 0;
    // The stock of one booster.
    virtual int GetBoosterAmount(BoosterType type) const = 0;
    virtual void SetBoosterAmount(BoosterType type, int amount) = 0;
    // Writes the record to the stored settings.
    virtual void SavePlayerData() = 0;
    virtual int coins() const = 0;
    virtual int lives() const = 0;
};

}  // namespace Gemwick::Game::Common
