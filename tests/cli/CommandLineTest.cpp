// The game's and the simulator's command lines, run for real: every bad value is refused with
// a message that names the option and what it accepts.

#include "apps/common/CommandLine.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One finished run of a program. The exit code stays -1 when the shell could not be started or did
// not exit by itself, so a case that expects 0, 1 or 2 fails then instead of passing by accident.
struct ProgramRun {
    int exitCode = -1;
    std::string errors;
};

// Runs `command` with its standard error captured, in a data folder of the test's own so that
// no run touches the player's store.
ProgramRun RunProgram(const std::string& command, const fs::path& data) {
    // The order of the redirections matters: 2>&1 first points standard error at the pipe, and
    // only then is standard output thrown away. Swapped, both would end in /dev/null and no
    // message would be captured. The variables stand in front of the command, so a command that
    // begins with assignments of its own, such as GEMWICK_FONT=..., just lengthens the list.
    const std::string line = "XDG_DATA_HOME='" + data.string() +
                             "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + command + " 2>&1 >/dev/null";
    ProgramRun run;
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer{};
    // fread returns 0 at the end of the output or on an error, which ends the loop. Only the bytes
    // read are appended, since the last block rarely fills the buffer. Reading to the end before
    // pclose also keeps a talkative program from blocking on a full pipe.
    while (const std::size_t read = fread(buffer.data(), 1, buffer.size(), pipe)) {
        run.errors.append(buffer.data(), read);
    }
    // pclose waits for the shell and returns a wait status, not an exit code. WEXITSTATUS means
    // something only when WIFEXITED holds, so a shell ended by a signal is reported as -1.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Gives each test a folder of small input files, most of them with one fault that a case below
// expects to see named. GoogleTest builds a new fixture for each test, so the files are written
// afresh each time.
class CommandLine : public testing::Test {
protected:
    CommandLine() {
        fs::create_directories(folder_);
        // Also serves as a file of the wrong kind: cases pass it as a recording, a font, a slice's
        // JSON and a recipe.
        Write("swap.script", "0.5 swap-hint\n");
        Write("trailing.script", "0.5 down 10 20 30\n");
        Write("backwards.script", "1 back\n0.5 back\n");
        // Cells count from 0, so on a 9 x 9 board the columns end at 8 and 9 is the first one
        // outside. This shows only once a level is loaded, which is why its case also gives
        // --level and expects exit code 1.
        Write("outside.script", "0.5 cell-down 9 0\n");
        Write("notext.script", "0.5 text\n");
        Write("nosnapshot.script", "0.5 snapshot\n");
        // Three candies fill the 3 x 1 board and none is Ice, while the goal asks for 5 Ice. The
        // file is well formed, so the refusal has to come from comparing the goal with the tiles.
        const std::string candy = R"({"$type": "Gemwick.Game.Common.CandyTile", "elementType": "None", "type": "RandomCandy"})";
        Write("unreachable.json", R"({"id": 5, "width": 3, "height": 1, "tiles": [)" + candy + "," + candy + "," + candy +
                                      R"(], "limit": 10, "availableColors": ["Red", "Blue", "Green"], "goals": [)"
                                      R"({"$type": "Gemwick.Game.Common.CollectElementGoal", "elementType": "Ice", "amount": 5}]})");
    }
    ~CommandLine() override {
        // The overload with an error code does not throw when the folder cannot be removed; an
        // exception leaving a destructor would end the whole test program.
        std::error_code error;
        fs::remove_all(folder_, error);
    }

    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // program is started to read it.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(folder_ / name) << text; }
    std::string In(const std::string& name) const { return (folder_ / name).string(); }

    // The process id keeps test programs that run at the same time apart. Tests within one process
    // share the name one after another, each removing the folder when it ends. As a member
    // initializer it is set before the constructor's body, which already writes into it.
    const fs::path folder_ = fs::temp_directory_path() / ("gemwick-cli-" + std::to_string(::getpid()));
};

// Runs each command for real and compares the exit code exactly but the message only as a part of
// standard error, so other output there does no harm. The cases expect 2 when the command line, a
// script or a recording is refused, and 1 when something fails later, such as a cell outside the
// board or a recipe that is not JSON.
TEST_F(CommandLine, BadValuesNameTheOptionAndWhatItAccepts) {
    const std::string game = GEMWICK_GAME_PROGRAM;
    const std::string sim = GEMWICK_SIM_PROGRAM;
    const std::string levelgen = GEMWICK_LEVELGEN_PROGRAM;
    const std::string levels = "wants one of the levels 1 to 120, found ";
    // The upper bound is 2^64 - 1, the largest unsigned 64-bit number. The cases try that value
    // itself, which must be taken, a larger one, which must not be cut down to fit, and -5, which
    // must not wrap round to a huge seed.
    const std::string seeds = "--seed wants a whole number from 0 to 18446744073709551615, found ";
    struct Case {
        std::string command;
        int exitCode;
        // An empty message is found at the start of any text, so a case with "" checks the exit
        // code alone.
        std::string message;
    };
    const std::vector<Case> cases = {
        {game + " --level 0", 2, "gemwick: --level " + levels + "\"0\""},
        {game + " --level abc", 2, "gemwick: --level " + levels + "\"abc\""},
        {game + " --level 121", 2, "gemwick: --level " + levels + "\"121\""},
        {game + " --level", 2, "gemwick: --level wants a value"},
        {game + " --seed -5", 2, "gemwick: " + seeds + "\"-5\""},
        {game + " --seed 99999999999999999999", 2, "gemwick: " + seeds + "\"99999999999999999999\""},
        {game + " --seed 18446744073709551615 --headless", 0, ""},
        {game + " --frames 0", 2, "gemwick: --frames wants a whole number from 1 to 2147483647, found \"0\""},
        {game + " --seconds 1.5", 2, "gemwick: --seconds wants a whole number from 1 to 86399, found \"1.5\""},
        {game + " --size 10x10", 2, "gemwick: --size wants WIDTHxHEIGHT, each from 64 to 16384 pixels (640x960), found \"10x10\""},
        {game + " --tap-boosters yes", 2, "gemwick: --tap-boosters wants on or off, found \"yes\""},
        {game + " --tutorials no", 2, "gemwick: --tutorials wants on or off, found \"no\""},
        {game + " --lvl 3", 2, "gemwick: unknown option \"--lvl\" (see --help)"},
        {game + " --map --level 3", 2, "gemwick: --map and --level contradict each other: give one of them"},
        {game + " --level-file " + In("unreachable.json") + " --level 3", 2,
         "gemwick: --level-file and --level contradict each other: give one of them"},
        {game + " --seconds 2 --frames 5", 2, "gemwick: --seconds and --frames contradict each other: give one of them"},
        {game + " --headless --size 480x720", 2, "gemwick: --headless and --size contradict each other: give one of them"},
        {game + " --script " + In("nosnapshot.script"), 2, In("nosnapshot.script") + ":1: expected a file name after snapshot"},
        {game + " --script " + folder_.string(), 2,
         "gemwick: --script wants a file of events, and " + folder_.string() + " is not a file"},
        {game + " --script " + In("trailing.script"), 2, In("trailing.script") + ":1: unexpected \"30\" after down"},
        {game + " --script " + In("backwards.script"), 2,
         In("backwards.script") + ":2: the time 0.5 comes before the line above it"},
        {game + " --script " + In("notext.script"), 2, In("notext.script") + ":1: expected the words to type after text"},
        {game + " --level 1 --frames 5 --script " + In("outside.script"), 1,
         "gemwick: --script: the cell (9, 0) at 0.5 s is outside the 9 x 9 board"},
        {game + " --replay " + folder_.string(), 2,
         "gemwick: --replay wants a recording or a problem report's folder, and " + (folder_ / "session.gwrec").string() +
             " does not exist"},
        {game + " --replay " + In("swap.script"), 2, In("swap.script") + ":1: not a recording"},
        {game + " --replay " + In("swap.script") + " --script " + In("swap.script"), 2,
         "gemwick: --replay plays a recording: --script, --record and --boot-only do not go with it"},
        {game + " --record x.gwrec --headless", 2,
         "gemwick: --record records a session played in the window, not --headless or --boot-only"},
        {"GEMWICK_FONT=" + In("swap.script") + " " + game + " --level 1 --frames 2", 0,
         "GEMWICK_FONT: " + In("swap.script") + " cannot be read as a font; using DejaVu Sans instead"},
        {sim + " --level 0", 2, "gemwick-sim: --level " + levels + "\"0\""},
        {sim + " --level 121", 2, "gemwick-sim: --level " + levels + "\"121\""},
        {sim + " --skill 0", 2, "gemwick-sim: --skill wants a number above 0 and at most 1, found \"0\""},
        {sim + " --shard 5/4", 2, "gemwick-sim: --shard wants a whole number from 1 to 4, found \"5\""},
        {"env -u JOB_COMPLETION_INDEX -u SLURM_ARRAY_TASK_ID " + sim + " --shards 4", 2,
         "gemwick-sim: --shards wants the slice's index in JOB_COMPLETION_INDEX or SLURM_ARRAY_TASK_ID"},
        {"SLURM_ARRAY_TASK_ID=4 " + sim + " --shards 4", 2,
         "gemwick-sim: SLURM_ARRAY_TASK_ID wants a whole number from 0 to 3, found \"4\""},
        {sim + " merge", 2, "gemwick-sim: merge wants the --json files of the slices"},
        {sim + " merge " + In("swap.script"), 1, "gemwick-sim: " + In("swap.script") + ": "},
        {sim + " --level-file " + In("unreachable.json"), 1,
         In("unreachable.json") + ": goal \"Collect 5 Ice\" cannot be met: the level holds 0 Ice"},
        {levelgen, 2, "gemwick-levelgen: wants a recipe file (see --help)"},
        {levelgen + " " + In("swap.script"), 1, "gemwick-levelgen: " + In("swap.script") + ": recipe: not JSON"},
        {sim + " --level abc", 2, "gemwick-sim: --level " + levels + "\"abc\""},
        {sim + " --seed -5", 2, "gemwick-sim: " + seeds + "\"-5\""},
        {sim + " --seed 99999999999999999999", 2, "gemwick-sim: " + seeds + "\"99999999999999999999\""},
        {sim + " --seed 18446744073709551615 --level 1 --attempts 1", 0, ""},
        {sim + " --attempts 0", 2, "gemwick-sim: --attempts wants a whole number from 1 to 100000000, found \"0\""},
        {sim + " --boosters 1001", 2, "gemwick-sim: --boosters wants a whole number from 0 to 1000, found \"1001\""},
        {sim + " --strategy best", 2, "gemwick-sim: --strategy wants random, greedy or goal, found \"best\""},
        {sim + " --attempts", 2, "gemwick-sim: --attempts wants a value"},
        {sim + " --fast", 2, "gemwick-sim: unknown option \"--fast\" (see --help)"},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after one fails, and each failure
    // prints its command and what the program said.
    for (const Case& c : cases) {
        const ProgramRun run = RunProgram(c.command, folder_ / "data");
        EXPECT_EQ(run.exitCode, c.exitCode) << c.command << "\n" << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.command << "\n" << run.errors;
    }
}

// Boots the game without a window and with ads switched on, then looks in the development log on
// standard error for the searches that start-up should have made.
TEST_F(CommandLine, WithAdsOnTheHeadlessStartUpSearchesTheRewardedAndBannerTiers) {
    const std::string game = GEMWICK_GAME_PROGRAM;
    const ProgramRun run =
        RunProgram("GEMWICK_ADS=on GEMWICK_DEVELOPMENT_LOG=1 '" + game + "' --headless --boot-only", folder_ / "data");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // The space at the end closes the event's name, so a longer name with the same beginning does
    // not count.
    for (const char* line : {"RewardedAdsManagerOnAdSent ", "BannerAdsManagerOnAdSent "}) {
        EXPECT_NE(run.errors.find(line), std::string::npos) << line << "\n" << run.errors.substr(0, 2000);
    }
    // The interstitial's first search waits for a level.
    EXPECT_EQ(run.errors.find("InterstitialAdsManagerOnAdSent"), std::string::npos);
}

// Calls the option readers directly, without starting a program, to cover more spellings than the
// runs above.
TEST(CommandLineValues, WholeNumbersAndLevelsAreReadStrictly) {
    using Gemwick::App::LevelOption;
    using Gemwick::App::OptionError;
    using Gemwick::App::WholeNumberOption;
    EXPECT_EQ(WholeNumberOption("--n", "7", 0, 10), 7);
    // Many of these pass a lenient reader such as strtol, which skips leading spaces, takes a plus
    // sign and stops quietly at the first odd character. The others are empty, just outside 0 to
    // 10 (11 and -1), or too large for any built-in integer of 64 bits.
    for (const char* bad : {"", " 7", "7 ", "+7", "0x7", "7e0", "11", "-1", "99999999999999999999"}) {
        EXPECT_THROW(WholeNumberOption("--n", bad, 0, 10), OptionError) << bad;
    }
    // The list has a gap on purpose: 3 lies between 1 and 5 but is not in it, so a mere range
    // check would wrongly take it. With a gap the message names each level instead of saying "1 to
    // 120".
    EXPECT_EQ(LevelOption("--level", "5", {1, 2, 5}), 5);
    // Caught by hand because the message is compared too, which EXPECT_THROW cannot do.
    // ADD_FAILURE reports the case where nothing is thrown.
    try {
        LevelOption("--level", "3", {1, 2, 5});
        ADD_FAILURE() << "level 3 taken";
    } catch (const OptionError& error) {
        EXPECT_STREQ(error.what(), "--level wants one of the levels 1, 2, 5, found \"3\"");
    }
}

}  // namespace
