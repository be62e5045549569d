/*
 * Searches for the move or time limit and the blocker counts that bring a recipe's level to its
 * pass rate band, then measures the level chosen and packs its text and figures. Tuner turns one
 * number, the step, into a count for each placement, builds the level, plays it and remembers the
 * pass rate of each step and limit tried. Tune walks the step up or down and lets SearchLimit find
 * the best limit at each. The final level is then played again at three skills. The scores of its
 * careful wins set the stars, so the level's text is written only after that.
 */
#include "apps/gemwick-levelgen/recipe/Tuning.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "playtest/LevelFigures.h"
#include "records/LevelText.h"

namespace Gemwick::LevelGen {

namespace {

using Game::Common::Level;
using Playtest::AttemptResult;
using Playtest::LevelFigures;

// The careful player must stay last and exactly 1.0: Tune reads its pass rate with skills.back()
// and gathers winning scores where skill == 1.0.
constexpr double kSkills[] = {0.3, 0.6, 1.0};

// One measured pair of step and limit, with the share of attempts won there.
struct Try {
    int step = 0;
    int limit = 0;
    double passRate = 0;
};

class Tuner {
public:
    Tuner(const Recipe& recipe, std::uint64_t seed, const engine::Resources& resources, const TuneOptions& options)
        : recipe_(recipe), seed_(seed), resources_(resources), options_(options) {
        // The widest range sets the number of steps, so one step moves its count by exactly one; a
        // recipe without ranges has zero steps.
        for (const Placement& p : recipe.placements) steps_ = std::max(steps_, p.count.most - p.count.least);
    }

    int steps() const { return steps_; }

    // Spreads each range evenly over the steps. With ranges 0 to 4 and 0 to 2 there are four
    // steps: step 1 gives 1 and 1, step 2 gives 2 and 1, step 3 gives 3 and 2. Without ranges the
    // division by zero steps is skipped and each count is its least.
    std::vector<int> Counts(int step) const {
        std::vector<int> counts;
        for (const Placement& p : recipe_.placements) {
            const int span = p.count.most - p.count.least;
            counts.push_back(p.count.least + (steps_ == 0 ? 0 : static_cast<int>(std::lround(1.0 * step * span / steps_))));
        }
        return counts;
    }

    Level Make(int step, int limit) const { return BuildLevel(recipe_, seed_, limit, Counts(step)); }

    // The attempts of one level, played by `goal` at `skill`.
    std::vector<AttemptResult> Play(const Level& level, double skill, int attempts) const {
        // The level is added to a local copy, because resources_ is a const reference shared by
        // every try.
        engine::Resources resources = resources_;
        resources.Add("Levels/" + std::to_string(level.id), Game::Common::LevelFileText(level));
        const Playtest::RunnerOptions runner{.tapBoosters = recipe_.tapBoosters};
        const Playtest::RunPlan plan{.strategy = "goal", .skill = skill, .seed = options_.playSeed,
                                     .attempts = attempts, .jobs = options_.jobs, .shard = {}};
        return Playtest::PlayAttempts(resources, level.id, runner, plan);
    }

    // Plays a pair of step and limit once and answers later calls from tried_. SearchLimit and
    // Tune ask for the same pairs again, so without the cache they would replay, log and record
    // them twice.
    double PassRate(int step, int limit) {
        const auto key = std::pair{step, limit};
        if (const auto found = tried_.find(key); found != tried_.end()) return found->second;
        const std::vector<AttemptResult> results = Play(Make(step, limit), 1.0, options_.attempts);
        const auto wins = std::count_if(results.begin(), results.end(), [](const AttemptResult& r) { return r.won; });
        // No attempts count as a rate of 0 instead of dividing by zero.
        const double rate = results.empty() ? 0 : static_cast<double>(wins) / static_cast<double>(results.size());
        tried_[key] = rate;
        order_.push_back({step, limit, rate});
        if (options_.log) {
            options_.log(fmt::format("counts {}, limit {}: {:.1f}% passed", fmt::join(Counts(step), "/"), limit, 100 * rate));
        }
        return rate;
    }

    // The limit of the range whose pass rate lies nearest the band's middle without leaving the
    // band when one does: the least limit passing the middle, or one less when that stays in.
    int SearchLimit(int step) {
        const double low = recipe_.band[0];
        const double high = recipe_.band[1];
        const double middle = (low + high) / 2;
        int least = recipe_.limit.least;
        int most = recipe_.limit.most;
        // The search takes the pass rate to rise with the limit, so when the largest limit stays
        // under the middle, no other can do better.
        if (PassRate(step, most) < middle) return most;
        // most is at each turn a limit already measured at or above the middle, and least moves
        // only past limits below it. The two meet at the smallest limit that reaches the middle.
        while (least < most) {
            const int mid = least + (most - least) / 2;
            if (PassRate(step, mid) >= middle) most = mid;
            else least = mid + 1;
        }
        // With a band of 0.4 to 0.6, if limit 17 passes 0.65 and 16 passes 0.45, the search stops
        // at 17 and this line steps back to 16.
        if (PassRate(step, least) > high && least > recipe_.limit.least && PassRate(step, least - 1) >= low) --least;
        return least;
    }

    const std::vector<Try>& order() const { return order_; }

private:
    // The recipe, resources and options are held by reference and must outlive the tuner.
    const Recipe& recipe_;
    std::uint64_t seed_;
    const engine::Resources& resources_;
    const TuneOptions& options_;
    int steps_ = 0;
    std::map<std::pair<int, int>, double> tried_;
    // Keeps the tries in the order played, which the sorted map loses.
    std::vector<Try> order_;
};

// Takes a copy because it sorts. The position is cut down to a whole index: for ten values and q
// 0.85, 7.65 becomes 7, the eighth smallest.
int Quantile(std::vector<int> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(std::clamp(q * static_cast<double>(values.size() - 1), 0.0,
                                                        static_cast<double>(values.size() - 1)));
    return values[at];
}

// Nearest multiple for values from zero up, halves going up: with step 500, 1249 gives 1000 and
// 1250 gives 1500.
int RoundTo(int value, int step) { return (value + step / 2) / step * step; }

}  // namespace

Tuned Tune(const Recipe& recipe, std::uint64_t seed, const engine::Resources& resources, const TuneOptions& options) {
    Tuner tuner(recipe, seed, resources, options);
    // Every count of the ranges must fit, whichever the search comes to.
    tuner.Make(tuner.steps(), recipe.limit.least);
    int step = tuner.steps() / 2;
    int limit = recipe.limit.least;
    if (recipe.limit.tuned() || tuner.steps() > 0) {
        // Stops the walk from swinging between neighbours: if step 2 is too hard and step 1 too
        // easy, the walk back to 2 ends the loop and step 1 is kept.
        std::map<int, int> visited;
        for (;;) {
            limit = tuner.SearchLimit(step);
            visited[step] = limit;
            // SearchLimit has already measured the limit it returns, so this comes from the cache.
            const double rate = tuner.PassRate(step, limit);
            int next = step;
            if (rate < recipe.band[0] && step > 0) next = step - 1;       // too hard: fewer blockers
            if (rate > recipe.band[1] && step < tuner.steps()) next = step + 1;  // too easy: more
            if (next == step || visited.count(next) != 0) break;
            step = next;
        }
    }

    Level level = tuner.Make(step, limit);
    nlohmann::ordered_json skills = nlohmann::ordered_json::array();
    std::vector<int> wonScores;
    for (const double skill : kSkills) {
        LevelFigures figures;
        figures.level = level.id;
        figures.limitType = level.limitType == Game::Common::LimitType::Time ? "Time" : "Moves";
        figures.limit = level.limit;
        for (const auto& goal : level.goals) figures.goals.push_back(goal->ToString());
        figures.unmet.assign(figures.goals.size(), 0);
        int attempt = 0;
        for (const AttemptResult& result : tuner.Play(level, skill, options.finalAttempts)) {
            figures.Add(result, attempt++);
            if (skill == 1.0 && result.won) wonScores.push_back(result.score);
        }
        nlohmann::ordered_json json = Playtest::ToJson(figures);
        json.erase("timing");
        skills.push_back({{"skill", skill}, {"figures", json}});
    }
    if (!recipe.stars && !wonScores.empty()) {
        // One star for every win measured, two for the better half, three for the best sixth.
        int scoreGoal = 0;
        for (const auto& goal : level.goals) {
            if (const auto* score = Game::Common::As<Game::Common::ReachScoreGoal>(goal.get())) scoreGoal = score->score;
        }
        // If the lowest win is 2740, the median 4100 and the 0.85 quantile 4200, without a score
        // goal, the stars fall at 2500, 4000 and 4500. The last would round to 4000 too, but each
        // threshold stays at least 500 above the one before.
        level.score1 = std::max({*std::min_element(wonScores.begin(), wonScores.end()) / 500 * 500, scoreGoal, 500});
        level.score2 = std::max(RoundTo(Quantile(wonScores, 0.5), 500), level.score1 + 500);
        level.score3 = std::max(RoundTo(Quantile(wonScores, 0.85), 500), level.score2 + 500);
    }

    nlohmann::ordered_json search = nlohmann::ordered_json::array();
    for (const Try& t : tuner.order()) {
        search.push_back({{"counts", tuner.Counts(t.step)}, {"limit", t.limit}, {"passRate", t.passRate}});
    }
    // inBand is judged on the final attempts, not on the search's, so it may differ from the last
    // try's verdict.
    const double careful = skills.back()["figures"]["passRate"].get<double>();
    Tuned tuned;
    tuned.text = Game::Common::LevelFileText(level);
    tuned.figures = {{"level", level.id},
                     {"seed", seed},
                     {"band", recipe.band},
                     {"tapBoosters", recipe.tapBoosters},
                     {"limitType", level.limitType == Game::Common::LimitType::Time ? "Time" : "Moves"},
                     {"limit", level.limit},
                     {"counts", tuner.Counts(step)},
                     {"inBand", careful >= recipe.band[0] && careful <= recipe.band[1]},
                     {"search", {{"attempts", options.attempts}, {"playSeed", options.playSeed}, {"tries", search}}},
                     {"attempts", options.finalAttempts},
                     {"skills", skills}};
    return tuned;
}

}  // namespace Gemwick::LevelGen
