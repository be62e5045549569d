// The game: it boots the services framework, then plays the selected level in a window. With
// --headless it builds the level's board and prints it with the level's goals and limit.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "apps/gemwick/Boot.h"
#include "apps/gemwick/WindowRun.h"
#include "board/BoardScene.h"
#include "board/BoardSetup.h"
#include "board/BoardText.h"
#include "board/GameBoard.h"
#include "board/PuzzleMatchManager.h"
#include "core/SoundManager.h"
#include "flow/Scenes.h"
#include "flow/economy/Economy.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "services/QaManager.h"
#include "services/TandryManager.h"

namespace {

using namespace Gemwick::Game::Common;

struct Options {
    int level = 1;
    // None: the player's own experiment value decides.
    std::optional<bool> tapBoosters;
    std::uint64_t seed = 1;
    bool bootOnly = false;
    bool headless = false;
    Gemwick::App::WindowOptions window;
};

// The board reads and counts the player through the record the framework loaded.
class StoredPlayer final : public IPlayerProgress {
public:
    int IncrementLevelRetries(int level) override {
        Tandry::TandryManager::playerData->IncrementLevelRetries(level);
        return Tandry::TandryManager::playerData->GetLevelRetries(level);
    }
    int GetLevelRetries(int level) const override { return Tandry::TandryManager::playerData->GetLevelRetries(level); }
    int GetTotalBoosterAmount() const override { return Tandry::TandryManager::playerData->GetTotalBoosterAmount(); }
    int GetBoosterAmount(BoosterType type) const override {
        return Tandry::TandryManager::playerData->GetBoosterAmount(static_cast<int>(type));
    }
    void SetBoosterAmount(BoosterType type, int amount) override {
        Tandry::TandryManager::playerData->SetBoosterAmount(static_cast<int>(type), amount);
    }
    void SavePlayerData() override {
        if (Tandry::TandryManager::Instance != nullptr) {
            Tandry::TandryManager::Instance->SavePlayerData();
        }
    }
    int coins() const override { return Tandry::TandryManager::playerData->coins; }
    int lives() const override { return Tandry::TandryManager::playerData->lives; }
};

void PrintUsage(std::FILE* out) {
    std::fputs(
        "usage: gemwick [--headless] [--boot-only] [--level N] [--tap-boosters on|off] [--seed N]\n"
        "               [--size WxH] [--script FILE] [--frames N | --seconds S] [--screenshot FILE]\n"
        "               [--report FILE] [--bench-frames N]\n"
        "  Boots the services framework, then plays level N (resources/Levels/N.json) in a window.\n"
        "  Without --tap-boosters the player's experiment decides.\n"
        "  --headless    no window: prints the board, its goals and its limit.\n"
        "  --boot-only   runs the start-up to its end, prints the stored GameData and PlayerData, exits.\n"
        "  --size WxH    the window's first size in pixels (640x960).\n"
        "  --script FILE input at given times, one event a line:\n"
        "                TIME down|move|up X Y (pixels from the bottom-left), TIME cell-down|cell-move|\n"
        "                cell-up COLUMN ROW, TIME back, TIME swap-hint (drags the first matching swap),\n"
        "                TIME button NAME [INDEX] (taps the shown button of that widget name, 0 the topmost).\n"
        "  --frames N    stops after N frames; scripted and counted runs step a fixed 60 Hz frame, unpaced.\n"
        "  --seconds S   stops after S seconds of game time (S x 60 frames).\n"
        "  --screenshot FILE  saves the last frame as a PNG.\n"
        "  --report FILE      writes the scene, the open popup, coins, lives, next level and, in a level,\n"
        "                     level, moves or seconds left, score, goals, stars and grid rows as JSON.\n"
        "  --bench-frames N   plays N fixed-step frames at 1280x720 and prints the median CPU time of a\n"
        "                     frame's update and draw, and the time from start to the first frame.\n",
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
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--size" && hasValue) {
            const std::string size = argv[++i];
            const auto x = size.find('x');
            long long w = 0;
            long long h = 0;
            if (x == std::string::npos || !ParseInt(size.substr(0, x), w) || !ParseInt(size.substr(x + 1), h) || w < 64 ||
                h < 64) {
                std::fprintf(stderr, "gemwick: --size wants WIDTHxHEIGHT, e.g. 640x960\n");
                return false;
            }
            options.window.width = static_cast<int>(w);
            options.window.height = static_cast<int>(h);
        } else if (arg == "--script" && hasValue) {
            options.window.script = Gemwick::App::ReadScript(argv[++i]);
        } else if (arg == "--frames" && hasValue && ParseInt(argv[i + 1], number) && number > 0) {
            options.window.frames = static_cast<int>(number);
            ++i;
        } else if (arg == "--seconds" && hasValue && ParseInt(argv[i + 1], number) && number > 0 && number < 86400) {
            // Counted runs step a fixed 60 Hz frame, so seconds are frames by sixty.
            options.window.frames = static_cast<int>(number) * 60;
            ++i;
        } else if (arg == "--bench-frames" && hasValue && ParseInt(argv[i + 1], number) && number > 0) {
            options.window.benchFrames = static_cast<int>(number);
            options.window.width = 1280;
            options.window.height = 720;
            ++i;
        } else if (arg == "--screenshot" && hasValue) {
            options.window.screenshot = argv[++i];
        } else if (arg == "--report" && hasValue) {
            options.window.report = argv[++i];
        } else if (arg == "--boot-only") {
            options.bootOnly = true;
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
    try {
        if (!ParseOptions(argc, argv, options)) {
            return 2;
        }
        // Declared before the world, so that they outlive the scene objects that use them.
        StoredPlayer player;
        std::optional<Gemwick::Game::Economy::StoredEconomy> economy;
        engine::World world;
        world.random().Seed(options.seed);
        Gemwick::App::FrameworkBoot boot(world);
        if (!boot.Run()) {
            std::fprintf(stderr, "gemwick: the services framework did not finish its start-up\n");
            return 1;
        }
        if (options.bootOnly) {
            const engine::Settings& settings = boot.settings();
            const auto game = settings.GetString(Tandry::TandryManager::kGameDataKey);
            const auto stored = settings.GetString(Tandry::TandryManager::kPlayerDataKey);
            fmt::print("GameData: {}\n", game.value_or("(none stored)"));
            if (stored) {
                fmt::print("PlayerData: {}\n", *stored);
            } else {
                // A new player reaches storage with the first save a rule of the game asks for.
                fmt::print("PlayerData: (none stored; new player {})\n", Tandry::TandryManager::playerData->ToJson());
            }
            boot.root().OnApplicationQuit();
            return 0;
        }

        PuzzleMatchManager::instance->lastSelectedLevel = options.level;
        const bool tapBoosters = options.tapBoosters.value_or(
            boot.root().gameData()->GetABtestState_Bools(Tandry::AbTestNames::tapBoosters));
        if (Gemwick::Core::SoundManager::instance == nullptr) {
            world.CreateObject("SoundManager").AddComponent<Gemwick::Core::SoundManager>();
        }
        if (!options.headless) {
            const GameConfiguration& config = PuzzleMatchManager::instance->gameConfig;
            economy.emplace(
                [] { return Tandry::TandryManager::playerData.get(); },
                [] {
                    if (Tandry::TandryManager::Instance != nullptr) Tandry::TandryManager::Instance->SavePlayerData();
                },
                config.maxLives, config.levelToStartCountLives);
            world.screen() = {options.window.width, options.window.height};
            Gemwick::Game::Scenes::RegisterScenes(world, {tapBoosters, &player, economy->economy()});
            world.scenes().LoadScene("GameScene");
            const int code = Gemwick::App::RunWindow(world, options.window);
            boot.root().OnApplicationQuit();
            return code;
        }
        BoardObjects objects = CreateBoardObjects(world, tapBoosters);
        GameBoard& board = *objects.board;
        board.player = &player;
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
        boot.root().OnApplicationQuit();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gemwick: %s\n", error.what());
        return 1;
    }
}
