#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "playtest/LevelRunner.h"

namespace Gemwick::Playtest {

// What many attempts at one level came to. Every figure is kept as a count or a whole-number sum,
// so that the figures of disjoint slices of a run add up to exactly those of the whole run.
struct LevelFigures {
    int level = 0;
    std::string limitType = "Moves";
    int limit = 0;
    // The goals' texts, in the level's order.
    std::vector<std::string> goals;

    int attempts = 0;
    int wins = 0;
    int stuck = 0;
    long long boostersUsed = 0;
    long long moves = 0;
    long long score = 0;
    // Stars of the won attempts only (a lost attempt earns none, whatever its score).
    std::array<int, 4> stars{};
    // Moves (or seconds) left on each win: value -> attempts.
    std::map<int, int> limitLeftOnWin;
    // Game milliseconds used, summed over the attempts.
    long long millisecondsUsed = 0;
    // Per goal, the lost attempts that ended with that goal unmet.
    std::vector<int> unmet;
    // The attempts cut into groups of kGroupSize in seed order (a player's tries): group ->
    // {wins, attempts}.
    std::map<int, std::array<int, 2>> groups;
    static constexpr int kGroupSize = 20;
    // Wall-clock seconds (the machine's, not the game's).
    double playSeconds = 0;
    double wallSeconds = 0;

    // `attempt` is the attempt's number in the run (seed − first seed), which puts it in its
    // group; -1 leaves it out of the groups.
    void Add(const AttemptResult& result, int attempt = -1);
    // Adds the figures of another slice of the same run.
    void Merge(const LevelFigures& other);

    double passRate() const { return attempts ? static_cast<double>(wins) / attempts : 0; }
    double meanMoves() const { return attempts ? static_cast<double>(moves) / attempts : 0; }
    double meanScore() const { return attempts ? static_cast<double>(score) / attempts : 0; }
    double meanBoosters() const { return attempts ? static_cast<double>(boostersUsed) / attempts : 0; }
    double meanSeconds() const { return attempts ? static_cast<double>(millisecondsUsed) / 1000.0 / attempts : 0; }
    double stuckRate() const { return attempts ? static_cast<double>(stuck) / attempts : 0; }
    // When enough wins were played and every one earned the same stars, the level's star
    // thresholds cannot be told apart by play: a warning naming the level; empty otherwise.
    std::string StarsWarning() const;
    static constexpr int kWinsToJudgeStars = 20;
    // The q-quantile (0..1) of the moves or seconds left on a win; 0 without wins.
    int LimitLeftQuantile(double q) const;
    double movesPerSecond() const;
    // The best-5 % pass rate: the pass rate of the best 5 % of the groups of attempts (at least
    // one group), the way playtesting agents are read for a player's best sessions.
    double best5PassRate() const;
};

// Reads the level's limit and goals into `figures` from its file and returns what keeps it from
// being played fairly (LevelFaults; "no such level" for a missing file). Throws
// Core::DataError for a file that does not read as a level.
std::vector<std::string> DescribeLevel(const engine::Resources& resources, int level, LevelFigures& figures);

nlohmann::ordered_json ToJson(const LevelFigures& figures);
// Reads what ToJson wrote; throws std::runtime_error naming the missing or bad field.
LevelFigures FiguresFromJson(const nlohmann::json& json);

// A slice of a run: attempt k is played when k % count == index.
struct Shard {
    int index = 0;
    int count = 1;
};

// The run of one level: `attempts` attempts, attempt k with seed `seed` + k, on `jobs` threads
// each with its own runner and player; the results are the same for any number of threads.
struct RunPlan {
    std::string strategy = "greedy";
    double skill = 1;
    std::uint64_t seed = 1;
    int attempts = 100;
    int jobs = 1;
    Shard shard;
};

// Plays the run's attempts (of its shard) and returns their results in attempt order; `advance`
// is called on this thread as attempts finish. With one job the run stops at the first broken
// invariant. Rethrows what a thread threw.
std::vector<AttemptResult> PlayAttempts(const engine::Resources& resources, int level,
                                        const RunnerOptions& runnerOptions, const RunPlan& plan,
                                        const std::function<void()>& advance = {});

// The seeds of the attempts `PlayAttempts` returns, in the same order.
std::vector<std::uint64_t> AttemptSeeds(const RunPlan& plan);

}  // namespace Gemwick::Playtest
