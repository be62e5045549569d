// The game. Until the window exists it runs headless: it loads a level, builds its board and
// prints it with the level's goals and limit.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "board/BoardSetup.h"
#include "board/BoardText.h"
#include "board/GameBoard.h"
#include "board/PuzzleMatchManager.h"
#include "engine/World.h"

namespace {

using namespace Gemwick::Game::Common;

struct Options {
    int level = 1;
    bool tapBoosters = false;
    std::uint64_t seed = 1;
};

void PrintUsage(std::FILE* out) {
    std::fputs(
        "usage: gemwick [--level N] [--tap-boosters on|off] [--seed N]\n"
        "  Builds level N from resources/Levels/N.json and prints the board, its goals and its limit.\n",
        out);
}

bool ParseInt(std::string_view text, long long& value) {
    char* end = nullptr;
    const std::string copy(text);
    value = std::strtoll(copy.c_str(), &end, 10);
    return !copy.empty() && end != nullptr && *end == '\0';
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long long number = 0;
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            std::exit(0);
        } else if (arg == "--level" && hasValue && ParseInt(argv[i + 1], number) && number > 0) {
            options.level = static_cast<int>(number);
            ++i;
        } else if (arg == "--tap-boosters" && hasValue && (std::string_view(argv[i + 1]) == "on" ||
                                                             std::string_view(argv[i + 1]) == "off")) {
            options.tapBoosters = std::string_view(argv[i + 1]) == "on";
            ++i;
        } else if (arg == "--seed" && hasValue && ParseInt(argv[i + 1], number) && number >= 0) {
            options.seed = static_cast<std::uint64_t>(number);
            ++i;
        } else {
            std::fprintf(stderr, "gemwick: unexpected argument \"%s\"\n", argv[i]);
            PrintUsage(stderr);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        return 2;
    }
    try {
        engine::World world;
        world.random().Seed(options.seed);
        auto& app = world.CreateObject("PuzzleMatchManager").AddComponent<PuzzleMatchManager>();
        app.lastSelectedLevel = options.level;
        BoardObjects objects = CreateBoardObjects(world, options.tapBoosters);
        GameBoard& board = *objects.board;
        board.InitializeObjectPools();
        board.LoadLevel();

        const Level& level = *board.level;
        fmt::print("Level {} ({} x {}, {} candy colours)\n\n", level.id, level.width, level.height,
                   level.availableColors.size());
        fmt::print("{}\n", BoardText(board));
        fmt::print("Goals:\n");
        for (const auto& goal : level.goals) {
            fmt::print("  - {}\n", goal->ToString());
        }
        if (level.limitType == LimitType::Moves) {
            fmt::print("Limit: {} moves\n", level.limit);
        } else {
            fmt::print("Limit: {:02}:{:02}\n", level.limit / 60, level.limit % 60);
        }
        fmt::print("Stars: {} / {} / {} points\n", level.score1, level.score2, level.score3);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gemwick: %s\n", error.what());
        return 1;
    }
}
