// The game: it boots the services framework, then plays the selected level in a window. With
// --headless it builds the level's board and prints it with the level's goals and limit.

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <vector>
#include <cstdlib>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "apps/common/CommandLine.h"
#include "apps/gemwick/Boot.h"
#include "apps/gemwick/DesktopShare.h"
#include "apps/gemwick/GameAds.h"
#include "apps/gemwick/WindowRun.h"
#include "board/BoardScene.h"
#include "board/BoardSetup.h"
#include "board/BoardText.h"
#include "board/GameBoard.h"
#include "board/LevelFiles.h"
#include "board/PuzzleMatchManager.h"
#include "core/SoundManager.h"
#include "flow/Scenes.h"
#include "flow/economy/EconomySetup.h"
#include "flow/economy/LivesSystem.h"
#include "flow/economy/PlayerProgress.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "services/QaManager.h"
#include "services/TandryManager.h"

namespace {

using namespace Gemwick::Game::Common;

struct Options {
    // None: the game opens on its splash and title screen.
    std::optional<int> level;
    // A level file outside the shipped ones, played instead of --level.
    std::string levelFile;
    // None: the player's own experiment value decides.
    std::optional<bool> tapBoosters;
    bool tutorials = true;
    std::uint64_t seed = 1;
    bool bootOnly = false;
    bool headless = false;
    // Opens on the level map instead of in a level.
    bool map = false;
    Gemwick::App::WindowOptions window;
};

void PrintUsage(std::FILE* out) {
    std::fputs(
        "usage: gemwick [--headless] [--boot-only] [--map | --level N | --level-file FILE] [--tap-boosters on|off]\n"
        "               [--seed N] [--tutorials on|off]\n"
        "               [--size WxH] [--script FILE] [--frames N | --seconds S] [--screenshot FILE]\n"
        "               [--report FILE] [--bench-frames N]\n"
        "  Boots the services framework and opens the game in a window: the logo, the consent prompt\n"
        "  until it is accepted, the title screen; with --level N straight into level N\n"
        "  (resources/Levels/N.json).\n"
        "  Without --tap-boosters the player's experiment decides.\n"
        "  --level-file FILE  plays the level in FILE instead of a shipped one.\n"
        "  --map         opens on the level map instead of in a level.\n"
        "  --tutorials on|off  shows the tutorials of the levels that teach something (on).\n"
        "  --headless    no window: prints the board, its goals and its limit.\n"
        "  --boot-only   runs the start-up to its end, prints the stored GameData and PlayerData, exits.\n"
        "  --version     prints the version and exits.\n"
        "  --size WxH    the window's first size in pixels (640x960).\n"
        "  --script FILE input at given times (seconds from the start, fractions allowed), one event a line:\n"
        "                TIME down|move|up X Y (pixels from the window's bottom-left corner), TIME cell-down|\n"
        "                cell-move|cell-up COLUMN ROW, TIME back, TIME swap-hint (drags the first matching swap,\n"
        "                or the one a tutorial shows), TIME button NAME [INDEX] (taps the shown button of that\n"
        "                widget name, the INDEX-th from the topmost in stacking order, 0 by default; --report\n"
        "                lists them), TIME text WORDS... (types the words), TIME snapshot FILE (saves the frame\n"
        "                as FILE.png and the report as FILE.json).\n"
        "  --frames N    stops after N frames; scripted and counted runs step a fixed 60 Hz frame, unpaced.\n"
        "  --seconds S   stops after S whole seconds of game time (S x 60 frames; no fractions: use --frames).\n"
        "  --screenshot FILE  saves the last frame as a PNG.\n"
        "  --report FILE      writes the buttons on screen with their names and indices, the scene, the open\n"
        "                     popup, whether the consent prompt is up, coins, lives, next level, daily bonus\n"
        "                     day, on the map its sections and the levels in view and, in a level, level,\n"
        "                     moves or seconds left, score, goals, stars and grid rows as JSON.\n"
        "  Options that contradict each other are refused: one of --map, --level and --level-file; one of\n"
        "  --frames, --seconds and --bench-frames; no window option with --headless or --boot-only.\n"
        "  --bench-frames N   plays N fixed-step frames of a level (1 unless --level) at 1280x720 and\n"
        "                     prints the median CPU time of a frame's update and draw, and the time\n"
        "                     from start to the first frame.\n",
        out);
}

// Throws OptionError naming the first two of `given` that cannot go together: two of one choice
// (where to open, when to stop), or a run without a window with an option of the window.
void RefuseContradictions(const std::vector<std::string_view>& given) {
    const auto first = [&](std::initializer_list<std::string_view> options, std::string_view except = {}) {
        const auto found = std::find_if(given.begin(), given.end(), [&](std::string_view option) {
            return option != except && std::find(options.begin(), options.end(), option) != options.end();
        });
        return found == given.end() ? std::string_view{} : *found;
    };
    const auto refuse = [](std::string_view a, std::string_view b) {
        throw Gemwick::App::OptionError(std::string(a) + " and " + std::string(b) +
                                        " contradict each other: give one of them");
    };
    for (const auto& choice : {std::initializer_list<std::string_view>{"--map", "--level", "--level-file"},
                               std::initializer_list<std::string_view>{"--frames", "--seconds", "--bench-frames"}}) {
        const std::string_view one = first(choice);
        if (const std::string_view other = first(choice, one); !one.empty() && !other.empty()) refuse(one, other);
    }
    const std::string_view windowless = first({"--headless", "--boot-only"});
    const std::string_view windowed = first({"--map", "--size", "--script", "--frames", "--seconds", "--screenshot",
                                             "--report", "--bench-frames"});
    if (!windowless.empty() && !windowed.empty()) refuse(windowless, windowed);
}

// Reads the command line into `options`; throws OptionError naming a bad option or value, or
// options that contradict each other.
void ParseOptions(int argc, char** argv, Options& options) {
    using Gemwick::App::OptionValue;
    using Gemwick::App::WholeNumberOption;
    constexpr long long kMaxInt = std::numeric_limits<int>::max();
    std::vector<std::string_view> given;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option given twice is its last value, as before; only two different ones clash.
        if (std::find(given.begin(), given.end(), arg) == given.end()) given.push_back(arg);
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            std::exit(0);
        } else if (arg == "--version") {
            Gemwick::App::PrintVersion("gemwick");
            std::exit(0);
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--boot-only") {
            options.bootOnly = true;
        } else if (arg == "--size") {
            const std::string_view size = OptionValue(argc, argv, i);
            const auto x = size.find('x');
            const auto side = [&](std::string_view text) {
                try {
                    return static_cast<int>(WholeNumberOption("--size", text, 64, 16384));
                } catch (const Gemwick::App::OptionError&) {
                    throw Gemwick::App::OptionError("--size wants WIDTHxHEIGHT, each from 64 to 16384 pixels (640x960), found \"" +
                                                    std::string(size) + "\"");
                }
            };
            options.window.width = side(size.substr(0, x));
            options.window.height = side(x == std::string_view::npos ? std::string_view{} : size.substr(x + 1));
        } else if (arg == "--script") {
            options.window.script = Gemwick::App::ReadScript(std::string(OptionValue(argc, argv, i)));
        } else if (arg == "--frames") {
            options.window.frames = static_cast<int>(WholeNumberOption(arg, OptionValue(argc, argv, i), 1, kMaxInt));
        } else if (arg == "--seconds") {
            // Counted runs step a fixed 60 Hz frame, so seconds are frames by sixty.
            options.window.frames = static_cast<int>(WholeNumberOption(arg, OptionValue(argc, argv, i), 1, 86'399)) * 60;
        } else if (arg == "--bench-frames") {
            options.window.benchFrames =
                static_cast<int>(WholeNumberOption(arg, OptionValue(argc, argv, i), 1, 10'000'000));
            options.window.width = 1280;
            options.window.height = 720;
        } else if (arg == "--screenshot") {
            options.window.screenshot = std::string(OptionValue(argc, argv, i));
        } else if (arg == "--report") {
            options.window.report = std::string(OptionValue(argc, argv, i));
        } else if (arg == "--level") {
            options.level = Gemwick::App::LevelOption(arg, OptionValue(argc, argv, i),
                                                      Gemwick::App::ShippedLevels(engine::Resources().root() / "Levels"));
        } else if (arg == "--map") {
            options.map = true;
        } else if (arg == "--level-file") {
            options.levelFile = std::string(OptionValue(argc, argv, i));
        } else if (arg == "--tap-boosters") {
            const std::string_view value = OptionValue(argc, argv, i);
            if (value != "on" && value != "off") {
                throw Gemwick::App::OptionError("--tap-boosters wants on or off, found \"" + std::string(value) + "\"");
            }
            options.tapBoosters = value == "on";
        } else if (arg == "--tutorials") {
            const std::string_view value = OptionValue(argc, argv, i);
            if (value != "on" && value != "off") {
                throw Gemwick::App::OptionError("--tutorials wants on or off, found \"" + std::string(value) + "\"");
            }
            options.tutorials = value == "on";
        } else if (arg == "--seed") {
            options.seed = Gemwick::App::SeedOption(arg, OptionValue(argc, argv, i));
        } else {
            throw Gemwick::App::OptionError("unknown option \"" + std::string(arg) + "\" (see --help)");
        }
    }
    RefuseContradictions(given);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        try {
            ParseOptions(argc, argv, options);
        } catch (const std::exception& error) {
            // A bad option or value, or a --script file that does not read.
            std::fprintf(stderr, "gemwick: %s\n", error.what());
            return 2;
        }
        // Declared before the world, so that it outlives the scene objects that use it.
        PlayerProgress player;
        Gemwick::App::GameAds ads;
        engine::World world;
        if (!options.levelFile.empty()) {
            options.level = Gemwick::Game::Common::AddLevelFile(world.resources(), options.levelFile);
            player.recordsLevels = false;
        }
        world.random().Seed(options.seed);
        // The ad managers run headless too, over the simulated networks; their ads are drawn in
        // the window only. A scripted run's networks answer on the game's clock, so that the
        // same script and seed replay exactly.
        const bool window = !options.headless && !options.bootOnly;
        Gemwick::App::FrameworkBoot boot(world, &ads, window);
        if (!options.window.script.empty()) ads.AnswerOnGameClock(options.seed);
        world.Find<PuzzleMatchManager>()->lastSelectedLevel = options.level.value_or(1);
        if (world.Find<Gemwick::Core::SoundManager>() == nullptr) {
            world.CreateObject("SoundManager").AddComponent<Gemwick::Core::SoundManager>();
        }
        // The economy starts once the player record is loaded: the lives count the time the
        // game was closed at once.
        const auto startEconomy = [&] {
            if (world.Find<PuzzleMatchManager>()->livesSystem != nullptr) return;
            InstallEconomy(*world.Find<PuzzleMatchManager>(), nullptr, &boot.settings());
            world.Find<PuzzleMatchManager>()->livesSystem->CheckLives();
        };
        const auto tapBoosters = [&] {
            return options.tapBoosters.value_or(
                boot.root().gameData()->GetABtestState_Bools(Tandry::AbTestNames::tapBoosters));
        };
        if (!options.headless && !options.bootOnly) {
            // The window opens at once; the start-up runs beside its first frames, and the level
            // starts as soon as the player record is there (the proxy answer comes when it comes).
            world.screen() = {options.window.width, options.window.height};
            world.screen().safeInsets = Gemwick::App::SafeAreaInsetsSetting();
            Gemwick::App::DesktopShare share;
            world.Claim<Gemwick::Game::Front::IShare>(share);
            struct ShareOff {
                engine::World& world;
                Gemwick::Game::Front::IShare& share;
                ~ShareOff() { world.Unclaim(share); }
            } shareOff{world, share};
            bool sceneAsked = false;
            // The frame benchmark measures a level, whatever the first scene is.
            const bool toLevel = !options.map && (options.level.has_value() || options.window.benchFrames.has_value());
            const auto startScene = [&]() -> bool {
                if (Tandry::TandryManager::playerData == nullptr) return false;
                if (!sceneAsked) {
                    // The scenes are built from here on; the first loads at the end of this frame.
                    startEconomy();
                    Gemwick::Game::Scenes::RegisterScenes(world, {tapBoosters(), &player, EconomyOf(*world.Find<PuzzleMatchManager>()),
                                                                   options.tutorials, options.levelFile.empty()});
                    world.scenes().LoadScene(options.map ? "LevelScene" : toLevel ? "GameScene" : "SplashScreen");
                    sceneAsked = true;
                    // The splash is up at once; a level or the map once it is built.
                    return !options.map && !toLevel;
                }
                if (options.map) return world.Find("LevelScene") != nullptr;
                GameBoard* board = Gemwick::App::FindBoard(world);
                if (board != nullptr) {
                    Gemwick::App::CheckScriptCells(options.window.script, board->level()->width, board->level()->height);
                }
                return board != nullptr;
            };
            const int code = Gemwick::App::RunWindow(world, startScene, options.window);
            boot.root().OnApplicationQuit();
            return code;
        }
        if (!boot.Run()) {
            std::fprintf(stderr, "gemwick: the services framework did not finish its start-up\n");
            return 1;
        }
        startEconomy();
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

        BoardObjects objects = CreateBoardObjects(world, tapBoosters());
        GameBoard& board = *objects.board;
        board.links.player = &player;
        board.InitializeObjectPools();
        board.LoadLevel();

        const Level& level = *board.level();
        fmt::print("Level {} ({} x {}, {} candy colours)\n\n", level.id, level.width, level.height,
                   level.availableColors.size());
        fmt::print("{}\n", BoardText(board.grid()));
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
    } catch (const engine::ProfileInUse& error) {
        // Two copies saving one profile would each write over the other's coins and progress.
        std::fprintf(stderr, "gemwick: %s; this copy closes so that it saves nothing over it\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gemwick: %s\n", error.what());
        return 1;
    }
}
