/*
 * Plays a level many times and gathers the results into figures that can be added up, written as
 * JSON and read back. DescribeLevel fills in the level's limits and goals and sizes the goal
 * counters, PlayAttempts yields one result per seed, and Add counts these in. Sums and counts are
 * stored rather than averages, so that figures from separate runs can be merged, and rates are
 * worked out from them when asked for.
 */
#include "playtest/LevelFigures.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "board/LevelFiles.h"
#include "records/LevelCheck.h"

namespace Gemwick::Playtest {

// Expects `unmet` to have been sized to the level's goals, as DescribeLevel does; while it is
// empty, no unmet goals are counted.
void LevelFigures::Add(const AttemptResult& result, int attempt) {
    ++attempts;
    // A negative number keeps the attempt out of the groups but not out of the totals. Otherwise
    // attempts 0 to kGroupSize - 1 share group 0, the next ones group 1, and so on.
    if (attempt >= 0) {
        std::array<int, 2>& group = groups[attempt / kGroupSize];
        group[0] += result.won ? 1 : 0;
        ++group[1];
    }
    stuck += result.stuck ? 1 : 0;
    boostersUsed += result.boostersUsed;
    moves += result.movesUsed;
    score += result.score;
    // Each attempt is rounded to whole milliseconds before it is added, so the sum does not depend
    // on the order of adding: 1.2346 seconds adds 1235.
    millisecondsUsed += std::llround(result.secondsUsed * 1000);
    playSeconds += result.playSeconds;
    if (result.won) {
        ++wins;
        ++stars[static_cast<std::size_t>(std::clamp(result.stars, 0, 3))];
        ++limitLeftOnWin[result.limitLeft];
    } else {
        for (std::size_t i = 0; i < unmet.size() && i < 32; ++i) {
            // Bit i stands for goal i, so a value of 5 counts goals 0 and 2. The loop stops at 32
            // because the shift has no more bits to offer.
            if ((result.unmetGoals & (1u << i)) != 0) ++unmet[i];
        }
    }
}

// Adds counts only. The level number, limit and goal texts stay those of this object, so both
// sides should describe the same level.
void LevelFigures::Merge(const LevelFigures& other) {
    attempts += other.attempts;
    wins += other.wins;
    stuck += other.stuck;
    boostersUsed += other.boostersUsed;
    moves += other.moves;
    score += other.score;
    for (std::size_t i = 0; i < stars.size(); ++i) stars[i] += other.stars[i];
    for (const auto& [left, count] : other.limitLeftOnWin) limitLeftOnWin[left] += count;
    millisecondsUsed += other.millisecondsUsed;
    if (unmet.size() < other.unmet.size()) unmet.resize(other.unmet.size());
    for (std::size_t i = 0; i < other.unmet.size(); ++i) unmet[i] += other.unmet[i];
    for (const auto& [index, group] : other.groups) {
        // Groups are joined by index, so a group whose attempts were split over several runs
        // becomes whole again.
        groups[index][0] += group[0];
        groups[index][1] += group[1];
    }
    playSeconds += other.playSeconds;
    wallSeconds += other.wallSeconds;
}

// Walks the counts in rising order of the limit left. With wins {0: 2, 3: 5, 8: 3} and q = 0.5, 5
// of 10 wins are wanted; 2 are seen at 0 and 7 at 3, so the answer is 3. Without wins it is 0.
int LevelFigures::LimitLeftQuantile(double q) const {
    int total = 0;
    for (const auto& entry : limitLeftOnWin) total += entry.second;
    if (total == 0) return 0;
    // The smallest value with at least q of the wins at or below it.
    const int wanted = std::max(1, static_cast<int>(std::ceil(q * total)));
    int seen = 0;
    for (const auto& [left, count] : limitLeftOnWin) {
        seen += count;
        if (seen >= wanted) return left;
    }
    // Reached only when more wins are wanted than there are, as with q above 1.
    return limitLeftOnWin.rbegin()->first;
}

double LevelFigures::best5PassRate() const {
    if (groups.empty()) return passRate();
    std::vector<std::array<int, 2>> ranked;
    for (const auto& entry : groups) ranked.push_back(entry.second);
    // Best first; a fuller group wins a tie, then the earlier one (the sort is stable).
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        // Compares wins / tries by cross-multiplying, which avoids rounding: for 3 of 10 against 2
        // of 5, 15 is less than 20, so the second is better. The wider type keeps the products
        // from overflowing.
        return static_cast<long long>(a[0]) * b[1] > static_cast<long long>(b[0]) * a[1] ||
               (static_cast<long long>(a[0]) * b[1] == static_cast<long long>(b[0]) * a[1] && a[1] > b[1]);
    });
    // Five percent of the groups, rounded up and at least one: 20 groups give 199 / 100 = 1, and
    // 21 give 204 / 100 = 2.
    const std::size_t best = std::max<std::size_t>(1, (ranked.size() * 5 + 99) / 100);
    int wins = 0;
    int tried = 0;
    for (std::size_t i = 0; i < best; ++i) {
        wins += ranked[i][0];
        tried += ranked[i][1];
    }
    // The chosen groups are pooled, so a fuller group weighs more than it would in a mean of their
    // rates.
    return tried ? static_cast<double>(wins) / tried : 0;
}

double LevelFigures::movesPerSecond() const {
    // Wall time comes first where it is set, since the play times of attempts run side by side add
    // up to more than the time that passed.
    const double seconds = wallSeconds > 0 ? wallSeconds : playSeconds;
    return seconds > 0 ? static_cast<double>(moves) / seconds : 0;
}

// Call it before the first Add, as it sets the unmet counters back to zero. For a level that
// cannot be loaded it sets only the number and returns a single fault.
std::vector<std::string> DescribeLevel(const engine::Resources& resources, int level, LevelFigures& figures) {
    const Game::Common::LevelFiles files(resources);
    const std::optional<Game::Common::Level> read = files.LoadLevel("Levels/" + std::to_string(level));
    figures.level = level;
    if (!read) return {"no such level"};
    figures.limitType = read->limitType == Game::Common::LimitType::Time ? "Time" : "Moves";
    figures.limit = read->limit;
    figures.goals.clear();
    for (const auto& goal : read->goals) figures.goals.push_back(goal ? goal->ToString() : "");
    figures.unmet.assign(figures.goals.size(), 0);
    return Game::Common::LevelFaults(*read);
}

std::string LevelFigures::StarsWarning() const {
    if (wins < kWinsToJudgeStars) return {};
    for (std::size_t n = 0; n < stars.size(); ++n) {
        // Each win adds to exactly one star count, so a count equal to the wins means all the
        // others are zero.
        if (stars[n] == wins) {
            return "level " + std::to_string(level) + ": every one of its " + std::to_string(wins) + " wins earned " +
                   std::to_string(n) + (n == 1 ? " star" : " stars") +
                   ": its star thresholds cannot be told apart by play";
        }
    }
    return {};
}

// Writes derived rates beside the raw sums. FiguresFromJson ignores the rates and takes the counts
// and sums, so a new raw field has to be added in both functions.
nlohmann::ordered_json ToJson(const LevelFigures& s) {
    nlohmann::ordered_json left = nlohmann::ordered_json::object();
    for (const auto& [value, count] : s.limitLeftOnWin) left[std::to_string(value)] = count;
    nlohmann::ordered_json goals = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < s.goals.size(); ++i) {
        goals.push_back({{"goal", s.goals[i]}, {"unmetOnLoss", i < s.unmet.size() ? s.unmet[i] : 0}});
    }
    nlohmann::ordered_json groups = nlohmann::ordered_json::object();
    for (const auto& [index, group] : s.groups) groups[std::to_string(index)] = group;
    return {{"level", s.level},
            {"limitType", s.limitType},
            {"limit", s.limit},
            {"attempts", s.attempts},
            {"wins", s.wins},
            {"passRate", s.passRate()},
            {"best5PassRate", s.best5PassRate()},
            {"meanMoves", s.meanMoves()},
            {"meanScore", s.meanScore()},
            {"meanSeconds", s.meanSeconds()},
            {"stars", s.stars},
            {"stuck", s.stuck},
            {"boostersUsed", s.boostersUsed},
            {"meanBoostersUsed", s.meanBoosters()},
            {"limitLeftOnWin",
             {{"median", s.LimitLeftQuantile(0.5)},
              {"p10", s.LimitLeftQuantile(0.1)},
              {"p90", s.LimitLeftQuantile(0.9)},
              {"counts", left}}},
            {"goals", goals},
            {"sums", {{"moves", s.moves}, {"score", s.score}, {"milliseconds", s.millisecondsUsed}}},
            {"groups", groups},
            // Timing is the machine's, not the game's: it alone differs between runs.
            {"timing", {{"movesPerSecond", s.movesPerSecond()}, {"playSeconds", s.playSeconds}}}};
}

// Wall time is not restored, so the speed of figures read back rests on their play time until it
// is set again.
LevelFigures FiguresFromJson(const nlohmann::json& json) {
    LevelFigures s;
    std::string field;
    try {
        // Notes the name before looking it up, so that a missing or mistyped value is reported
        // under its own field. The nested parts below set it by hand for the same reason.
        auto get = [&](const char* name) -> const nlohmann::json& {
            field = name;
            return json.at(name);
        };
        s.level = get("level").get<int>();
        s.limitType = get("limitType").get<std::string>();
        s.limit = get("limit").get<int>();
        s.attempts = get("attempts").get<int>();
        s.wins = get("wins").get<int>();
        s.stars = get("stars").get<std::array<int, 4>>();
        s.stuck = get("stuck").get<int>();
        s.boostersUsed = get("boostersUsed").get<long long>();
        field = "limitLeftOnWin.counts";
        for (const auto& [value, count] : json.at("limitLeftOnWin").at("counts").items()) {
            s.limitLeftOnWin[std::stoi(value)] = count.get<int>();
        }
        field = "goals";
        for (const auto& goal : json.at("goals")) {
            s.goals.push_back(goal.at("goal").get<std::string>());
            s.unmet.push_back(goal.at("unmetOnLoss").get<int>());
        }
        field = "sums";
        s.moves = json.at("sums").at("moves").get<long long>();
        s.score = json.at("sums").at("score").get<long long>();
        s.millisecondsUsed = json.at("sums").at("milliseconds").get<long long>();
        field = "groups";
        for (const auto& [index, group] : json.at("groups").items()) {
            s.groups[std::stoi(index)] = group.get<std::array<int, 2>>();
        }
        field = "timing";
        s.playSeconds = json.at("timing").at("playSeconds").get<double>();
    } catch (const std::exception& error) {
        throw std::runtime_error(field + ": " + error.what());
    }
    return s;
}

// Deals the attempts out to the shards in turn: with 10 attempts, shard 1 of 3 gets 1, 4 and 7,
// added to the base seed. Together, shards 0 to count - 1 cover each attempt once. The count must
// be above zero, or the loop would not move on.
std::vector<std::uint64_t> AttemptSeeds(const RunPlan& plan) {
    std::vector<std::uint64_t> seeds;
    for (int k = plan.shard.index; k < plan.attempts; k += plan.shard.count) {
        seeds.push_back(plan.seed + static_cast<std::uint64_t>(k));
    }
    return seeds;
}

// Results stand in the order of the seeds, whatever thread played them. Run singly, the list may
// be shorter than the seeds and then ends with the attempt that broke an invariant; the threaded
// path returns one result per seed.
std::vector<AttemptResult> PlayAttempts(const engine::Resources& resources, int level,
                                        const RunnerOptions& runnerOptions, const RunPlan& plan,
                                        const std::function<void()>& advance) {
    const std::vector<std::uint64_t> seeds = AttemptSeeds(plan);
    const int count = static_cast<int>(seeds.size());
    std::vector<AttemptResult> results(seeds.size());
    if (plan.jobs <= 1) {
        LevelRunner runner(resources, level, runnerOptions);
        const std::unique_ptr<Strategy> strategy = MakeStrategy(plan.strategy, plan.skill);
        for (int i = 0; i < count; ++i) {
            AttemptResult& result = results[static_cast<std::size_t>(i)];
            result = runner.Play(seeds[static_cast<std::size_t>(i)], *strategy);
            if (advance) advance();
            // The first broken invariant ends the run: the attempts after it need not be played.
            if (!result.violation.empty()) {
                results.resize(static_cast<std::size_t>(i) + 1);
                break;
            }
        }
        return results;
    }
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    std::mutex failureLock;
    std::exception_ptr failure;
    auto work = [&] {
        try {
            // Every thread builds its own runner and strategy, so only the resources, the options
            // and the counters above are shared.
            LevelRunner runner(resources, level, runnerOptions);
            const std::unique_ptr<Strategy> strategy = MakeStrategy(plan.strategy, plan.skill);
            // Taking a number and raising the counter is one atomic step, so no two threads get
            // the same index. Each writes its own element of a vector that is never resized here,
            // which needs no lock.
            for (int i = next++; i < count && !stop; i = next++) {
                results[static_cast<std::size_t>(i)] = runner.Play(seeds[static_cast<std::size_t>(i)], *strategy);
                ++done;
            }
        } catch (...) {
            const std::lock_guard lock(failureLock);
            // An exception must not leave a thread's function, as that would end the program. The
            // first one is kept, and the others stop before their next attempt.
            if (!failure) failure = std::current_exception();
            stop = true;
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(plan.jobs));
    for (int i = 0; i < plan.jobs; ++i) threads.emplace_back(work);
    int shown = 0;
    while (done < count && !stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Progress is reported from the calling thread alone, so `advance` needs no locking of its
        // own.
        for (const int now = done; shown < now; ++shown) {
            if (advance) advance();
        }
    }
    // All threads are joined before the failure is rethrown, since they use variables of this
    // function.
    for (std::thread& thread : threads) thread.join();
    if (failure) std::rethrow_exception(failure);
    return results;
}

}  // namespace Gemwick::Playtest
