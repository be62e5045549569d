#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/BoardScene.h"

namespace engine {
class World;
}

namespace Gemwick::Game::Common {

// The in-level interface without a screen: it keeps what a player would read (the limit, the
// score, what each goal still needs) and ticks goals off as the real display does. Tests and the
// playtest simulator read it.
class HeadlessGameUi : public IGameUi {
public:
    // One goal as its widget shows it.
    struct GoalText {
        std::shared_ptr<Goal> goal;
        int targetAmount = 0;
        int currentAmount = 0;
        // What is still missing; "All" for the chocolate goal.
        std::string amountText;
        bool isCompleted = false;
    };

    // Where the low-limit alert opens; none keeps it to the flag below.
    IGameScene* scene = nullptr;
    // The world whose sound service plays a goal's completion; none plays nothing.
    engine::World* world = nullptr;

    LimitType limitType = LimitType::Moves;
    std::string limitTitleText;
    std::string limitText;
    std::string scoreText;
    // The score goal's points, when the level has one.
    std::string scoreGoalText;
    std::vector<GoalText> goals;
    int star1 = 0;
    int star2 = 0;
    int star3 = 0;
    int progressBarScore = 0;
    bool isBoughtMoves = false;
    bool isShowedExtraMoves = false;
    // The offer of extra moves is on screen.
    bool extraMovesShown = false;

    void SetLimitType(LimitType type) override;
    void SetLimit(std::string_view text) override;
    void SetGoals(const std::vector<std::shared_ptr<Goal>>& list) override;
    void InitializeProgressBar(int score1, int score2, int score3) override;
    void SetScore(int score) override;
    void SetProgressBar(int score) override;
    void UpdateGoals(const GameState& state) override;
    void ExtraMovesChanged(int currentLimit) override;
    void AfterBuyingExtraMoves(int currentLimit, bool boughtMoves) override;
};

}  // namespace Gemwick::Game::Common
