/*
 * Keeps the score, the limit and the goal counters of the current attempt and pushes changes to
 * the interface if one is linked. SetLevel or LevelToLoad has to supply a level before
 * StartAttempt, which reads it untested.
 */
#include "board/LevelProgress.h"

#include <algorithm>

#include <fmt/format.h>

#include "board/BoardLinks.h"
#include "board/BoardScene.h"
#include "board/Tile.h"

namespace Gemwick::Game::Common {

void LevelProgress::StartAttempt(std::chrono::microseconds now) {
    limit_ = level_->limit;
    state_.Reset(level_->goals, now);
    if (links_.gameUi != nullptr) {
        links_.gameUi->SetLimitType(level_->limitType);
        links_.gameUi->SetGoals(level_->goals);
        links_.gameUi->InitializeProgressBar(level_->score1, level_->score2, level_->score3);
    }
    ShowLimit();
    // Adding nothing still sends the reset score to the interface, after InitializeProgressBar has
    // set the star marks.
    AddScore(0);
}

void LevelProgress::ShowGoals() const {
    if (links_.gameUi != nullptr) {
        links_.gameUi->UpdateGoals(state_);
    }
}

void LevelProgress::UseMove() {
    if (level_ && level_->limitType == LimitType::Moves) {
        // The floor of 0 matters because the scene ends play on a limit of exactly 0.
        limit_ = std::max(limit_ - 1, 0);
        ShowLimit();
    }
}

void LevelProgress::AddScore(int score) {
    state_.score += score;
    if (links_.gameUi != nullptr) {
        links_.gameUi->SetScore(state_.score);
        links_.gameUi->SetProgressBar(state_.score);
    }
}

int LevelProgress::GetTileScore(const Tile& tile) const { return config_.GetTileScore(tile.scoreType()); }

std::string LevelProgress::LimitText(LimitType type, int limit) {
    if (type == LimitType::Moves) {
        return std::to_string(limit);
    }
    // 75 seconds read "01:15"; there is no hour field, so 3600 read "60:00".
    return fmt::format("{:02}:{:02}", limit / 60, limit % 60);
}

void LevelProgress::ShowLimit() const {
    if (links_.gameUi != nullptr && level_) {
        links_.gameUi->SetLimit(LimitText(level_->limitType, limit_));
    }
}

}  // namespace Gemwick::Game::Common
