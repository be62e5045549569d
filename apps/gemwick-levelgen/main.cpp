// The level generator: makes a level file from a recipe and a seed, and tunes its limit (and
// the blocker counts the recipe leaves open) with the simulator until the careful `goal`
// player's pass rate falls inside the recipe's band.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>

#include "apps/common/CommandLine.h"
#include "apps/gemwick-levelgen/recipe/Recipe.h"
#include "apps/gemwick-levelgen/recipe/Tuning.h"
#include "engine/Resources.h"

namespace {

using Gemwick::App::OptionError;

// The defaults double as "not given" marks: an `id` of 0 leaves the number to the recipe, an empty
// `out` sends the level to standard output, and an empty `figures` writes no figures. `recipe` has
// no usable default, so ParseOptions insists on it.
struct Options {
    std::string recipe;
    std::uint64_t seed = 1;
    int id = 0;
    std::string out;
    std::string figures;
    Gemwick::LevelGen::TuneOptions tune;
    bool quiet = false;
};

void PrintUsage(std::FILE* out) {
    std::fputs(
        "usage: gemwick-levelgen RECIPE [--seed N] [--id N] [--out FILE] [--figures FILE] [--attempts N]\n"
        "                        [--final-attempts N] [--jobs N] [--quiet] [--version]\n"
        "  Makes the level of RECIPE with seed N (the cells its placements draw), tunes its limit\n"
        "  and the counts it gives as ranges with the simulator until the `goal` player's pass rate\n"
        "  falls inside the recipe's band, and writes the level file (to standard output without\n"
        "  --out). The same recipe and seed give the same file byte for byte.\n"
        "  --id N              the level's number (default: the recipe's id, else 1)\n"
        "  --figures FILE      the search and the measured figures at three skills, as JSON\n"
        "  --attempts N        attempts for each try of the search (default 200)\n"
        "  --final-attempts N  attempts for the figures of the chosen level (default 500)\n"
        "  --jobs N            threads for the attempts; the results are the same for any N\n"
        "  --quiet             no progress lines on standard error\n",
        out);
}

// Reads the arguments from left to right into `options`, over the defaults already there; an
// option given twice keeps its last value. A bad argument throws, which main turns into exit code
// 2. --help and --version end the program as soon as they are reached, so a mistake before them is
// still reported first.
void ParseOptions(int argc, char** argv, Options& options) {
    using Gemwick::App::OptionValue;
    using Gemwick::App::WholeNumberOption;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            std::exit(0);
        } else if (arg == "--version") {
            Gemwick::App::PrintVersion("gemwick-levelgen");
            std::exit(0);
        } else if (arg == "--seed") {
            // The range stops at the largest long long and starts at 0, so the cast to unsigned
            // keeps the number as typed.
            options.seed = static_cast<std::uint64_t>(
                WholeNumberOption(arg, OptionValue(argc, argv, i), 0, std::numeric_limits<long long>::max()));
        } else if (arg == "--id") {
            // Starts at 1, because 0 has to stay free to mean that no --id was given.
            options.id = static_cast<int>(WholeNumberOption(arg, OptionValue(argc, argv, i), 1, 100000));
        } else if (arg == "--out") {
            options.out = OptionValue(argc, argv, i);
        } else if (arg == "--figures") {
            options.figures = OptionValue(argc, argv, i);
        } else if (arg == "--attempts") {
            options.tune.attempts = static_cast<int>(WholeNumberOption(arg, OptionValue(argc, argv, i), 1, 1'000'000));
        } else if (arg == "--final-attempts") {
            options.tune.finalAttempts =
                static_cast<int>(WholeNumberOption(arg, OptionValue(argc, argv, i), 1, 1'000'000));
        } else if (arg == "--jobs") {
            options.tune.jobs = static_cast<int>(WholeNumberOption(arg, OptionValue(argc, argv, i), 1, 256));
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg.starts_with("-")) {
            // Tested after the known options, so whatever else begins with a dash ends here, a
            // lone "-" included. A recipe file whose name starts with a dash needs a path in
            // front, such as "./-x.json".
            throw OptionError("unknown option \"" + std::string(arg) + "\" (see --help)");
        } else if (options.recipe.empty()) {
            options.recipe = arg;
        } else {
            throw OptionError("one recipe at a time, found \"" + std::string(arg) + "\" too");
        }
    }
    if (options.recipe.empty()) throw OptionError("wants a recipe file (see --help)");
}

// Replaces the file at `path` with `text`. False means it failed and the message is already
// printed, so the caller has only to pick the exit code.
bool Write(const std::string& path, const std::string& text) {
    // Binary mode keeps line ends as they are on Windows too, which the promise of the same file
    // byte for byte depends on.
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Closed before the test, because buffered text may reach the disk only now and a full disk
    // would show up here. A failed open or write leaves the stream failed as well, so the one test
    // below covers all three.
    file.close();
    if (!file) {
        std::fprintf(stderr, "gemwick-levelgen: cannot write \"%s\"\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

// Exit codes: 0 when the level was written, 1 when reading, making or writing it failed, 2 for a
// bad command line.
int main(int argc, char** argv) {
    Options options;
    try {
        ParseOptions(argc, argv, options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gemwick-levelgen: %s\n", error.what());
        return 2;
    }
    try {
        const std::optional<std::string> text = engine::ReadTextFile(options.recipe);
        if (!text) throw std::runtime_error("cannot be read");
        Gemwick::LevelGen::Recipe recipe;
        try {
            recipe = Gemwick::LevelGen::ParseRecipe(*text);
        } catch (const Gemwick::LevelGen::RecipeError& error) {
            throw std::runtime_error(error.what());
        }
        // The command line wins over the recipe, and 1 fills in when neither gives a number. This
        // has to be settled before Tune, since BuildLevel copies the recipe's id into the level.
        if (options.id > 0) recipe.id = options.id;
        if (recipe.id == 0) recipe.id = 1;
        if (!options.quiet) {
            // Holds `recipe` by reference, so it may be called only while this block runs.
            // Progress goes to standard error because standard output may be carrying the level
            // file.
            options.tune.log = [&](const std::string& line) {
                std::fprintf(stderr, "level %d: %s\n", recipe.id, line.c_str());
            };
        }
        const engine::Resources resources;
        const Gemwick::LevelGen::Tuned tuned = Gemwick::LevelGen::Tune(recipe, options.seed, resources, options.tune);
        if (options.out.empty()) {
            // Written by size and with nothing added, so a redirected level has the same bytes as
            // one written with --out.
            std::fwrite(tuned.text.data(), 1, tuned.text.size(), stdout);
        } else if (!Write(options.out, tuned.text)) {
            return 1;
        }
        // Comes after the level, so when the figures cannot be written the level has already been
        // delivered although the exit code is 1.
        if (!options.figures.empty() && !Write(options.figures, tuned.figures.dump(2) + "\n")) return 1;
        if (!options.quiet) {
            // Takes the last entry of "skills" as the careful player, so this line depends on the
            // order in which the figures list the skills.
            const auto& careful = tuned.figures["skills"].back()["figures"];
            // The pass rate is a fraction: 0.853 prints as 85.3%. A level outside its band is
            // still written and still exits with 0; this line is where the miss is told.
            std::fprintf(stderr, "level %d: limit %d, careful pass rate %.1f%%%s\n", recipe.id,
                         tuned.figures["limit"].get<int>(), 100 * careful["passRate"].get<double>(),
                         tuned.figures["inBand"].get<bool>() ? "" : " (outside its band)");
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gemwick-levelgen: %s: %s\n", options.recipe.c_str(), error.what());
        return 1;
    }
}
