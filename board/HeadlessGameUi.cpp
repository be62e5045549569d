/*
 * Turns what the board reports into the strings and flags a player would see. SetGoals builds one
 * entry for each listed goal, and UpdateGoals later compares those entries with the game state, so
 * it has to follow SetGoals for the same level. The low-limit alert is held back by two flags that
 * SetGoals leaves alone.
 */
#include "board/HeadlessGameUi.h"

#include "board/LevelProgress.h"
#include "engine/World.h"
#include "records/GameState.h"
#include "core/SoundManager.h"

namespace Gemwick::Game::Common {

void HeadlessGameUi::SetLimitType(LimitType type) {
    limitType = type;
    limitTitleText = type == LimitType::Moves ? "Moves" : "Time";
}

void HeadlessGameUi::SetLimit(std::string_view text) { limitText = text; }

// The score goal gets its own text and no entry in the list, so UpdateGoals never ticks it off.
void HeadlessGameUi::SetGoals(const std::vector<std::shared_ptr<Goal>>& list) {
    goals.clear();
    scoreGoalText.clear();
    for (const auto& goal : list) {
        if (goal == nullptr) {
            continue;
        }
        if (const auto* score = As<ReachScoreGoal>(goal.get())) {
            scoreGoalText = std::to_string(score->score);
            continue;
        }
        GoalText text;
        text.goal = goal;
        if (As<DestroyAllChocolateGoal>(goal.get()) != nullptr) {
            text.amountText = "All";
        } else {
            text.targetAmount = GoalTargetAmount(*goal);
            text.amountText = std::to_string(text.targetAmount);
        }
        goals.push_back(std::move(text));
    }
}

void HeadlessGameUi::InitializeProgressBar(int score1, int score2, int score3) {
    star1 = score1;
    star2 = score2;
    star3 = score3;
    progressBarScore = 0;
}

void HeadlessGameUi::SetScore(int score) { scoreText = std::to_string(score); }

void HeadlessGameUi::SetProgressBar(int score) { progressBarScore = score; }

void HeadlessGameUi::UpdateGoals(const GameState& state) {
    for (GoalText& text : goals) {
        if (auto* chocolate = As<DestroyAllChocolateGoal>(text.goal.get())) {
            // The goal itself completes here: the board only notes that no chocolate is left.
            if (!chocolate->completed && state.destroyedAllChocolates) {
                chocolate->completed = true;
                text.isCompleted = true;
                if (world != nullptr) Core::SoundManager::Play(*world, "ReachedGoal");
            }
            continue;
        }
        // A goal that has reached its target is skipped from then on, so its sound plays once and
        // its count cannot fall back.
        if (text.currentAmount == text.targetAmount) {
            continue;
        }
        const int counted = GoalCountedAmount(*text.goal, state);
        if (counted == text.currentAmount) {
            continue;
        }
        text.currentAmount = counted;
        // The count is capped so that the text never goes negative: with a target of 10 and 12
        // counted, currentAmount becomes 10 and the text "0".
        if (counted >= text.targetAmount) {
            text.currentAmount = text.targetAmount;
            text.isCompleted = true;
            if (world != nullptr) Core::SoundManager::Play(*world, "ReachedGoal");
        }
        text.amountText = std::to_string(text.targetAmount - text.currentAmount);
    }
}

void HeadlessGameUi::ExtraMovesChanged(int currentLimit) {
    // The alert opens at a limit of 5 or less, and once only: isShowedExtraMoves stays set
    // afterwards, even when the limit rises above 5 and drops again.
    if (isBoughtMoves || isShowedExtraMoves || currentLimit > 5) {
        return;
    }
    isShowedExtraMoves = true;
    extraMovesShown = true;
    if (scene != nullptr) {
        scene->OpenPopup("Popups/FastAlertPopup");
    }
}

// Passing true for boughtMoves silences later alerts; the limit text uses the type last given to
// SetLimitType.
void HeadlessGameUi::AfterBuyingExtraMoves(int currentLimit, bool boughtMoves) {
    isBoughtMoves = boughtMoves;
    limitText = LevelProgress::LimitText(limitType, currentLimit);
    extraMovesShown = false;
}

}  // namespace Gemwick::Game::Common
