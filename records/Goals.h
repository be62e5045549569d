#pragma once

#include "records/Enums.h"

#include <memory>
#include <string>

namespace Gemwick::Game::Common {

class GameState;

// A goal of a level; all of a level's goals must be complete to win it.
class Goal {
public:
    virtual ~Goal() = default;

    virtual bool IsComplete(const GameState& state) const = 0;
    // How far along the goal is, from 0 to 1.
    virtual float GetProgression(const GameState& state) const = 0;
    // The line shown for the goal, e.g. "Collect 10 Red".
    virtual std::string ToString() const = 0;
    // A fresh copy, for a level state that must not share the flags of another.
    virtual std::shared_ptr<Goal> Clone() const = 0;

protected:
    Goal() = default;
    Goal(const Goal&) = default;
    Goal& operator=(const Goal&) = default;
};

class ReachScoreGoal final : public Goal {
public:
    ReachScoreGoal() = default;
    explicit ReachScoreGoal(int score) : score(score) {}

    int score = 0;

    bool IsComplete(const GameState& state) const override;
    float GetProgression(const GameState& state) const override;
    std::string ToString() const override;
    std::shared_ptr<Goal> Clone() const override;
};

class CollectCandyGoal final : public Goal {
public:
    CollectCandyGoal() = default;
    CollectCandyGoal(CandyColor candyType, int amount) : candyType(candyType), amount(amount) {}

    CandyColor candyType = CandyColor::Blue;
    int amount = 0;

    bool IsComplete(const GameState& state) const override;
    float GetProgression(const GameState& state) const override;
    std::string ToString() const override;
    std::shared_ptr<Goal> Clone() const override;
};

class CollectElementGoal final : public Goal {
public:
    CollectElementGoal() = default;
    CollectElementGoal(ElementType elementType, int amount) : elementType(elementType), amount(amount) {}

    ElementType elementType = ElementType::None;
    int amount = 0;

    bool IsComplete(const GameState& state) const override;
    float GetProgression(const GameState& state) const override;
    std::string ToString() const override;
    std::shared_ptr<Goal> Clone() const override;
};

class CollectSpecialBlockGoal final : public Goal {
public:
    CollectSpecialBlockGoal() = default;
    CollectSpecialBlockGoal(SpecialBlockType specialBlockType, int amount)
        : specialBlockType(specialBlockType), amount(amount) {}

    SpecialBlockType specialBlockType = SpecialBlockType::Marshmallow;
    int amount = 0;

    bool IsComplete(const GameState& state) const override;
    float GetProgression(const GameState& state) const override;
    std::string ToString() const override;
    std::shared_ptr<Goal> Clone() const override;
};

class CollectCollectableGoal final : public Goal {
public:
    CollectCollectableGoal() = default;
    CollectCollectableGoal(CollectableType collectableType, int amount)
        : collectableType(collectableType), amount(amount) {}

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
    DestroyAllChocolateGoal() = default;

    bool completed = false;

    bool IsComplete(const GameState& state) const override;
    float GetProgression(const GameState& state) const override;
    std::string ToString() const override;
    std::shared_ptr<Goal> Clone() const override;
};

// The amount a collect goal asks for, and what the level state has counted towards it; both 0
// for the score and chocolate goals.
int GoalTargetAmount(const Goal& goal);
int GoalCountedAmount(const Goal& goal, const GameState& state);

}  // namespace Gemwick::Game::Common
