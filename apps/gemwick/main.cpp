// The game: it boots the services framework, then plays the selected level in a window. With
// --headless it builds the level's board and prints it with the level's goals and limit.

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <vector>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "ads/networks/SimulatedNetwork.h"
#include "apps/common/CommandLine.h"
#include "apps/common/Recording.h"
#include "apps/gemwick/Boot.h"
#include "apps/gemwick/DesktopShare.h"
#include "apps/gemwick/GameAds.h"
#include "apps/gemwick/ProblemBundle.h"
#include "apps/gemwick/Session.h"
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
#include "engine/Version.h"
#include "engine/World.h"
#include "flow/front/ProblemReport.h"
#include "services/DateTime.h"
#include "services/Environment.h"
#include "services/QaManager.h"
#include "services/TandryManager.h"

namespace {

using namespace Gemwick::Game::Common;

// The settings of one run. ParseOptions fills it from the command line and, for a replay, a second
// time from the recorded words over the same object, so a field that neither pass touches keeps
// the default given here.
struct Options {
    // None: the game opens on its splash and title screen.
    std::optional<int> level;
    // A level file outside the shipped ones, played instead of --level.
    std::string levelFile;
    // None: the player's own experiment value decides.
    std::optional<bool> tapBoosters;
    // PlayOptions writes this into a recording only when it is off, so the default here is also
    // what a recording without the word means. Changing it would change how existing recordings
    // play.
    bool tutorials = true;
    // The same seed goes to the world's random numbers and to the simulated ad networks. Without
    // --seed it is 1 in every run, so two plain runs start from the same random state.
    std::uint64_t seed = 1;
    bool bootOnly = false;
    bool headless = false;
    // Opens on the level map instead of in a level.
    bool map = false;
    // Where the session's recording goes instead of the ring in the data folder.
    std::optional<std::filesystem::path> record;
    // A recording, or a problem report's folder, to play back.
    std::optional<std::filesystem::path> replay;
    // What the window run needs. RunWindow and RunHeadless both receive it, so a headless replay
    // gets its frame limit and report path through it too.
    Gemwick::App::WindowOptions window;
};

// How many sessions' recordings the data folder keeps.
constexpr std::size_t kRingSessions = 5;

// The simulated ad networks, by the names of their settings in the process environment.
constexpr const char* kAdNetworks[] = {"ADMOB", "AUDIENCENETWORK", "IRONSOURCE", "APPLOVIN", "MOPUB"};

// The build settings that play reads, which a recording keeps (no credentials among them; a
// server's address only tells the replay that the game asked it).
const std::vector<std::string_view> kPlayEnvironment{
    "GameId", "ProxyServerBaseUrl", "MessagesServerUrl", "OpenRTBUrl", "AllowDroneBooster", "IsDevelopmentEnv",
    "ScenarioTreeDefaultResourceName", "RewardedProviderOverridingInterstitials", "levelToPopRateUs",
    "PrivacyPolicyUrl", "TermsOfUseUrl", "ShareLink", "AboutCredits", "HttpConnectTimeoutMs", "HttpTimeoutMs",
    "HttpMaxBodyBytes", "FirebaseDependencyStatus", "AdsEnabled", "AdLoadTimeoutMs", "AdsSimFill", "AdsSimLatencyMs",
    "AdsSimError", "SafeAreaInsets"};

// The command-line words that decide play, as a recording keeps them.
std::vector<std::string> PlayOptions(const Options& options) {
    // Only settings that differ from the defaults become words. The words must stay in the form
    // ParseOptions reads, because a replay passes them through it again. The seed and the window
    // size are not among them: the recording's header carries those in fields of its own.
    std::vector<std::string> words;
    // The level file has to be tested first. By the time this runs, main has also set
    // options.level to the number the file was given, and writing both --level-file and --level
    // would make the replay refuse its own words as a contradiction.
    if (!options.levelFile.empty()) {
        words.insert(words.end(), {"--level-file", options.levelFile});
    } else if (options.level) {
        words.insert(words.end(), {"--level", std::to_string(*options.level)});
    }
    if (options.map) words.push_back("--map");
    // An unset choice writes nothing, so the replay also leaves it unset and takes the experiment
    // value from the recorded player data.
    if (options.tapBoosters) words.insert(words.end(), {"--tap-boosters", *options.tapBoosters ? "on" : "off"});
    if (!options.tutorials) words.insert(words.end(), {"--tutorials", "off"});
    return words;
}

// The data folder's subfolder `name`; empty where there is no data folder.
std::filesystem::path DataFolder(const char* name) {
    try {
        // The folder sits beside the settings database: the database's file name is cut off and
        // `name` put in its place. Nothing is created here.
        return engine::SqliteSettings::DefaultPath().parent_path() / name;
    } catch (const std::exception&) {
        // A failure to find the settings path becomes an empty path, which the session recording
        // takes as "no ring to write to" instead of ending the game.
        return {};
    }
}

// The text repeats facts that live elsewhere: the option names and limits of ParseOptions, the
// pairs RefuseContradictions refuses, and "the last five", which is kRingSessions. A change to one
// of those needs a change here.
void PrintUsage(std::FILE* out) {
    std::fputs(
        "usage: gemwick [--headless] [--boot-only] [--map | --level N | --level-file FILE] [--tap-boosters on|off]\n"
        "               [--seed N] [--tutorials on|off]\n"
        "               [--size WxH] [--script FILE] [--frames N | --seconds S] [--screenshot FILE]\n"
        "               [--report FILE] [--bench-frames N] [--record FILE | --replay FILE|FOLDER]\n"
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
        "  --record FILE      writes the session's recording to FILE (every session is also kept in the\n"
        "                     data folder's sessions/, the last five).\n"
        "  --replay FILE|FOLDER  plays a recording, or a problem report's folder, in the window or with\n"
        "                     --headless at full speed, to its end (or --frames N steps); the recording\n"
        "                     decides the level, seed, size, records and answers.\n"
        "  --bench-frames N   plays N fixed-step frames of a level (1 unless --level) at 1280x720 and\n"
        "                     prints the median CPU time of a frame's update and draw, and the time\n"
        "                     from start to the first frame.\n"
        "  F9, or Report a problem in the settings, writes a problem report to the data folder's reports/.\n"
        "  Options that contradict each other are refused: one of --map, --level and --level-file; one of\n"
        "  --frames, --seconds and --bench-frames; no window option with --headless or --boot-only.\n",
        out);
}

// Throws OptionError naming the first two of `given` that cannot go together: two of one choice
// (where to open, when to stop), or a run without a window with an option of the window.
void RefuseContradictions(const std::vector<std::string_view>& given) {
    // Finds the earliest word of `given` that is in `options`, so the order is that of the command
    // line and not of the list. `except` skips one word, which is how a second, different member
    // of the same choice is found. An empty result means there is none.
    const auto first = [&](std::initializer_list<std::string_view> options, std::string_view except = {}) {
        const auto found = std::find_if(given.begin(), given.end(), [&](std::string_view option) {
            return option != except && std::find(options.begin(), options.end(), option) != options.end();
        });
        return found == given.end() ? std::string_view{} : *found;
    };
    // The views are copied into a string before the throw, so the message does not depend on how
    // long the command-line words live.
    const auto refuse = [](std::string_view a, std::string_view b) {
        throw Gemwick::App::OptionError(std::string(a) + " and " + std::string(b) +
                                        " contradict each other: give one of them");
    };
    for (const auto& choice : {std::initializer_list<std::string_view>{"--map", "--level", "--level-file"},
                               std::initializer_list<std::string_view>{"--frames", "--seconds", "--bench-frames"}}) {
        // Given "--level 3 --map", `one` is --level and `other` is --map, and the two are refused
        // in that order. With a single member of the choice, `other` is empty and the loop goes
        // on.
        const std::string_view one = first(choice);
        if (const std::string_view other = first(choice, one); !one.empty() && !other.empty()) refuse(one, other);
    }
    // A windowless run is checked against the window options only after the two choices above, so
    // "--headless --map --level 3" is reported as a clash of --map and --level.
    const std::string_view windowless = first({"--headless", "--boot-only"});
    // A headless replay still stops at --frames and writes --report.
    const std::string_view windowed = first({"--replay"}).empty()
                                          ? first({"--map", "--size", "--script", "--frames", "--seconds", "--screenshot",
                                                   "--report", "--bench-frames"})
                                          : first({"--map", "--size", "--script", "--seconds", "--screenshot", "--bench-frames"});
    // For example, "--headless --frames 10" is refused, while "--headless --replay FILE --frames
    // 10" passes because the replay list leaves out --frames and --report.
    if (!windowless.empty() && !windowed.empty()) refuse(windowless, windowed);
}

// Reads the command line into `options`; throws OptionError naming a bad option or value, or
// options that contradict each other.
void ParseOptions(int argc, char** argv, Options& options) {
    using Gemwick::App::OptionValue;
    using Gemwick::App::WholeNumberOption;
    // The upper limit for --frames. WholeNumberOption works in a wider type, and this bound is
    // what keeps the cast to int from losing digits.
    constexpr long long kMaxInt = std::numeric_limits<int>::max();
    std::vector<std::string_view> given;
    for (int i = 1; i < argc; ++i) {
        // Each round must meet an option name here. A value left standing by the branch that reads
        // it would come round as an option itself and end in the "unknown option" error, so every
        // option with a value takes it through OptionValue, which is handed `i`.
        const std::string_view arg = argv[i];
        // An option given twice is its last value, as before; only two different ones clash.
        if (std::find(given.begin(), given.end(), arg) == given.end()) given.push_back(arg);
        // Help and version leave the process on the spot, before later words are read and before
        // contradictions are checked, so "--help" works beside options that would otherwise clash.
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
            // Reads one side of the size. The number reader's own error would quote only the half
            // it was given, so it is replaced by one that shows the expected form and the whole
            // value typed.
            const auto side = [&](std::string_view text) {
                try {
                    return static_cast<int>(WholeNumberOption("--size", text, 64, 16384));
                } catch (const Gemwick::App::OptionError&) {
                    throw Gemwick::App::OptionError("--size wants WIDTHxHEIGHT, each from 64 to 16384 pixels (640x960), found \"" +
                                                    std::string(size) + "\"");
                }
            };
            // "640x960" splits at position 3 into "640" and "960". Without an x, the whole text is
            // taken as the width and the height gets an empty text. With two, as in "640x960x2",
            // the height gets "960x2", since only the first x divides.
            options.window.width = side(size.substr(0, x));
            options.window.height = side(x == std::string_view::npos ? std::string_view{} : size.substr(x + 1));
        } else if (arg == "--script") {
            // The script is read while parsing, so a file that cannot be read ends the run with
            // the exit code for bad options, before the framework starts. Its cell positions are
            // checked later, when the board's size is known.
            options.window.script = Gemwick::App::ReadScript(std::string(OptionValue(argc, argv, i)));
        } else if (arg == "--frames") {
            options.window.frames = static_cast<int>(WholeNumberOption(arg, OptionValue(argc, argv, i), 1, kMaxInt));
        } else if (arg == "--seconds") {
            // Counted runs step a fixed 60 Hz frame, so seconds are frames by sixty.
            options.window.frames = static_cast<int>(WholeNumberOption(arg, OptionValue(argc, argv, i), 1, 86'399)) * 60;
        } else if (arg == "--bench-frames") {
            // The limit of 10,000,000 fits an int with room to spare, so the cast keeps the value.
            options.window.benchFrames =
                static_cast<int>(WholeNumberOption(arg, OptionValue(argc, argv, i), 1, 10'000'000));
            // The benchmark fixes the window size here, in command-line order: a --size that comes
            // after it still replaces these two numbers, and one that comes before it is
            // overwritten.
            options.window.width = 1280;
            options.window.height = 720;
        } else if (arg == "--screenshot") {
            options.window.screenshot = std::string(OptionValue(argc, argv, i));
        } else if (arg == "--record") {
            options.record = std::filesystem::path(OptionValue(argc, argv, i));
        } else if (arg == "--replay") {
            options.replay = std::filesystem::path(OptionValue(argc, argv, i));
        } else if (arg == "--report") {
            options.window.report = std::string(OptionValue(argc, argv, i));
        } else if (arg == "--level") {
            // The number is checked against the levels found under the resources folder, so this
            // branch reads the folder while parsing.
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
    // Runs once all words are known, since a clash can lie between the first option and the last.
    // `given` is local to one call, so a recording's words are checked among themselves and not
    // against the command line's.
    RefuseContradictions(given);
}

}  // namespace

// Exit codes: 2 for options, scripts or recordings that cannot be used, 1 for a failure after
// that, and otherwise 0 or the code of the window or replay run.
int main(int argc, char** argv) {
    Options options;
    std::optional<Gemwick::App::Recording> recording;
    try {
        // The inner try exists to give option errors their own exit code. Everything after it
        // falls to the handlers at the end of main.
        try {
            ParseOptions(argc, argv, options);
            if (options.record && (options.headless || options.bootOnly)) {
                throw Gemwick::App::OptionError("--record records a session played in the window, not --headless or --boot-only");
            }
            if (options.replay) {
                if (!options.window.script.empty() || options.record || options.bootOnly) {
                    throw Gemwick::App::OptionError("--replay plays a recording: --script, --record and --boot-only do not go with it");
                }
                recording = Gemwick::App::ReadRecording(*options.replay, engine::kVersion);
                // The recording decides what is played.
                std::vector<std::string> words{"gemwick"};
                // The first word stands in for the program name, because ParseOptions starts
                // reading at index 1.
                words.insert(words.end(), recording->header.options.begin(), recording->header.options.end());
                std::vector<char*> recorded;
                // The pointers are taken only after all words are in place. Adding a word later
                // could move the strings and leave these pointers dangling.
                for (std::string& word : words) recorded.push_back(word.data());
                // The recorded words are laid over the options already read. What they do not
                // mention, such as --headless, --frames or --report, keeps the value from the real
                // command line.
                ParseOptions(static_cast<int>(recorded.size()), recorded.data(), options);
                // Set after the second parse so that the header has the last word over any --seed
                // or --size given beside --replay.
                options.seed = recording->header.seed;
                options.window.width = recording->header.width;
                options.window.height = recording->header.height;
                options.window.replay = true;
                for (const Gemwick::App::RecordedNetwork& network : recording->header.networks) {
                    // A network recorded as ADMOB sets GEMWICK_ADS_ADMOB_FILL,
                    // GEMWICK_ADS_ADMOB_LATENCY_MS and GEMWICK_ADS_ADMOB_ERROR. The final 1
                    // overwrites values already in the process environment, and it has to happen
                    // before the ads and the framework are built below.
                    const std::string name = "GEMWICK_ADS_" + network.name + "_";
                    setenv((name + "FILL").c_str(), fmt::format("{}", network.fill).c_str(), 1);
                    setenv((name + "LATENCY_MS").c_str(), std::to_string(network.latencyMs).c_str(), 1);
                    setenv((name + "ERROR").c_str(), network.error.c_str(), 1);
                }
            }
        } catch (const std::exception& error) {
            // A bad option or value, a --script file or a recording that does not read.
            std::fprintf(stderr, "gemwick: %s\n", error.what());
            return 2;
        }
        // The order of these declarations matters: the ads, the world and the clock come before
        // the boot that is given access to them, so they are destroyed after it.
        Gemwick::App::GameAds ads;
        engine::World world;
        if (!options.levelFile.empty()) {
            // The file is added to the world's resources under a level number, and from here on it
            // is played through that number like a level chosen with --level.
            options.level = Gemwick::Game::Common::AddLevelFile(world.resources(), options.levelFile);
            world.Get<PlayerProgress>().recordsLevels = false;
        }
        world.random().Seed(options.seed);
        // A played window is a session: recorded as it goes, and replayable. Its calendar starts
        // at a whole second and runs on with the logic steps.
        const bool window = !options.headless && !options.bootOnly;
        // A replay is a session even without a window, so "--headless --replay FILE" takes the
        // session path below, while plain --headless and --boot-only do not.
        const bool session = window || recording.has_value();
        Gemwick::App::BootOverrides overrides;
        std::optional<Gemwick::App::SessionClock> clock;
        if (session) {
            const Tandry::SystemClock system;
            Tandry::DateTime start = system.LocalNow();
            std::int64_t offset = system.UtcOffsetSeconds();
            if (recording) {
                // The recorded offset replaces this machine's before the time is parsed, so a
                // replay in another time zone shows the same local calendar.
                offset = recording->header.utcOffsetSeconds;
                const auto recorded = Tandry::ParseRoundTrip(recording->header.clock, offset);
                if (!recorded) throw std::runtime_error("the recording's clock \"" + recording->header.clock + "\" does not read");
                start = *recorded;
            }
            // Takes off the part of a second beyond the last whole one: a start at 12:00:05.7
            // becomes 12:00:05.
            start = Tandry::DateTime(start.ticks() - start.ticks() % Tandry::DateTime::TicksPerSecond);
            clock.emplace(world, start, offset);
            // A pointer into the optional above, which therefore must not be reset or filled again
            // while the boot exists. Without a session the override is left as it was.
            overrides.clock = &*clock;
        }
        if (recording) {
            // The replay gets the recorded player's settings from memory in place of the stored
            // ones, so it starts from the same coins and progress as the recorded session did.
            auto settings = std::make_unique<engine::MemorySettings>(recording->header.settings);
            // A replay opens no page and posts no analytics.
            settings->SetString("Platform.UrlOpener", "none");
            nlohmann::json environment = nlohmann::json::parse(recording->header.environment);
            environment["BIServerUrl"] = "";
            overrides.environment = environment.dump();
            overrides.settings = std::move(settings);
        }
        // The ad managers run headless too, over the simulated networks; their ads are drawn in
        // the window only. A session's networks answer on the game's clock, so that the same
        // steps and seed replay exactly.
        Gemwick::App::FrameworkBoot boot(world, &ads, session, std::move(overrides));
        if (session) ads.AnswerOnGameClock(options.seed);
        std::unique_ptr<Gemwick::App::SessionRecorder> recorder;
        std::unique_ptr<Gemwick::App::SessionPlayer> replayer;
        if (recording) {
            // The recording is moved away here. The optional still reports a value afterwards, but
            // its header must not be read again; later code asks `replayer` instead.
            replayer = std::make_unique<Gemwick::App::SessionPlayer>(world, std::move(*recording));
            options.window.session = replayer.get();
        } else if (session) {
            Gemwick::App::RecordingHeader header;
            header.build = std::string(engine::kVersion);
            header.seed = options.seed;
            header.width = options.window.width;
            header.height = options.window.height;
            header.clock = Tandry::FormatRoundTrip(clock->LocalNow(), clock->UtcOffsetSeconds());
            header.utcOffsetSeconds = clock->UtcOffsetSeconds();
            header.options = PlayOptions(options);
            header.environment = Tandry::Environment::Write(kPlayEnvironment);
            for (const char* name : kAdNetworks) {
                const auto behaviour = Tandry::Ads::Networks::NetworkBehaviour::OfNetwork(name);
                header.networks.push_back({name, behaviour.fill, behaviour.latencyMs, behaviour.error});
            }
            // Taken before the economy starts and before the first step, so the recording holds
            // the settings the session began with and not what play made of them.
            header.settings = boot.settings().All();
            try {
                const std::filesystem::path ring = DataFolder("sessions");
                // An explicit --record path works without a data folder. With neither a path nor a
                // folder, the session is played with no recorder, and so with no problem report
                // either.
                if (options.record || !ring.empty()) {
                    // The process id in the ring file's name keeps two copies started at the same
                    // time stamp from choosing the same name.
                    const std::filesystem::path file =
                        options.record ? *options.record
                                       : Gemwick::App::NextRingFile(ring, kRingSessions,
                                                                    Gemwick::App::TimeStamp() + "-" + std::to_string(getpid()));
                    recorder = std::make_unique<Gemwick::App::SessionRecorder>(world, file, header);
                    options.window.session = recorder.get();
                }
            } catch (const std::exception& error) {
                // Someone who asked for a recording gets an error when it cannot be made, and the
                // run ends with code 1. The automatic ring recording is a convenience, so its
                // failure only prints a line and the game goes on.
                if (options.record) throw;
                std::fprintf(stderr, "gemwick: %s; this session is not recorded\n", error.what());
            }
        }
        std::optional<Gemwick::App::ProblemBundle> bundle;
        // The report is built from the recorder, so replays and runs that are not recorded have
        // none.
        if (recorder) bundle.emplace(boot.settings(), *recorder, DataFolder("reports"));
        // Takes the report back out of the world on every way out of main's try block, exceptions
        // included. It is declared after `bundle`, so it is destroyed first and the world is not
        // left pointing at a dead report.
        struct Claimed {
            engine::World& world;
            Gemwick::Game::Front::IProblemReport* report;
            ~Claimed() {
                if (report != nullptr) world.Unclaim(*report);
            }
        } claimed{world, bundle ? &*bundle : nullptr};
        if (bundle) world.Claim<Gemwick::Game::Front::IProblemReport>(*bundle);
        // With no level chosen this is level 1, which is also what --bench-frames plays when no
        // --level is given.
        world.Find<PuzzleMatchManager>()->lastSelectedLevel = options.level.value_or(1);
        if (world.Find<Gemwick::Core::SoundManager>() == nullptr) {
            world.CreateObject("SoundManager").AddComponent<Gemwick::Core::SoundManager>();
        }
        // The economy starts once the player record is loaded: the lives count the time the
        // game was closed at once.
        const auto startEconomy = [&] {
            if (world.Find<LivesSystem>() != nullptr) return;
            InstallEconomy(*world.Find<PuzzleMatchManager>(), nullptr, &boot.settings());
            world.Find<LivesSystem>()->CheckLives();
        };
        // The experiment value is worked out even when --tap-boosters was given, because value_or
        // evaluates its argument first. The game data must therefore be loaded before this is
        // called, which both callers ensure by waiting for the start-up or the player record.
        const auto tapBoosters = [&] {
            return options.tapBoosters.value_or(
                boot.root().gameData()->GetABtestState_Bools(Tandry::AbTestNames::tapBoosters));
        };
        if (session) {
            // The window opens at once; the start-up runs beside its first steps, and the level
            // starts as soon as the player record is there (the proxy answer enters at the step
            // after it arrived).
            world.screen() = {options.window.width, options.window.height};
            world.screen().safeInsets = Gemwick::App::SafeAreaInsetsSetting();
            world.CreateObject("ProblemReportKey").AddComponent<Gemwick::Game::Popups::ProblemReportKey>();
            Gemwick::App::DesktopShare share(replayer == nullptr);
            world.Claim<Gemwick::Game::Front::IShare>(share);
            // Declared after `share`, so the claim is withdrawn before the share object at the end
            // of this block goes away.
            struct ShareOff {
                engine::World& world;
                Gemwick::Game::Front::IShare& share;
                ~ShareOff() { world.Unclaim(share); }
            } shareOff{world, share};
            bool sceneAsked = false;
            // The frame benchmark measures a level, whatever the first scene is.
            const bool toLevel = !options.map && (options.level.has_value() || options.window.benchFrames.has_value());
            // Asked repeatedly by the run until it answers true, meaning the first scene is up.
            // With --level 7 it answers false while the player record is missing, then asks once
            // for GameScene and still answers false, and turns true on a later call when the board
            // is found. `sceneAsked` keeps the scene from being loaded twice.
            const auto startScene = [&]() -> bool {
                if (Tandry::TandryManager::playerData(world) == nullptr) return false;
                if (!sceneAsked) {
                    // The scenes are built from here on; the first loads at the end of this frame.
                    startEconomy();
                    Gemwick::Game::Scenes::RegisterScenes(world, {tapBoosters(), &world.Get<PlayerProgress>(),
                                                                   EconomyOf(*world.Find<PuzzleMatchManager>()), options.tutorials,
                                                                   options.levelFile.empty()});
                    world.scenes().LoadScene(options.map ? "LevelScene" : toLevel ? "GameScene" : "SplashScreen");
                    sceneAsked = true;
                    // The splash is up at once; a level or the map once it is built.
                    return !options.map && !toLevel;
                }
                if (options.map) return world.Find("LevelScene") != nullptr;
                GameBoard* board = Gemwick::App::FindBoard(world);
                if (board != nullptr) {
                    // A script's cell events can be checked only now, because the columns and rows
                    // depend on the level that was loaded.
                    Gemwick::App::CheckScriptCells(options.window.script, board->level()->width, board->level()->height);
                }
                return board != nullptr;
            };
            const auto replayStarted = std::chrono::steady_clock::now();
            const int code = window ? Gemwick::App::RunWindow(world, startScene, options.window)
                                    : Gemwick::App::RunHeadless(world, startScene, options.window);
            if (replayer) {
                // Goes to stderr, which keeps the timing apart from anything a run prints on
                // stdout.
                std::fprintf(stderr, "gemwick: replayed to step %lld in %.2f s\n", static_cast<long long>(replayer->steps()),
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - replayStarted).count());
            }
            // Called while the boot and the world still exist. The boot-only and board-printing
            // paths below do the same before they return.
            boot.root().OnApplicationQuit();
            return code;
        }
        // Without a session there is no frame loop to run the start-up beside, so it is run to its
        // end here. The economy and the board below rely on the records it loads.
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
                fmt::print("PlayerData: (none stored; new player {})\n", Tandry::TandryManager::playerData(world)->ToJson());
            }
            boot.root().OnApplicationQuit();
            return 0;
        }

        // The board is built directly, without the scenes. The player link and the object pools
        // are set up before LoadLevel, and the level and grid are read only after it.
        BoardObjects objects = CreateBoardObjects(world, tapBoosters());
        GameBoard& board = *objects.board;
        board.links.player = &world.Get<PlayerProgress>();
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
            // A limit that is not in moves is in seconds: 95 prints as 01:35. Minutes do not roll
            // over into hours, so 3600 prints as 60:00.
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
