/*
 * Measures a level's goals against the counters in GameState and words them for display. A goal
 * holds its target while the running counts stay in the state passed in, so one goal object can be
 * asked about different states. The chocolate goal is the exception, as it answers from a flag of
 * its own. The two free functions at the end give the raw numbers behind the collect goals,
 * choosing by kind() instead of a virtual call.
 */
#include "records/Goals.h"

#include "records/GameState.h"

#include <algorithm>

namespace Gemwick::Game::Common {

namespace {

// A goal that asks for nothing is already met, which also keeps the division defined.
float Fraction(int have, int need) {
    // A target of 0 agrees with IsComplete, where a count of 0 already satisfies 0 >= 0.
    if (need <= 0) {
        return 1.0f;
    }
    // The casts come before the division, since 3 / 10 in integers would be 0 and not 0.3. The
    // clamp keeps overshoot at 1, so 12 of 10 still gives 1.0.
    return std::clamp(static_cast<float>(have) / static_cast<float>(need), 0.0f, 1.0f);
}

std::string CollectText(int amount, std::string_view name) {
    return "Collect " + std::to_string(amount) + " " + std::string(name);
}

}  // namespace

bool ReachScoreGoal::IsComplete(const GameState& state) const {
    return state.score >= score;
}

float ReachScoreGoal::GetProgression(const GameState& state) const {
    return Fraction(state.score, score);
}

std::string ReachScoreGoal::ToString() const {
    return "Reach " + std::to_string(score) + " points";
}

std::shared_ptr<Goal> ReachScoreGoal::Clone() const {
    return std::make_shared<ReachScoreGoal>(*this);
}

bool CollectCandyGoal::IsComplete(const GameState& state) const {
    return state.collectedCandies[candyType] >= amount;
}

float CollectCandyGoal::GetProgression(const GameState& state) const {
    return Fraction(state.collectedCandies[candyType], amount);
}

std::string CollectCandyGoal::ToString() const {
    return CollectText(amount, engine::EnumToName(candyType));
}

std::shared_ptr<Goal> CollectCandyGoal::Clone() const {
    return std::make_shared<CollectCandyGoal>(*this);
}

bool CollectElementGoal::IsComplete(const GameState& state) const {
    // Syrup1 and Syrup2 have separate counters: a double syrup that is hit and then removed adds
    // one to each, so it serves a goal of either type once.
    return state.collectedElements[elementType] >= amount;
}

float CollectElementGoal::GetProgression(const GameState& state) const {
    return Fraction(state.collectedElements[elementType], amount);
}

std::string CollectElementGoal::ToString() const {
    return CollectText(amount, engine::EnumToName(elementType));
}

std::shared_ptr<Goal> CollectElementGoal::Clone() const {
    return std::make_shared<CollectElementGoal>(*this);
}

bool CollectSpecialBlockGoal::IsComplete(const GameState& state) const {
    return state.collectedSpecialBlocks[specialBlockType] >= amount;
}

float CollectSpecialBlockGoal::GetProgression(const GameState& state) const {
    return Fraction(state.collectedSpecialBlocks[specialBlockType], amount);
}

std::string CollectSpecialBlockGoal::ToString() const {
    return CollectText(amount, engine::EnumToName(specialBlockType));
}

std::shared_ptr<Goal> CollectSpecialBlockGoal::Clone() const {
    return std::make_shared<CollectSpecialBlockGoal>(*this);
}

bool CollectCollectableGoal::IsComplete(const GameState& state) const {
    return state.collectedCollectables[collectableType] >= amount;
}

float CollectCollectableGoal::GetProgression(const GameState& state) const {
    return Fraction(state.collectedCollectables[collectableType], amount);
}

std::string CollectCollectableGoal::ToString() const {
    return CollectText(amount, engine::EnumToName(collectableType));
}

std::shared_ptr<Goal> CollectCollectableGoal::Clone() const {
    return std::make_shared<CollectCollectableGoal>(*this);
}

bool DestroyAllChocolateGoal::IsComplete(const GameState&) const {
    // The state is not consulted, so the goal stays open until something outside sets the flag.
    return completed;
}

float DestroyAllChocolateGoal::GetProgression(const GameState&) const {
    return completed ? 1.0f : 0.0f;
}

std::string DestroyAllChocolateGoal::ToString() const {
    return "Destroy all chocolate";
}

std::shared_ptr<Goal> DestroyAllChocolateGoal::Clone() const {
    // The flag is copied as it stands, so a goal cloned after completion starts out complete. From
    // then on the two flags are independent.
    return std::make_shared<DestroyAllChocolateGoal>(*this);
}

// The casts need no runtime check because each goal class passes its own kKind to the base
// constructor. A new goal class must do the same, or these casts would read the wrong type.
int GoalTargetAmount(const Goal& goal) {
    switch (goal.kind()) {
        case GoalKind::CollectCandy: return static_cast<const CollectCandyGoal&>(goal).amount;
        case GoalKind::CollectElement: return static_cast<const CollectElementGoal&>(goal).amount;
        case GoalKind::CollectSpecialBlock: return static_cast<const CollectSpecialBlockGoal&>(goal).amount;
        case GoalKind::CollectCollectable: return static_cast<const CollectCollectableGoal&>(goal).amount;
        case GoalKind::ReachScore:
        case GoalKind::DestroyAllChocolate: return 0;
    }
    // Reached only for a value outside the enum. The switch has no default, which lets a compiler
    // warn when a new kind lacks a case.
    return 0;
}

// The count is not clamped: 12 candies towards a goal of 10 give 12, so target minus count can be
// negative.
int GoalCountedAmount(const Goal& goal, const GameState& state) {
    switch (goal.kind()) {
        case GoalKind::CollectCandy:
            return state.collectedCandies[static_cast<const CollectCandyGoal&>(goal).candyType];
        case GoalKind::CollectElement:
            return state.collectedElements[static_cast<const CollectElementGoal&>(goal).elementType];
        case GoalKind::CollectSpecialBlock:
            return state.collectedSpecialBlocks[static_cast<const CollectSpecialBlockGoal&>(goal).specialBlockType];
        case GoalKind::CollectCollectable:
            return state.collectedCollectables[static_cast<const CollectCollectableGoal&>(goal).collectableType];
        case GoalKind::ReachScore:
        case GoalKind::DestroyAllChocolate: return 0;
    }
    return 0;
}

}  // namespace Gemwick::Game::Common
