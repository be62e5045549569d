#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "playtest/LevelFigures.h"
#include "playtest/Strategy.h"
#include "engine/Random.h"
#include "fixtures/BoardFixture.h"

namespace Gemwick::Playtest {
namespace {

using Testing::BoardWorld;
using Testing::LevelFromRows;

// Swapping the green of (2, 0) with the red below it makes a run of five; other swaps make
// runs of three.
const std::vector<std::string> kFiveAndThrees = {"RRGRR", "GBRBG", "BGBGB", "GBGBG", "BBGBB"};

// At skill 1 only the best-rated moves are drawn; the lower the skill, the more often another.
TEST(PlaytestSkill, ACarelessPlayerLeavesTheBestMovesMoreOftenThanACarefulOne) {
    BoardWorld w(LevelFromRows(kFiveAndThrees, R"("collectableChance": 0)"));
    std::vector<std::pair<TileDef, TileDef>> best;
    std::vector<int> bestTaken;
    for (const double skill : {1.0, 0.6, 0.3}) {
        const auto strategy = MakeStrategy("greedy", skill);
        engine::Random random(5);
        int taken = 0;
        for (int i = 0; i < 300; ++i) {
            const std::optional<Move> move = strategy->Choose(w.board(), random);
            ASSERT_TRUE(move);
            const std::pair cells{move->from, move->to};
            if (skill == 1.0 && std::find(best.begin(), best.end(), cells) == best.end()) best.push_back(cells);
            taken += std::find(best.begin(), best.end(), cells) != best.end() ? 1 : 0;
        }
        bestTaken.push_back(taken);
    }
    std::vector<Move> legal;
    ComboDetector combos;
    LegalMoves(w.board(), combos, legal);
    EXPECT_LT(best.size(), legal.size()) << "the board offers moves worse than the best";
    EXPECT_EQ(bestTaken[0], 300);
    EXPECT_LT(bestTaken[1], 300);
    EXPECT_LT(bestTaken[2], bestTaken[1]);
}

TEST(PlaytestFigures, StarsAndMovesLeftCountWinsOnlyAndUnmetGoalsCountLosses) {
    LevelFigures figures;
    figures.goals = {"a", "b"};
    figures.unmet = {0, 0};
    auto attempt = [](bool won, int stars, int left, std::uint32_t unmet) {
        AttemptResult result;
        result.won = won;
        result.stars = stars;
        result.limitLeft = left;
        result.unmetGoals = unmet;
        return result;
    };
    figures.Add(attempt(true, 2, 5, 0));
    figures.Add(attempt(true, 3, 3, 0));
    figures.Add(attempt(true, 3, 1, 0));
    // A lost attempt with a three-star score earns no stars.
    figures.Add(attempt(false, 3, 0, 0b10));
    EXPECT_EQ(figures.stars, (std::array<int, 4>{0, 0, 1, 2}));
    EXPECT_EQ(figures.LimitLeftQuantile(0.5), 3);
    EXPECT_EQ(figures.LimitLeftQuantile(0.1), 1);
    EXPECT_EQ(figures.LimitLeftQuantile(0.9), 5);
    EXPECT_EQ(figures.unmet, (std::vector<int>{0, 1}));
    EXPECT_DOUBLE_EQ(figures.passRate(), 0.75);
}

// Wins that all earn the same stars say the thresholds cannot be told apart; one win of
// another count, or too few wins to judge, say nothing.
TEST(PlaytestFigures, StarsThatEveryWinSharesAreWarnedOf) {
    LevelFigures figures;
    figures.level = 6;
    AttemptResult win;
    win.won = true;
    win.stars = 1;
    for (int i = 1; i < LevelFigures::kWinsToJudgeStars; ++i) figures.Add(win);
    EXPECT_EQ(figures.StarsWarning(), "");
    figures.Add(win);
    EXPECT_EQ(figures.StarsWarning(), "level 6: every one of its 20 wins earned 1 star: its star thresholds cannot be "
                                      "told apart by play");
    win.stars = 2;
    figures.Add(win);
    EXPECT_EQ(figures.StarsWarning(), "");
}

// The best-5 % pass rate reads the best of the groups of twenty tries in seed order.
TEST(PlaytestFigures, TheBest5PercentPassRateIsThatOfTheBestGroups) {
    LevelFigures figures;
    AttemptResult won;
    won.won = true;
    const AttemptResult lost;
    // Group 0 wins 5 of 20, group 1 wins 15 of 20, group 2 wins 2 of 5.
    for (int k = 0; k < 45; ++k) {
        const bool win = k < 20 ? k < 5 : k < 40 ? k < 35 : k < 42;
        figures.Add(win ? won : lost, k);
    }
    EXPECT_DOUBLE_EQ(figures.passRate(), 22.0 / 45);
    EXPECT_DOUBLE_EQ(figures.best5PassRate(), 0.75);
}

// Attempt k keeps its seed in whichever slice plays it, so the slices add up to the whole run,
// also through their JSON.
TEST(PlaytestFigures, FourShardsAddUpToTheWholeRun) {
    const engine::Resources resources;
    const RunnerOptions runner{.tapBoosters = true};
    // Enough attempts for two groups of a player's tries, so the best-5 % figure merges too.
    RunPlan plan{.strategy = "goal", .skill = 0.6, .seed = 11, .attempts = 30, .jobs = 1, .shard = {}};
    auto play = [&](const RunPlan& s) {
        LevelFigures figures;
        DescribeLevel(resources, 3, figures);
        const std::vector<std::uint64_t> seeds = AttemptSeeds(s);
        const std::vector<AttemptResult> results = PlayAttempts(resources, 3, runner, s);
        for (std::size_t i = 0; i < results.size(); ++i) figures.Add(results[i], static_cast<int>(seeds[i] - s.seed));
        return figures;
    };
    LevelFigures whole = play(plan);
    LevelFigures merged;
    for (int k = 0; k < 4; ++k) {
        plan.shard = {k, 4};
        plan.jobs = k % 2 + 1;
        const LevelFigures slice = FiguresFromJson(ToJson(play(plan)));
        if (k == 0) {
            merged = slice;
        } else {
            merged.Merge(slice);
        }
    }
    auto json = [](const LevelFigures& f) {
        auto out = ToJson(f);
        out.erase("timing");
        return out.dump();
    };
    EXPECT_EQ(merged.attempts, 30);
    EXPECT_EQ(merged.groups.size(), 2u);
    EXPECT_EQ(json(merged), json(whole));
}

}  // namespace
}  // namespace Gemwick::Playtest
