// The playtest simulator: plays levels by itself with the real board, headless and as fast as
// the clock can jump, and reports how hard each level is.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "apps/common/CommandLine.h"
#include "apps/gemwick-sim/Report.h"
#include "playtest/LevelFigures.h"
#include "playtest/LevelRunner.h"
#include "playtest/Strategy.h"
#include "board/LevelFiles.h"
#include "engine/Json.h"

namespace {

using namespace Gemwick::Playtest;
using Gemwick::App::OptionError;

// What ParseOptions hands to main and Merge. The defaults below stand unless an option replaces
// them, and Merge overwrites a copy of the run settings with those stored in the slices.
struct Options {
    // Levels to play, in the order given on the command line; a level named twice is played twice.
    // main replaces the list when allLevels or levelFile is set.
    std::vector<int> levels;
    bool allLevels = false;
    // Attempts, seed, strategy, skill, jobs and shard. In a report run main copies this plan once
    // per skill and changes only the strategy and the skill in the copies.
    RunPlan run;
    bool tapBoosters = true;
    bool check = false;
    bool trace = false;
    int boosters = 0;
    float thinkSeconds = 1.5f;
    std::string jsonPath;
    // An empty path means no page. A path also turns report on in ParseOptions, because
    // WriteReport needs the figures of all three skills.
    std::string htmlPath;
    // Plays each level as the difficulty report does (goal at its three skills), whether or
    // not this run writes the page: the slices of a report run, which `merge --html` joins.
    bool report = false;
    std::filesystem::path recipes;
    // The number for this level is known only once main has added the file to the resources, so it
    // can't go into levels while the options are read.
    std::string levelFile;
    // merge FILES...: no play, the slices' figures added up.
    std::vector<std::string> mergeFiles;
    bool merge = false;
};

// The text repeats defaults and limits set elsewhere, such as 1.5 thinking seconds in Options and
// the skills 0.3, 0.6 and 1 in kReportSkills, so a change there has to be made here by hand too.
void PrintUsage(std::FILE* out) {
    std::fputs(
        "usage: gemwick-sim [--level N|all | --level-file FILE] [--attempts N] [--strategy random|greedy|goal]\n"
        "                   [--skill S] [--seed N] [--tap-boosters on|off] [--boosters N] [--think-seconds S]\n"
        "                   [--check] [--trace] [--json FILE] [--html FILE | --report] [--jobs N]\n"
        "                   [--shard K/N | --shards N]\n"
        "       gemwick-sim merge FILE... [--json FILE] [--html FILE]\n"
        "  Plays each level N times with the real board, headless, and prints per level the pass\n"
        "  rate, the mean moves used, the mean score, the stars of the won attempts, the moves (or\n"
        "  seconds) left on a win, the attempts left with no move the board takes (stuck), the\n"
        "  in-level boosters used and the moves resolved per second.\n"
        "  --version       prints the version and exits\n"
        "  --level all     every level under resources/Levels (default: level 1); a level that does\n"
        "                  not read or cannot be played fairly is reported and the others still run\n"
        "  --level-file F  the level in file F instead of a shipped one\n"
        "  --attempts N    attempts per level (default 100)\n"
        "  --strategy S    random: any possible swap; greedy: the swap that clears most tiles;\n"
        "                  goal: the swap that does most for the unfinished goals (default greedy)\n"
        "  --skill S       from 0 (careless: moves drawn with a softmax over their ratings) to 1\n"
        "                  (careful: always a best-rated move; the default)\n"
        "  --seed N        attempt k plays with seed N + k; the same seed gives the same results\n"
        "  --tap-boosters  the A/B flag of tap specials and square matching; on (the default) is\n"
        "                  what every new player gets\n"
        "  --boosters N    the player holds N lollipops, bombs, colour bombs and switches and uses\n"
        "                  them on the board: to finish a goal, or when no swap is left (default 0)\n"
        "  --think-seconds S  on a time level, the player's thinking time before each move (1.5)\n"
        "  --check         check the board's invariants after every settle and the explosions and\n"
        "                  new specials inside each move; a lost attempt must stay lost once the\n"
        "                  board settles; stop at the first fault\n"
        "  --trace         print every move and the board it leaves (use with --attempts 1)\n"
        "  --json FILE     also write the results as JSON\n"
        "  --html FILE     write the difficulty report: each level played by goal at three skills\n"
        "                  (careless 0.3, average 0.6, careful 1), charts, a sortable table, the\n"
        "                  boards and each level's target band from --recipes\n"
        "  --report        plays the report's three skills without writing the page: a slice whose\n"
        "                  --json carries them, for `merge --html`\n"
        "  --recipes DIR   the level recipes with the target bands (default: levels/recipes beside\n"
        "                  the resources)\n"
        "  --jobs N        plays the attempts on N threads, each with its own world; the results are\n"
        "                  the same for any N, and moves/s is then per second of the level's run\n"
        "  --shard K/N     plays the K-th (1 to N) of N disjoint slices of the attempts: attempt k\n"
        "                  when k mod N = K - 1, with its own seed; `merge` adds the slices up\n"
        "  --shards N      the same, K taken from the batch scheduler: JOB_COMPLETION_INDEX (a\n"
        "                  Kubernetes indexed Job) or SLURM_ARRAY_TASK_ID (a Slurm array), from 0\n"
        "  merge FILE...   adds up the --json files of the slices of one run into the figures of\n"
        "                  the whole run; with --html, of slices played with --report, the report\n",
        out);
}

// The lower bound is exclusive and the upper one inclusive. The text is copied into a string first
// because strtod needs a terminating null, which a string_view does not promise.
double FractionOption(std::string_view option, std::string_view text, double least, double most) {
    const std::string value(text);
    char* end = nullptr;
    const double read = std::strtod(value.c_str(), &end);
    // The whole text must be consumed, so "0.5x" fails on its tail. Empty text needs its own test,
    // since there strtod stops at the start, which is also the end. Writing !(read > least)
    // instead of read <= least also turns away "nan", for which every comparison is false.
    if (value.empty() || end != value.c_str() + value.size() || !(read > least) || read > most) {
        throw OptionError(fmt::format("{} wants a number above {} and at most {}, found \"{}\"", option, least, most,
                                      value));
    }
    return read;
}

// Takes the slice's index from the first of the two variables that is set, so the Kubernetes one
// wins if both are. The schedulers' index counts from 0, as Shard does, so it is used unchanged:
// with a count of 4, the value 3 is the last slice.
Shard ShardFromScheduler(int count) {
    for (const char* name : {"JOB_COMPLETION_INDEX", "SLURM_ARRAY_TASK_ID"}) {
        if (const char* value = std::getenv(name)) {
            // The variable's name goes where an option's name would, so that a bad value is blamed
            // on the variable and not on --shards.
            const long long index = Gemwick::App::WholeNumberOption(name, value, 0, count - 1);
            return {static_cast<int>(index), count};
        }
    }
    throw OptionError("--shards wants the slice's index in JOB_COMPLETION_INDEX or SLURM_ARRAY_TASK_ID, and neither is set");
}

// Reads the command line; throws OptionError naming a bad option or value.
void ParseOptions(int argc, char** argv, Options& options) {
    using Gemwick::App::OptionValue;
    using Gemwick::App::WholeNumberOption;
    const engine::Resources resources;
    // Set before the loop so that a --recipes on the command line replaces it.
    options.recipes = resources.root().parent_path() / "levels" / "recipes";
    int first = 1;
    // The word counts as the subcommand only in first place; the loop then starts after it, or it
    // would be taken for a file to merge.
    if (argc > 1 && std::string_view(argv[1]) == "merge") {
        options.merge = true;
        first = 2;
    }
    // The loop steps by one argument at a time; getting past an option's value is left to
    // OptionValue, which is given the index.
    for (int i = first; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            std::exit(0);
        } else if (arg == "--version") {
            Gemwick::App::PrintVersion("gemwick-sim");
            std::exit(0);
        } else if (arg == "--json") {
            options.jsonPath = OptionValue(argc, argv, i);
        } else if (arg == "--html") {
            options.htmlPath = OptionValue(argc, argv, i);
        } else if (arg == "--recipes") {
            options.recipes = OptionValue(argc, argv, i);
        } else if (options.merge) {
            // The order of the branches matters here: the options tested above work in both modes,
            // while from here on a merge refuses anything that starts with "--" and takes the rest
            // as file names. A play option moved above this branch would be silently accepted by
            // merge.
            if (arg.starts_with("--")) {
                throw OptionError("merge takes files, --json, --html and --recipes, found \"" + std::string(arg) + "\"");
            }
            options.mergeFiles.emplace_back(arg);
        } else if (arg == "--check") {
            options.check = true;
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--level") {
            const std::string_view text = OptionValue(argc, argv, i);
            if (text == "all") {
                // Only noted here; main lists the shipped levels later, and that list replaces any
                // levels named by other --level options.
                options.allLevels = true;
            } else {
                options.levels.push_back(
                    Gemwick::App::LevelOption(arg, text, Gemwick::App::ShippedLevels(resources.root() / "Levels")));
            }
        } else if (arg == "--attempts") {
            options.run.attempts = static_cast<int>(WholeNumberOption(arg, OptionValue(argc, argv, i), 1, 100'000'000));
        } else if (arg == "--strategy") {
            const std::string_view text = OptionValue(argc, argv, i);
            // The strategy built here is thrown away; it only shows whether the name is known. The
            // plan keeps the name.
            if (!MakeStrategy(text)) {
                throw OptionError("--strategy wants random, greedy or goal, found \"" + std::string(text) + "\"");
            }
            options.run.strategy = text;
        } else if (arg == "--skill") {
            options.run.skill = FractionOption(arg, OptionValue(argc, argv, i), 0, 1);
        } else if (arg == "--think-seconds") {
            // The lower bound is exclusive, so it lies a hair below zero to let 0 through, a
            // player who moves without thinking.
            options.thinkSeconds = static_cast<float>(FractionOption(arg, OptionValue(argc, argv, i), -1e-9, 60));
        } else if (arg == "--seed") {
            options.run.seed = Gemwick::App::SeedOption(arg, OptionValue(argc, argv, i));
        } else if (arg == "--boosters") {
            options.boosters = static_cast<int>(WholeNumberOption(arg, OptionValue(argc, argv, i), 0, 1000));
        } else if (arg == "--jobs") {
            options.run.jobs = static_cast<int>(WholeNumberOption(arg, OptionValue(argc, argv, i), 1, 256));
        } else if (arg == "--shard") {
            const std::string_view text = OptionValue(argc, argv, i);
            const std::size_t slash = text.find('/');
            if (slash == std::string_view::npos) throw OptionError("--shard wants K/N, found \"" + std::string(text) + "\"");
            // The count is read before the index because it is the upper limit for the index.
            const long long count = WholeNumberOption(arg, text.substr(slash + 1), 1, 100'000);
            const long long index = WholeNumberOption(arg, text.substr(0, slash), 1, count);
            // The command line counts slices from 1 and Shard from 0: "2/4" becomes index 1 of 4.
            options.run.shard = {static_cast<int>(index - 1), static_cast<int>(count)};
        } else if (arg == "--shards") {
            options.run.shard =
                ShardFromScheduler(static_cast<int>(WholeNumberOption(arg, OptionValue(argc, argv, i), 1, 100'000)));
        } else if (arg == "--level-file") {
            options.levelFile = OptionValue(argc, argv, i);
        } else if (arg == "--tap-boosters") {
            const std::string_view text = OptionValue(argc, argv, i);
            if (text != "on" && text != "off") {
                throw OptionError("--tap-boosters wants on or off, found \"" + std::string(text) + "\"");
            }
            options.tapBoosters = text == "on";
        } else if (arg == "--report") {
            options.report = true;
        } else {
            throw OptionError("unknown option \"" + std::string(arg) + "\" (see --help)");
        }
    }
    // A merge plays nothing, so it leaves before the checks on play options and before the default
    // level is added.
    if (options.merge) {
        if (options.mergeFiles.empty()) throw OptionError("merge wants the --json files of the slices");
        return;
    }
    if (options.trace && options.run.jobs > 1) {
        throw OptionError("--trace prints one attempt's moves in order: leave out --jobs");
    }
    if (!options.levelFile.empty() && (!options.levels.empty() || options.allLevels)) {
        throw OptionError("--level-file plays one level: leave out --level");
    }
    // One slice holds only part of the attempts, so its page would show partial figures as if they
    // were the run's. A count of 1 is the whole run and passes.
    if (!options.htmlPath.empty() && options.run.shard.count > 1) {
        throw OptionError("--html reports whole runs: play the slices with --report and --json, and `merge --html` them");
    }
    // Must come before the next test, so that a run that writes the page gets the same strategy
    // and skill as one with --report.
    if (!options.htmlPath.empty()) options.report = true;
    if (options.report) {
        // The table and the JSON give the careful player's figures, whatever --strategy said.
        options.run.strategy = "goal";
        options.run.skill = kReportSkills.back();
    }
    // Level 1 is the fallback only when no other choice of level was made; the test comes last
    // because it depends on all three ways to choose.
    if (options.levels.empty() && !options.allLevels && options.levelFile.empty()) options.levels.push_back(1);
}

// Progress on standard error for runs long enough to wait for: a bar on a terminal, else a line
// per level as it finishes, with attempts per second and the time left.
class Progress {
public:
    // The total is the number of Advance calls expected over the whole run, all levels and skills
    // together. The terminal test is on standard error, where the progress goes, so redirecting
    // the table or the JSON does not turn the bar off.
    explicit Progress(long long total) : total_(total), terminal_(isatty(STDERR_FILENO) != 0) {}
    // Clears the bar on every way out of main's block, including an early return or an exception,
    // so that what is printed next starts on a clean line.
    ~Progress() { Finish(); }

    // Counts one finished attempt and redraws the bar when it is due. The counters are plain
    // members without a lock, so calls must not overlap, even when a plan uses several jobs.
    void Advance(int level) {
        // Counted before the terminal test, because LevelDone reports this number when there is no
        // bar.
        ++done_;
        if (!terminal_) return;
        const auto now = Clock::now();
        // Nothing is drawn in the first second, so short runs show no bar at all, and later at
        // most ten times a second, so drawing does not slow down fast attempts.
        if (now - started_ < std::chrono::seconds(1) || now - drawn_ < std::chrono::milliseconds(100)) return;
        drawn_ = now;
        shown_ = true;
        constexpr int kWidth = 30;
        // Multiplies before dividing, as integer division would otherwise give 0 until the end.
        // With 50 of 200 attempts done, 30 * 50 / 200 fills 7 of the 30 places and the percentage
        // is 25.
        const int filled = static_cast<int>(kWidth * done_ / total_);
        std::fprintf(stderr, "\r[%s%s] %3lld%%  level %d  %lld/%lld  %s left",
                     std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(kWidth - filled), ' ').c_str(), 100 * done_ / total_, level,
                     done_, total_, Left().c_str());
        std::fflush(stderr);
    }
    void LevelDone(int level, const std::string& what) {
        if (terminal_) return;
        const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
        std::fprintf(stderr, "level %d: %s; %lld/%lld attempts, %.0f attempts/s, %s left\n", level, what.c_str(), done_,
                     total_, seconds > 0 ? static_cast<double>(done_) / seconds : 0.0, Left().c_str());
    }
    // Wipes the bar's line if one was drawn. It can be called at any time and more than once:
    // shown_ makes a second call do nothing, and the next Advance that is due draws the bar again.
    // Messages to standard error in mid-run need this call first, or they land on the end of the
    // bar.
    void Finish() {
        if (shown_) std::fputs("\r\033[K", stderr);
        shown_ = false;
    }

private:
    using Clock = std::chrono::steady_clock;
    std::string Left() const {
        const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
        // With no attempt finished there is no pace to go by, and the division below would be by
        // zero.
        if (done_ == 0) return "?";
        // Assumes the remaining attempts take as long on average as those done. After 30 seconds
        // with 50 of 200 done, 30 * 150 / 50 gives 90 seconds, shown as 1:30. Minutes are not
        // turned into hours, so 3700 seconds read 61:40.
        const long long left = std::llround(seconds * static_cast<double>(total_ - done_) / static_cast<double>(done_));
        return fmt::format("{}:{:02}", left / 60, left % 60);
    }
    long long total_;
    long long done_ = 0;
    bool terminal_;
    bool shown_ = false;
    Clock::time_point started_ = Clock::now();
    // Left at the clock's epoch until the first drawing.
    Clock::time_point drawn_;
};

// A warning on standard error for each level whose wins all earned the same stars.
void WarnOfStars(const std::vector<LevelFigures>& levels) {
    for (const LevelFigures& s : levels) {
        if (const std::string warning = s.StarsWarning(); !warning.empty()) {
            std::fprintf(stderr, "gemwick-sim: warning: %s\n", warning.c_str());
        }
    }
}

// Prints a heading with the run's settings, then a row per level. Merge calls it too, with
// settings taken from the slices, so it must read only what Merge fills in and not options that
// belong to play.
void PrintTable(const Options& options, const std::vector<LevelFigures>& levels) {
    fmt::print("strategy {}, skill {}, seed {}, tap boosters {}, boosters {}{}\n\n", options.run.strategy,
               options.run.skill, options.run.seed, options.tapBoosters ? "on" : "off", options.boosters,
               options.run.shard.count > 1
                   ? fmt::format(", shard {}/{}", options.run.shard.index + 1, options.run.shard.count)
                   : "");
    fmt::print("{:>5}  {:>8}  {:>9}  {:>7}  {:>10}  {:>10}  {:>15}  {:>14}  {:>5}  {:>8}  {:>10}\n", "level",
               "attempts", "pass rate", "best 5%", "mean used", "mean score", "won stars 1/2/3", "left on win", "stuck",
               "boosters", "moves/s");
    for (const LevelFigures& s : levels) {
        // A time level shows mean seconds against its limit, the others mean moves. The text is
        // built first so that both kinds fit the same column.
        const std::string used = s.limitType == "Time" ? fmt::format("{:.1f}s/{}s", s.meanSeconds(), s.limit)
                                                       : fmt::format("{:.2f}/{}", s.meanMoves(), s.limit);
        fmt::print("{:>5}  {:>8}  {:>8.1f}%  {:>6.1f}%  {:>10}  {:>10.1f}  {:>15}  {:>14}  {:>5}  {:>8.2f}  {:>10.0f}\n",
                   s.level, s.attempts, 100 * s.passRate(), 100 * s.best5PassRate(), used, s.meanScore(),
                   fmt::format("{}/{}/{}", s.stars[1], s.stars[2], s.stars[3]),
                   s.wins ? fmt::format("{} ({}-{})", s.LimitLeftQuantile(0.5), s.LimitLeftQuantile(0.1),
                                        s.LimitLeftQuantile(0.9))
                          : "-",
                   s.stuck, s.meanBoosters(), s.movesPerSecond());
        // The breakdown by goal is printed only for levels with two or more goals, where it tells
        // which of them was missed. One loss can count under several goals, so the lines need not
        // add up to the losses.
        for (std::size_t g = 0; g < s.goals.size() && s.goals.size() > 1; ++g) {
            fmt::print("       goal \"{}\" unmet in {} of {} losses\n", s.goals[g], s.unmet[g], s.attempts - s.wins);
        }
    }
}

// The figures of a report run: per skill of kReportSkills, per level.
using FiguresBySkill = std::vector<std::vector<LevelFigures>>;

// Merge reads this format back by its key names, so a key renamed or dropped here must be changed
// there as well. The attempts are those of the whole run even when a shard was played; the shard
// entry says which part the levels cover. Its index stays counted from 0, unlike in the table's
// heading.
nlohmann::ordered_json RunJson(const Options& options, const std::vector<LevelFigures>& levels,
                               const FiguresBySkill& bySkill) {
    nlohmann::ordered_json out = {{"strategy", options.run.strategy},
                                  {"skill", options.run.skill},
                                  {"seed", options.run.seed},
                                  {"attempts", options.run.attempts},
                                  {"tapBoosters", options.tapBoosters},
                                  {"boosters", options.boosters},
                                  {"thinkSeconds", options.thinkSeconds},
                                  {"shard", {{"index", options.run.shard.index}, {"count", options.run.shard.count}}},
                                  {"levels", nlohmann::ordered_json::array()}};
    for (const LevelFigures& s : levels) out["levels"].push_back(ToJson(s));
    // Merge tells a report slice from an ordinary one by whether this key exists, so it is left
    // out entirely when the run was not for the report.
    if (options.report) {
        nlohmann::ordered_json skills = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < bySkill.size(); ++i) {
            nlohmann::ordered_json played = nlohmann::ordered_json::array();
            for (const LevelFigures& s : bySkill[i]) played.push_back(ToJson(s));
            // The skill is found by position, so bySkill must be in the order of kReportSkills and
            // no longer than it.
            skills.push_back({{"skill", kReportSkills[i]}, {"levels", played}});
        }
        out["skills"] = skills;
    }
    return out;
}

// One check after writing is enough to catch a file that did not open too: the stream is then
// already in a failed state and the insertion does nothing. Binary mode keeps line ends as they
// are in the text.
bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file) {
        std::fprintf(stderr, "gemwick-sim: cannot write \"%s\"\n", path.c_str());
        return false;
    }
    return true;
}

// Turns the figures round, from a list of levels per skill to a list of skills per level, which is
// what ReportLevel holds. bySkill must not be empty, and its lists must have the same levels in
// the same order.
bool WriteReport(const engine::Resources& resources, const Options& options, const FiguresBySkill& bySkill) {
    std::vector<ReportLevel> reported;
    for (std::size_t level = 0; level < bySkill.front().size(); ++level) {
        std::vector<LevelFigures> figures;
        for (const std::vector<LevelFigures>& skill : bySkill) figures.push_back(skill[level]);
        // Read before the call below, because figures is moved into it and the order in which
        // arguments are evaluated is not fixed.
        const int number = figures.front().level;
        reported.push_back(MakeReportLevel(resources, options.recipes, number, std::move(figures)));
    }
    const ReportSettings settings{.seed = options.run.seed,
                                  .attempts = options.run.attempts,
                                  .tapBoosters = options.tapBoosters,
                                  .boosters = options.boosters};
    return WriteText(options.htmlPath, DifficultyReport(reported, settings));
}

// Adds one slice's levels (a "levels" list of its JSON) to the figures of the slices before it.
void AddSlice(const nlohmann::ordered_json& slices, std::vector<LevelFigures>& levels) {
    // The first slice sets the number of levels; every later one must have as many.
    if (levels.empty()) levels.resize(slices.size());
    if (slices.size() != levels.size()) throw std::runtime_error("levels: not the first file's levels");
    for (std::size_t i = 0; i < slices.size(); ++i) {
        LevelFigures slice = FiguresFromJson(slices[i]);
        // An entry not yet filled takes its level, limit and goals from the slice. Attempts alone
        // would not tell, since a slice can have none: with 3 attempts in 8 shards, the fifth
        // shard plays nothing but still describes its levels.
        if (levels[i].goals.empty() && levels[i].attempts == 0) {
            levels[i].level = slice.level;
            levels[i].limitType = slice.limitType;
            levels[i].limit = slice.limit;
            levels[i].goals = slice.goals;
        } else if (levels[i].level != slice.level) {
            throw std::runtime_error("levels: not the first file's levels");
        }
        levels[i].Merge(slice);
    }
}

// The skills a slice was played at for the report (none when it was not).
std::vector<double> SliceSkills(const nlohmann::ordered_json& run) {
    std::vector<double> skills;
    // The values are compared in order by Merge, so slices agree only if they list the same skills
    // in the same sequence.
    if (run.contains("skills")) {
        for (const auto& skill : run.at("skills")) skills.push_back(skill.at("skill").get<double>());
    }
    return skills;
}

// Adds up the slices of one run: same run settings, every shard index of the count once.
int Merge(const Options& options) {
    // The first file's settings, against which each file is checked, itself included. ParseOptions
    // refuses an empty file list, so this is set once the loop is over.
    std::optional<nlohmann::ordered_json> head;
    std::vector<bool> seen;
    std::vector<LevelFigures> levels;
    FiguresBySkill bySkill;
    for (const std::string& path : options.mergeFiles) {
        const std::optional<std::string> text = engine::ReadTextFile(path);
        if (!text) throw std::runtime_error(path + ": cannot be read");
        nlohmann::ordered_json run;
        // Everything that can go wrong with one file is thrown inside this block, from bad JSON to
        // a missing key, so that the handler can put the file's path in front of the message.
        try {
            run = nlohmann::ordered_json::parse(*text);
            const int count = run.at("shard").at("count").get<int>();
            const int index = run.at("shard").at("index").get<int>();
            if (!head) {
                head = run;
                // Only the settings and the skills are needed later, so the level figures are
                // dropped from the copy. The skills must stay, as SliceSkills reads them from here
                // for each file.
                head->erase("levels");
                seen.assign(static_cast<std::size_t>(count), false);
            }
            for (const char* key : {"strategy", "skill", "seed", "attempts", "tapBoosters", "boosters", "thinkSeconds"}) {
                if (run.at(key) != head->at(key)) throw std::runtime_error(std::string(key) + " differs from the first file's");
            }
            if (SliceSkills(run) != SliceSkills(*head)) {
                throw std::runtime_error("skills: not played for the report as the first file was (--report)");
            }
            // Must come before seen is indexed. With 4 slices the valid indices are 0 to 3, and a
            // file from a run cut into 8 fails on its count even if its index would fit.
            if (count != static_cast<int>(seen.size()) || index < 0 || index >= count) {
                throw std::runtime_error("shard: not a slice of the first file's " + std::to_string(seen.size()));
            }
            // A slice added twice would count its attempts twice and skew every rate. The message
            // counts from 1, like --shard.
            if (seen[static_cast<std::size_t>(index)]) throw std::runtime_error("shard " + std::to_string(index + 1) + " is given twice");
            seen[static_cast<std::size_t>(index)] = true;
            AddSlice(run.at("levels"), levels);
            if (run.contains("skills")) {
                const auto& skills = run.at("skills");
                // Changes the size only for the first file; later ones have as many skills, as
                // checked above, so the sums so far are kept.
                bySkill.resize(skills.size());
                for (std::size_t i = 0; i < skills.size(); ++i) AddSlice(skills[i].at("levels"), bySkill[i]);
            }
        } catch (const std::exception& error) {
            throw std::runtime_error(path + ": " + error.what());
        }
    }
    // Done after the loop because the files may come in any order. Without a slice the totals
    // would cover fewer attempts than the settings claim.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (!seen[i]) throw std::runtime_error(fmt::format("merge: shard {}/{} is missing", i + 1, seen.size()));
    }
    // The copy keeps the output paths and the recipes of this command line, while the settings
    // that describe the play come from the slices, so the table, JSON and page look like those of
    // an undivided run.
    Options whole = options;
    whole.run.strategy = head->at("strategy").get<std::string>();
    whole.run.skill = head->at("skill").get<double>();
    whole.run.seed = head->at("seed").get<std::uint64_t>();
    whole.run.attempts = head->at("attempts").get<int>();
    whole.tapBoosters = head->at("tapBoosters").get<bool>();
    whole.boosters = head->at("boosters").get<int>();
    whole.thinkSeconds = head->at("thinkSeconds").get<float>();
    // The sums cover all slices, so the table must not name a shard, and the JSON must not pass
    // for one slice of several.
    whole.run.shard = {};
    whole.report = !bySkill.empty();
    // Checked before anything is printed or written, so a merge that can't give the page fails
    // without leaving other output behind.
    if (!whole.htmlPath.empty() && !whole.report) {
        throw std::runtime_error("--html: the slices were not played for the report (give them --report)");
    }
    PrintTable(whole, levels);
    WarnOfStars(levels);
    if (!options.jsonPath.empty() && !WriteText(options.jsonPath, RunJson(whole, levels, bySkill).dump(2) + "\n")) {
        return 1;
    }
    if (!whole.htmlPath.empty() && !WriteReport(engine::Resources(), whole, bySkill)) return 1;
    return 0;
}

// The figures of one level's run; a broken invariant is printed with its replay line and ends
// the program (returns false).
bool PlayLevel(const engine::Resources& resources, int level, const RunnerOptions& runnerOptions, const Options& options,
               const RunPlan& plan, Progress& progress, LevelFigures& stats) {
    const auto started = std::chrono::steady_clock::now();
    // The results are paired by index with AttemptSeeds(plan) below, so both must list the
    // attempts in the same order. The callback moves the progress on.
    const std::vector<AttemptResult> attempts =
        PlayAttempts(resources, level, runnerOptions, plan, [&] { progress.Advance(level); });
    // With several threads the time spent in the attempts overlaps, so speed has to be measured by
    // the clock over the whole level. With one job the field is left alone.
    if (plan.jobs > 1) {
        stats.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    const std::vector<std::uint64_t> seeds = AttemptSeeds(plan);
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        const AttemptResult& result = attempts[i];
        if (!result.violation.empty()) {
            progress.Finish();
            const std::string where = options.levelFile.empty() ? fmt::format("--level {}", level)
                                                                : "--level-file " + options.levelFile;
            std::fprintf(stderr,
                         "gemwick-sim: level %d, seed %llu, after move %d: %s\n"
                         "  replay: gemwick-sim %s --seed %llu --attempts 1 --strategy %s%s%s --check\n",
                         level, static_cast<unsigned long long>(seeds[i]), result.violationMove,
                         result.violation.c_str(), where.c_str(), static_cast<unsigned long long>(seeds[i]),
                         plan.strategy.c_str(), options.tapBoosters ? " --tap-boosters on" : " --tap-boosters off",
                         options.boosters > 0 ? fmt::format(" --boosters {}", options.boosters).c_str() : "");
            return false;
        }
        // Gives Add the attempt's number within the whole run, not its place in this slice. With
        // seed 10 and shard 2/4 the attempts are 1, 5, 9 and so on, with seeds 11, 15, 19; for
        // seed 15 this yields 5.
        stats.Add(result, static_cast<int>(seeds[i] - plan.seed));
    }
    return true;
}

}  // namespace

// Exit status 2 means a bad command line, 1 a run that failed in whole or in part, and 0 success.
int main(int argc, char** argv) {
    Options options;
    try {
        ParseOptions(argc, argv, options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gemwick-sim: %s\n", error.what());
        return 2;
    }
    try {
        if (options.merge) return Merge(options);
        engine::Resources resources;
        if (!options.levelFile.empty()) {
            // The added level gets a number in these resources, so from here on it is played like
            // a shipped one. The same object must be passed to everything that follows.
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
                                          .thinkSeconds = options.thinkSeconds,
                                          .boosters = options.boosters,
                                          .trace = options.trace ? stdout : nullptr};
        // The report plays each level at three skills; the careful run gives the other figures.
        std::vector<RunPlan> plans = {options.run};
        // Replaces the single plan by one per skill, in the order of kReportSkills; the rest of
        // the code relies on the careful plan being last.
        if (options.report) {
            plans.clear();
            for (const double skill : kReportSkills) {
                RunPlan plan = options.run;
                plan.strategy = "goal";
                plan.skill = skill;
                plans.push_back(plan);
            }
        }

        std::vector<LevelFigures> results;
        // Stays empty without a report, which makes the loop that fills it do nothing.
        FiguresBySkill bySkill(options.report ? plans.size() : 0);
        int broken = 0;
        // Uses the seeds of this shard, not the attempts asked for, so a slice's bar reaches its
        // end. With 40 levels, 25 seeds and three skills the total is 3000.
        Progress progress(static_cast<long long>(options.levels.size()) *
                          static_cast<long long>(AttemptSeeds(options.run).size()) * static_cast<long long>(plans.size()));
        for (const int level : options.levels) {
            std::vector<LevelFigures> figures(plans.size());
            try {
                // Describes the level once per plan, since each has its own figures to fill in,
                // and does so before any play, so that a faulty level is skipped as a whole. Only
                // the first fault is reported.
                for (LevelFigures& f : figures) {
                    const std::vector<std::string> faults = DescribeLevel(resources, level, f);
                    if (!faults.empty()) throw std::runtime_error(faults.front());
                }
            } catch (const std::exception& error) {
                // A level that does not read, or cannot be played fairly: the others still run.
                progress.Finish();
                std::fprintf(stderr, "gemwick-sim: level %d: %s\n", level, error.what());
                ++broken;
                continue;
            }
            for (std::size_t i = 0; i < plans.size(); ++i) {
                // Unlike a level that can't be read, a broken invariant ends the run at once, and
                // no table, JSON or page is written.
                if (!PlayLevel(resources, level, runnerOptions, options, plans[i], progress, figures[i])) return 1;
            }
            // The careful player's figures in a report run, and the only ones otherwise.
            const LevelFigures& main = figures.back();
            progress.LevelDone(level, fmt::format("{:.1f}% passed", 100 * main.passRate()));
            results.push_back(main);
            // Reached only for levels that were played, so the lists of all skills stay equally
            // long, as WriteReport needs.
            for (std::size_t i = 0; i < bySkill.size(); ++i) bySkill[i].push_back(figures[i]);
        }
        progress.Finish();
        PrintTable(options, results);
        WarnOfStars(results);
        if (!options.jsonPath.empty() &&
            !WriteText(options.jsonPath, RunJson(options, results, bySkill).dump(2) + "\n")) {
            return 1;
        }
        if (!options.htmlPath.empty() && !WriteReport(resources, options, bySkill)) return 1;
        // Tested last, so the levels that did play still get their table and files, while the exit
        // status tells a script that some are missing.
        if (broken > 0) {
            std::fprintf(stderr, "gemwick-sim: %d level%s could not be played\n", broken, broken == 1 ? "" : "s");
            return 1;
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gemwick-sim: %s\n", error.what());
        return 1;
    }
}
