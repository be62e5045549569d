#pragma once

#include "records/Enums.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Gemwick::Game::Common {

class GameState;

// The concrete kind of a goal, fixed when it is made: the displays, the drones and the
// simulator's player read it instead of asking each class in turn.
enum class GoalKind : std::uint8_t {
    ReachScore,
    CollectCandy,
    CollectElement,
    CollectSpecialBlock,
    CollectCollectable,
    DestroyAllChocolate,
};

// A goal of a level; all of a level's goals must be complete to win it.
class Goal {
public:
    virtual ~Goal() = default;

    GoalKind kind() const { return kind_; }

    virtual bool IsComplete(const GameState& state) const = 0;
    // How far along the goal is, from 0 to 1.
    virtual float GetProgression(const GameState& state) const = 0;
    // The line shown for the goal, e.g. "Collect 10 Red".
    virtual std::string ToString() const = 0;
    // A fresh copy, for a level state that must not share the flags of another.
    virtual std::shared_ptr<Goal> Clone() const = 0;

protected:
    explicit Goal(GoalKind kind) : kind_(kind) {}
    Goal(const Goal&) = default;
    Goal& operator=(const Goal&) = default;

private:
    GoalKind kind_;
};

class ReachScoreGoal final : public Goal {
public:
    static constexpr GoalKind kKind = GoalKind::ReachScore;
    ReachScoreGoal() : Goal(kKind) {}
    explicit ReachScoreGoal(int score) : Goal(kKind), score(score) {}

    int score = 0;

    bool IsComplete(const GameState& state) const override;
    float GetProgression(const GameState& state) const override;
    std::string ToString() const override;
    std::shared_ptr<Goal> Clone() const override;
};

class CollectCandyGoal final : public Goal {
public:
    static constexpr GoalKind kKind = GoalKind::CollectCandy;
    CollectCandyGoal() : Goal(kKind) {}
    CollectCandyGoal(CandyColor candyType, int amount) : Goal(kKind), candyType(candyType), amount(amount) {}

    CandyColor candyType = CandyColor::Blue;
    int amount = 0;

    bool IsComplete(const GameState& state) const override;
    float GetProgression(const GameState& state) const override;
    std::string ToString() const override;
    std::shared_ptr<Goal> Clone() const override;
};

class CollectElementGoal final : public Goal {
public:
    static constexpr GoalKind kKind = GoalKind::CollectElement;
    CollectElementGoal() : Goal(kKind) {}
    CollectElementGoal(ElementType elementType, int amount) : Goal(kKind), elementType(elementType), amount(amount) {}

    ElementType elementType = ElementType::None;
    int amount = 0;

    bool IsComplete(const GameState& state) const override;
    float GetProgression(const GameState& state) const override;
    std::string ToString() const override;
    std::shared_ptr<Goal> Clone() const override;
};

class CollectSpecialBlockGoal final : public Goal {
public:
    static constexpr GoalKind kKind = GoalKind::CollectSpecialBlock;
    CollectSpecialBlockGoal() : Goal(kKind) {}
    CollectSpecialBlockGoal(SpecialBlockType specialBlockType, int amount)
        : Goal(kKind), specialBlockType(specialBlockType), amount(amount) {}

    SpecialBlockType specialBlockType = SpecialBlockType::Marshmallow;
    int amount = 0;

    bool IsComplete(const GameState& state) const override;
    float GetProgression(const GameState& state) const override;
    std::string ToString() const override;
    std::shared_ptr<Goal> Clone() const override;
};

class CollectCollectableGoal final : public Goal {
public:
    static constexpr GoalKind kKind = GoalKind::CollectCollectable;
    CollectCollectableGoal() : Goal(kKind) {}
    CollectCollectableGoal(CollectableType collectableType, int amount)
        : Goal(kKind), collectableType(collectableType), amount(amount) {}

    CollectableType collectableType = CollectableType::Cherry;
    int amount = 0;

    bool IsComplete(const GameState& state) const override;
    float GetProgression(const GameState& state) const override;
    std::string ToString() const override;
    std::shared_ptr<Goal> Clone() const override;
};

// Complete once the goal display has seen the board without chocolate; the flag is false in
// level files and set during play.
class DestroyAllChocolateGoal final : public Goal {
public:
    static constexpr GoalKind kKind = GoalKind::DestroyAllChocolate;
    DestroyAllChocolateGoal() : Goal(kKind) {}

    bool completed = false;

    bool IsComplete(const GameState& state) const override;
    float GetProgression(const GameState& state) const override;
    std::string ToString() const override;
    std::shared_ptr<Goal> Clone() const override;
};

// The goal as a `T` when it is one, else null.
template <class T>
const T* As(const Goal* goal) {
    return goal != nullptr && goal->kind() == T::kKind ? static_cast<const T*>(goal) : nullptr;
}
template <class T>
T* As(Goal* goal) {
    return goal != nullptr && goal->kind() == T::kKind ? static_cast<T*>(goal) : nullptr;
}

// The amount a collect goal asks for, and what the level state has counted towards it; both 0
// for the score and chocolate goals.
int GoalTargetAmount(const Goal& goal);
int GoalCountedAmount(const Goal& goal, const GameState& state);

}  // namespace Gemwick::Game::Common
