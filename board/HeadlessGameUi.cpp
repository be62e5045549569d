#include "board/HeadlessGameUi.h"

#include "board/GameBoard.h"
#include "board/data/GameState.h"
#include "core/SoundManager.h"

namespace Gemwick::Game::Common {

namespace {

// The amount a collect goal asks for; none for the score and chocolate goals.
int TargetAmount(const Goal& goal) {
    if (const auto* g = dynamic_cast<const CollectCandyGoal*>(&goal)) return g->amount;
    if (const auto* g = dynamic_cast<const CollectElementGoal*>(&goal)) return g->amount;
    if (const auto* g = dynamic_cast<const CollectSpecialBlockGoal*>(&goal)) return g->amount;
    if (const auto* g = dynamic_cast<const CollectCollectableGoal*>(&goal)) return g->amount;
    return 0;
}

// What the level state has counted for the goal.
int CountedAmount(const Goal& goal, const GameState& state) {
    if (const auto* g = dynamic_cast<const CollectCandyGoal*>(&goal)) return state.collectedCandies[g->candyType];
    if (const auto* g = dynamic_cast<const CollectElementGoal*>(&goal)) return state.collectedElements[g->elementType];
    if (const auto* g = dynamic_cast<const CollectSpecialBlockGoal*>(&goal)) {
        return state.collectedSpecialBlocks[g->specialBlockType];
    }
    if (const auto* g = dynamic_cast<const CollectCollectableGoal*>(&goal)) {
        return state.collectedCollectables[g->collectableType];
    }
    return 0;
}

}  // namespace

void HeadlessGameUi::SetLimitType(LimitType type) {
    limitType = type;
    limitTitleText = type == LimitType::Moves ? "Moves" : "Time";
}

void HeadlessGameUi::SetLimit(std::string_view text) { limitText = text; }

void HeadlessGameUi::SetGoals(const std::vector<std::shared_ptr<Goal>>& list) {
    goals.clear();
    scoreGoalText.clear();
    for (const auto& goal : list) {
        if (goal == nullptr) {
            continue;
        }
        if (const auto* score = dynamic_cast<const ReachScoreGoal*>(goal.get())) {
            scoreGoalText = std::to_string(score->score);
            continue;
        }
        GoalText text;
        text.goal = goal;
        if (dynamic_cast<const DestroyAllChocolateGoal*>(goal.get()) != nullptr) {
            text.amountText = "All";
        } else {
            text.targetAmount = TargetAmount(*goal);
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
        if (auto* chocolate = dynamic_cast<DestroyAllChocolateGoal*>(text.goal.get())) {
            // The goal itself completes here: the board only notes that no chocolate is left.
            if (!chocolate->completed && state.destroyedAllChocolates) {
                chocolate->completed = true;
                text.isCompleted = true;
                Core::SoundManager::Play("ReachedGoal");
            }
            continue;
        }
        if (text.currentAmount == text.targetAmount) {
            continue;
        }
        const int counted = CountedAmount(*text.goal, state);
        if (counted == text.currentAmount) {
            continue;
        }
        text.currentAmount = counted;
        if (counted >= text.targetAmount) {
            text.currentAmount = text.targetAmount;
            text.isCompleted = true;
            Core::SoundManager::Play("ReachedGoal");
        }
        text.amountText = std::to_string(text.targetAmount - text.currentAmount);
    }
}

void HeadlessGameUi::ExtraMovesChanged(int currentLimit) {
    if (isBoughtMoves || isShowedExtraMoves || currentLimit > 5) {
        return;
    }
    isShowedExtraMoves = true;
    extraMovesShown = true;
    if (scene != nullptr) {
        scene->OpenPopup("Popups/FastAlertPopup");
    }
}

void HeadlessGameUi::AfterBuyingExtraMoves(int currentLimit, bool boughtMoves) {
    isBoughtMoves = boughtMoves;
    limitText = GameBoard::LimitText(limitType, currentLimit);
    extraMovesShown = false;
}

}  // namespace Gemwick::Game::Common
