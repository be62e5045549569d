/*
 * Exercises the counters of GameState and the goals that read them, using hand-picked numbers and
 * no board. A test first fills a state, through the Add methods or by writing its fields, and then
 * asks a goal or the state for a result. Goals receive the state as an argument and hold only
 * their target, except the chocolate goal, which answers from a flag of its own. Times are passed
 * in as microseconds, so no test depends on a clock.
 */
#include "records/GameState.h"

#include "records/Level.h"

#include <gtest/gtest.h>

#include <chrono>

namespace Gemwick::Game::Common {
namespace {

using std::chrono::microseconds;

// The counters are moved off zero first, so one that Reset skipped would keep its old value and
// fail below.
TEST(GameState, ResetClearsEveryCounterAndTakesTheGoals) {
    GameState state;
    state.score = 900;
    state.AddCandy(CandyColor::Red);
    state.AddElement(ElementType::Syrup2);
    state.AddSpecialBlock(SpecialBlockType::Chocolate);
    state.AddCollectable(CollectableType::Watermelon);
    state.destroyedAllChocolates = true;
    state.stepsTaken = 12;

    const std::vector<std::shared_ptr<Goal>> goals{std::make_shared<ReachScoreGoal>(100)};
    state.Reset(goals, microseconds{5'000'000});

    EXPECT_EQ(state.score, 0);
    // Comparing with a fresh map covers every colour at once, not just the Red that was counted
    // above. The next three lines do the same for their enums.
    EXPECT_EQ(state.collectedCandies, (engine::EnumMap<CandyColor, int>{}));
    EXPECT_EQ(state.collectedElements, (engine::EnumMap<ElementType, int>{}));
    EXPECT_EQ(state.collectedSpecialBlocks, (engine::EnumMap<SpecialBlockType, int>{}));
    EXPECT_EQ(state.collectedCollectables, (engine::EnumMap<CollectableType, int>{}));
    EXPECT_FALSE(state.destroyedAllChocolates);
    EXPECT_EQ(state.stepsTaken, 0);
    EXPECT_EQ(state.timeStamp_levelStart, microseconds{5'000'000});
    // Vectors of shared_ptr compare by address, so this holds only if the state keeps the very
    // goal objects passed in, not clones of them.
    EXPECT_EQ(state.goals, goals);
}

// Two Yellow calls must give 2 while Blue stays 0, which shows that a call adds one and touches
// only its own key.
TEST(GameState, AddsCountInTheirOwnMaps) {
    GameState state;
    state.AddCandy(CandyColor::Yellow);
    state.AddCandy(CandyColor::Yellow);
    state.AddElement(ElementType::Ice);
    state.AddSpecialBlock(SpecialBlockType::Unbreakable);
    state.AddCollectable(CollectableType::Cherry);
    EXPECT_EQ(state.collectedCandies[CandyColor::Yellow], 2);
    EXPECT_EQ(state.collectedCandies[CandyColor::Blue], 0);
    EXPECT_EQ(state.collectedElements[ElementType::Ice], 1);
    EXPECT_EQ(state.collectedSpecialBlocks[SpecialBlockType::Unbreakable], 1);
    EXPECT_EQ(state.collectedCollectables[CollectableType::Cherry], 1);
}

// Progression is collected divided by wanted, capped at 1. A score of 1200 against 1000 would be
// 1.2 and comes out as 1.0, while 1200 against 4800 gives 0.25, and 5 Red of 10 give 0.5.
TEST(Goals, ProgressionIsTheCollectedShareClampedToOne) {
    GameState state;
    state.score = 1200;
    for (int i = 0; i < 5; ++i) {
        state.AddCandy(CandyColor::Red);
    }
    state.AddElement(ElementType::Honey);
    state.AddSpecialBlock(SpecialBlockType::Marshmallow);
    state.AddSpecialBlock(SpecialBlockType::Marshmallow);
    state.AddCollectable(CollectableType::Watermelon);

    struct Case {
        std::shared_ptr<Goal> goal;
        bool complete;
        float progression;
    };
    const Case cases[] = {
        {std::make_shared<ReachScoreGoal>(1000), true, 1.0f},
        {std::make_shared<ReachScoreGoal>(4800), false, 0.25f},
        {std::make_shared<CollectCandyGoal>(CandyColor::Red, 10), false, 0.5f},
        {std::make_shared<CollectCandyGoal>(CandyColor::Red, 5), true, 1.0f},
        {std::make_shared<CollectCandyGoal>(CandyColor::Blue, 10), false, 0.0f},
        {std::make_shared<CollectElementGoal>(ElementType::Honey, 4), false, 0.25f},
        {std::make_shared<CollectSpecialBlockGoal>(SpecialBlockType::Marshmallow, 2), true, 1.0f},
        {std::make_shared<CollectCollectableGoal>(CollectableType::Watermelon, 2), false, 0.5f},
        {std::make_shared<CollectCollectableGoal>(CollectableType::Cherry, 2), false, 0.0f},
        // A goal that asks for nothing is met rather than a division by zero.
        {std::make_shared<CollectCandyGoal>(CandyColor::Green, 0), true, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.goal->IsComplete(state), c.complete) << c.goal->ToString();
        EXPECT_FLOAT_EQ(c.goal->GetProgression(state), c.progression) << c.goal->ToString();
    }
}

TEST(Goals, ChocolateGoalFollowsItsOwnFlag) {
    GameState state;
    // The state's flag is raised on purpose to show that the goal ignores it. Only the goal's own
    // completed moves it, and its progression is then 0 or 1 with nothing between.
    state.destroyedAllChocolates = true;
    DestroyAllChocolateGoal goal;
    EXPECT_FALSE(goal.IsComplete(state)) << "the goal display sets the flag, not the state";
    EXPECT_EQ(goal.GetProgression(state), 0.0f);
    goal.completed = true;
    EXPECT_TRUE(goal.IsComplete(state));
    EXPECT_EQ(goal.GetProgression(state), 1.0f);
}

TEST(Goals, CloneDoesNotShareTheFlag) {
    auto goal = std::make_shared<DestroyAllChocolateGoal>();
    const auto copy = goal->Clone();
    // The flag is set after the copy was taken, so a clone that shared it would now report itself
    // complete.
    goal->completed = true;
    EXPECT_FALSE(copy->IsComplete(GameState{}));
    EXPECT_EQ(copy->ToString(), "Destroy all chocolate");
}

TEST(GameState, AllGoalsStatusIsTheMeanProgression) {
    GameState state;
    // Reset must come before the score and candies are set, since it puts both back to zero.
    state.Reset({std::make_shared<ReachScoreGoal>(1000), std::make_shared<CollectCandyGoal>(CandyColor::Red, 10)},
                microseconds{0});
    state.score = 1200;
    for (int i = 0; i < 5; ++i) {
        state.AddCandy(CandyColor::Red);
    }
    // The score goal is capped at 1.0 and the candy goal stands at 5 / 10 = 0.5, so the mean is
    // 0.75. Without the cap on each goal it would be (1.2 + 0.5) / 2 = 0.85.
    EXPECT_FLOAT_EQ(state.GetAllGoalsStatus(), 0.75f);

    // With no goals there is nothing to divide by, and the status is 0 rather than NaN.
    state.Reset({}, microseconds{0});
    EXPECT_EQ(state.GetAllGoalsStatus(), 0.0f);
}

TEST(GameState, StarsByTheThreeScores) {
    Level level;
    level.score1 = 1000;
    level.score2 = 2000;
    level.score3 = 3000;
    // Each threshold is inclusive: 999 earns nothing and 1000 the first star. The pairs sit
    // directly on both sides of every limit, and a score far above the third still gives 3.
    const std::pair<int, int> cases[] = {{0, 0},    {999, 0},  {1000, 1}, {1999, 1},
                                         {2000, 2}, {2999, 2}, {3000, 3}, {99999, 3}};
    GameState state;
    for (const auto& [score, stars] : cases) {
        state.score = score;
        EXPECT_EQ(state.GetNumberOfStars(level), stars) << score;
    }
}

TEST(GameState, SecondsPlayedRoundHalvesToEven) {
    GameState state;
    // A start other than zero shows that the result is the time since the start, not the time
    // stamp itself.
    state.Reset({}, microseconds{7'000'000});
    // Exact halves go to the even second: 0.5 s gives 0, 1.5 s gives 2, 2.5 s gives 2 and 3.5 s
    // gives 4. One microsecond past the half, as in 2'500'001, rounds up to 3.
    const std::pair<std::int64_t, int> cases[] = {
        {0, 0},         {499'999, 0},   {500'000, 0},   {500'001, 1},   {1'500'000, 2},
        {2'500'000, 2}, {2'500'001, 3}, {3'499'999, 3}, {3'500'000, 4}, {60'000'000, 60},
    };
    for (const auto& [elapsed, seconds] : cases) {
        EXPECT_EQ(state.GetTotalSecondsPlayed(microseconds{7'000'000 + elapsed}), seconds) << elapsed;
    }
}

}  // namespace
}  // namespace Gemwick::Game::Common
