// The playtest simulator: plays levels by itself with the real board, headless and as fast as
// the clock can jump, and reports how hard each level is.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "apps/common/CommandLine.h"
#include "apps/gemwick-sim/playtest/LevelRunner.h"
#include "apps/gemwick-sim/playtest/Strategy.h"
#include "board/LevelFiles.h"

namespace {

using namespace Gemwick::Playtest;

struct Options {
    std::vector<int> levels;
    bool allLevels = false;
    int attempts = 100;
    std::string strategy = "greedy";
    std::uint64_t seed = 1;
    bool tapBoosters = false;
    bool check = false;
    bool trace = false;
    int boosters = 0;
    std::string jsonPath;
    std::string levelFile;
    int jobs = 1;
};

void PrintUsage(std::FILE* out) {
    std::fputs(
        "usage: gemwick-sim [--level N|all | --level-file FILE] [--attempts N] [--strategy random|greedy|goal]\n"
        "                   [--seed N] [--tap-boosters on|off] [--boosters N] [--check] [--trace] [--json FILE]\n"
        "                   [--jobs N]\n"
        "  Plays each level N times with the real board, headless, and prints per level the pass\n"
        "  rate, the mean moves used, the mean score, the stars, the attempts left with no move the\n"
        "  board takes (stuck), the in-level boosters used and the moves resolved per second.\n"
        "  --version       prints the version and exits\n"
        "  --level all     every level under resources/Levels (default: level 1)\n"
        "  --level-file F  the level in file F instead of a shipped one\n"
        "  --attempts N    attempts per level (default 100)\n"
        "  --strategy S    random: any possible swap; greedy: the swap that clears most tiles;\n"
        "                  goal: the swap that does most for the unfinished goals (default greedy)\n"
        "  --seed N        attempt k plays with seed N + k; the same seed gives the same results\n"
        "  --tap-boosters  the A/B flag that switches the tap specials and square matching on\n"
        "  --boosters N    the player holds N lollipops, bombs, colour bombs and switches and uses\n"
        "                  them on the board: to finish a goal, or when no swap is left (default 0)\n"
        "  --check         check the board's invariants after every settle and the explosions and\n"
        "                  new specials inside each move; a lost attempt must stay lost once the\n"
        "                  board settles; stop at the first fault\n"
        "  --trace         print every move and the board it leaves (use with --attempts 1)\n"
        "  --json FILE     also write the results as JSON\n"
        "  --jobs N        plays the attempts on N threads, each with its own world; the results are\n"
        "                  the same for any N, and moves/s is then per second of the level's run\n",
        out);
}

// Reads the command line; throws OptionError naming a bad option or value.
void ParseOptions(int argc, char** argv, Options& options) {
    using Gemwick::App::OptionError;
    using Gemwick::App::OptionValue;
    using Gemwick::App::WholeNumberOption;
    const engine::Resources resources;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            std::exit(0);
        } else if (arg == "--version") {
            Gemwick::App::PrintVersion("gemwick-sim");
            std::exit(0);
        } else if (arg == "--check") {
            options.check = true;
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--level") {
            const std::string_view text = OptionValue(argc, argv, i);
            if (text == "all") {
                options.allLevels = true;
            } else {
                options.levels.push_back(
                    Gemwick::App::LevelOption(arg, text, Gemwick::App::ShippedLevels(resources.root() / "Levels")));
            }
        } else if (arg == "--attempts") {
            options.attempts = static_cast<int>(WholeNumberOption(arg, OptionValue(argc, argv, i), 1, 100'000'000));
        } else if (arg == "--strategy") {
            const std::string_view text = OptionValue(argc, argv, i);
            if (!MakeStrategy(text)) {
                throw OptionError("--strategy wants random, greedy or goal, found \"" + std::string(text) + "\"");
            }
            options.strategy = text;
        } else if (arg == "--seed") {
            options.seed = static_cast<std::uint64_t>(
                WholeNumberOption(arg, OptionValue(argc, argv, i), 0, std::numeric_limits<long long>::max()));
        } else if (arg == "--boosters") {
            options.boosters = static_cast<int>(WholeNumberOption(arg, OptionValue(argc, argv, i), 0, 1000));
        } else if (arg == "--jobs") {
            options.jobs = static_cast<int>(WholeNumberOption(arg, OptionValue(argc, argv, i), 1, 256));
        } else if (arg == "--level-file") {
            options.levelFile = OptionValue(argc, argv, i);
        } else if (arg == "--tap-boosters") {
            const std::string_view text = OptionValue(argc, argv, i);
            if (text != "on" && text != "off") {
                throw OptionError("--tap-boosters wants on or off, found \"" + std::string(text) + "\"");
            }
            options.tapBoosters = text == "on";
        } else if (arg == "--json") {
            options.jsonPath = OptionValue(argc, argv, i);
        } else {
            throw OptionError("unknown option \"" + std::string(arg) + "\" (see --help)");
        }
    }
    if (options.trace && options.jobs > 1) {
        throw OptionError("--trace prints one attempt's moves in order: leave out --jobs");
    }
    if (!options.levelFile.empty() && (!options.levels.empty() || options.allLevels)) {
        throw OptionError("--level-file plays one level: leave out --level");
    }
    if (options.levels.empty() && !options.allLevels && options.levelFile.empty()) options.levels.push_back(1);
}

struct LevelStats {
    int level = 0;
    int attempts = 0;
    int wins = 0;
    int stuck = 0;
    long long boostersUsed = 0;
    long long moves = 0;
    long long score = 0;
    std::array<int, 4> stars{};
    double playSeconds = 0;
    // With several threads: the level's whole run, building included.
    double wallSeconds = 0;

    void Add(const AttemptResult& result) {
        ++attempts;
        wins += result.won ? 1 : 0;
        stuck += result.stuck ? 1 : 0;
        boostersUsed += result.boostersUsed;
        moves += result.movesUsed;
        score += result.score;
        ++stars[static_cast<std::size_t>(std::clamp(result.stars, 0, 3))];
        playSeconds += result.playSeconds;
    }
    double passRate() const { return attempts ? 100.0 * wins / attempts : 0; }
    double meanMoves() const { return attempts ? static_cast<double>(moves) / attempts : 0; }
    double meanScore() const { return attempts ? static_cast<double>(score) / attempts : 0; }
    double meanBoosters() const { return attempts ? static_cast<double>(boostersUsed) / attempts : 0; }
    double movesPerSecond() const {
        const double seconds = wallSeconds > 0 ? wallSeconds : playSeconds;
        return seconds > 0 ? static_cast<double>(moves) / seconds : 0;
    }
};

// A bar on standard error, for runs long enough to wait for, and only on a terminal.
class Progress {
public:
    explicit Progress(long long total) : total_(total), enabled_(isatty(STDERR_FILENO) != 0) {}
    ~Progress() { Finish(); }

    void Advance(int level) {
        ++done_;
        if (!enabled_) return;
        const auto now = Clock::now();
        if (now - started_ < std::chrono::seconds(1) || now - drawn_ < std::chrono::milliseconds(100)) return;
        drawn_ = now;
        shown_ = true;
        constexpr int kWidth = 30;
        const int filled = static_cast<int>(kWidth * done_ / total_);
        std::fprintf(stderr, "\r[%s%s] %3lld%%  level %d  %lld/%lld", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(kWidth - filled), ' ').c_str(), 100 * done_ / total_, level,
                     done_, total_);
        std::fflush(stderr);
    }
    void Finish() {
        if (shown_) std::fputs("\r\033[K", stderr);
        shown_ = false;
    }

private:
    using Clock = std::chrono::steady_clock;
    long long total_;
    long long done_ = 0;
    bool enabled_;
    bool shown_ = false;
    Clock::time_point started_ = Clock::now();
    Clock::time_point drawn_;
};

void PrintTable(const Options& options, const std::vector<LevelStats>& levels) {
    fmt::print("strategy {}, seed {}, tap boosters {}, boosters {}\n\n", options.strategy, options.seed,
               options.tapBoosters ? "on" : "off", options.boosters);
    fmt::print("{:>5}  {:>8}  {:>9}  {:>10}  {:>10}  {:>17}  {:>5}  {:>8}  {:>10}\n", "level", "attempts", "pass rate",
               "mean moves", "mean score", "stars 0/1/2/3", "stuck", "boosters", "moves/s");
    for (const LevelStats& s : levels) {
        fmt::print("{:>5}  {:>8}  {:>8.1f}%  {:>10.2f}  {:>10.1f}  {:>17}  {:>5}  {:>8.2f}  {:>10.0f}\n", s.level,
                   s.attempts, s.passRate(), s.meanMoves(), s.meanScore(),
                   fmt::format("{}/{}/{}/{}", s.stars[0], s.stars[1], s.stars[2], s.stars[3]), s.stuck,
                   s.meanBoosters(), s.movesPerSecond());
    }
}

bool WriteJson(const Options& options, const std::vector<LevelStats>& levels) {
    nlohmann::ordered_json out = {{"strategy", options.strategy},
                                  {"seed", options.seed},
                                  {"tapBoosters", options.tapBoosters},
                                  {"boosters", options.boosters},
                                  {"levels", nlohmann::ordered_json::array()}};
    for (const LevelStats& s : levels) {
        out["levels"].push_back({{"level", s.level},
                                 {"attempts", s.attempts},
                                 {"wins", s.wins},
                                 {"passRate", s.passRate()},
                                 {"meanMoves", s.meanMoves()},
                                 {"meanScore", s.meanScore()},
                                 {"stars", s.stars},
                                 {"stuck", s.stuck},
                                 {"boostersUsed", s.boostersUsed},
                                 {"meanBoostersUsed", s.meanBoosters()},
                                 // Timing is the machine's, not the game's: it alone differs between runs.
                                 {"timing", {{"movesPerSecond", s.movesPerSecond()}}}});
    }
    std::ofstream file(options.jsonPath);
    file << out.dump(2) << '\n';
    if (!file) {
        std::fprintf(stderr, "gemwick-sim: cannot write \"%s\"\n", options.jsonPath.c_str());
        return false;
    }
    return true;
}

// Plays a level's attempts, on `options.jobs` threads each with its own runner, world and
// player, and returns the results in attempt order; attempt k plays with seed N + k whichever
// thread takes it, so the results are the same for any number of threads. `advance` is called
// on this thread once an attempt is done.
template <class Advance>
std::vector<AttemptResult> PlayAttempts(const engine::Resources& resources, int level, const RunnerOptions& runnerOptions,
                                        const Options& options, Advance advance) {
    std::vector<AttemptResult> results(static_cast<std::size_t>(options.attempts));
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    std::mutex failureLock;
    std::exception_ptr failure;
    auto work = [&] {
        try {
            const LevelRunner runner(resources, level, runnerOptions);
            const std::unique_ptr<Strategy> strategy = MakeStrategy(options.strategy);
            for (int attempt = next++; attempt < options.attempts && !stop; attempt = next++) {
                AttemptResult& result = results[static_cast<std::size_t>(attempt)];
                result = runner.Play(options.seed + static_cast<std::uint64_t>(attempt), *strategy);
                ++done;
            }
        } catch (...) {
            const std::lock_guard lock(failureLock);
            if (!failure) failure = std::current_exception();
            stop = true;
        }
    };
    if (options.jobs == 1) {
        const LevelRunner runner(resources, level, runnerOptions);
        const std::unique_ptr<Strategy> strategy = MakeStrategy(options.strategy);
        for (int attempt = 0; attempt < options.attempts; ++attempt) {
            AttemptResult& result = results[static_cast<std::size_t>(attempt)];
            result = runner.Play(options.seed + static_cast<std::uint64_t>(attempt), *strategy);
            advance();
            // The first broken invariant ends the run: the attempts after it need not be played.
            if (!result.violation.empty()) break;
        }
        return results;
    }
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(options.jobs));
    for (int i = 0; i < options.jobs; ++i) threads.emplace_back(work);
    int shown = 0;
    while (done < options.attempts && !stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (const int now = done; shown < now; ++shown) advance();
    }
    for (std::thread& thread : threads) thread.join();
    if (failure) std::rethrow_exception(failure);
    return results;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        ParseOptions(argc, argv, options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gemwick-sim: %s\n", error.what());
        return 2;
    }
    try {
        engine::Resources resources;
        if (!options.levelFile.empty()) {
            options.levels = {Gemwick::Game::Common::AddLevelFile(resources, options.levelFile)};
        }
        if (options.allLevels) {
            options.levels = Gemwick::App::ShippedLevels(resources.root() / "Levels");
            if (options.levels.empty()) {
                std::fprintf(stderr, "gemwick-sim: no level files under %s\n", (resources.root() / "Levels").c_str());
                return 1;
            }
        }
        const RunnerOptions runnerOptions{.tapBoosters = options.tapBoosters,
                                          .check = options.check,
                                          .boosters = options.boosters,
                                          .trace = options.trace ? stdout : nullptr};

        std::vector<LevelStats> results;
        Progress progress(static_cast<long long>(options.levels.size()) * options.attempts);
        for (const int level : options.levels) {
            LevelStats& stats = results.emplace_back();
            stats.level = level;
            const auto started = std::chrono::steady_clock::now();
            const std::vector<AttemptResult> attempts =
                PlayAttempts(resources, level, runnerOptions, options, [&] { progress.Advance(level); });
            if (options.jobs > 1) {
                stats.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            }
            for (int attempt = 0; attempt < options.attempts; ++attempt) {
                const std::uint64_t seed = options.seed + static_cast<std::uint64_t>(attempt);
                const AttemptResult& result = attempts[static_cast<std::size_t>(attempt)];
                if (!result.violation.empty()) {
                    progress.Finish();
                    const std::string where = options.levelFile.empty() ? fmt::format("--level {}", level)
                                                                        : "--level-file " + options.levelFile;
                    std::fprintf(stderr,
                                 "gemwick-sim: level %d, seed %llu, after move %d: %s\n"
                                 "  replay: gemwick-sim %s --seed %llu --attempts 1 --strategy %s%s%s"
                                 " --check\n",
                                 level, static_cast<unsigned long long>(seed), result.violationMove,
                                 result.violation.c_str(), where.c_str(), static_cast<unsigned long long>(seed),
                                 options.strategy.c_str(), options.tapBoosters ? " --tap-boosters on" : "",
                                 options.boosters > 0 ? fmt::format(" --boosters {}", options.boosters).c_str() : "");
                    return 1;
                }
                stats.Add(result);
            }
        }
        progress.Finish();
        PrintTable(options, results);
        if (!options.jsonPath.empty() && !WriteJson(options, results)) return 1;
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gemwick-sim: %s\n", error.what());
        return 1;
    }
}
