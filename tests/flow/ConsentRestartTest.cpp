/*
 * Runs the real game program five times over one temporary data directory and judges each run by
 * the JSON report it leaves and by the settings database. The launches form a chain: each starts
 * from what the one before stored, so their order in the table is part of the test. A killed run
 * is judged by what is absent: no report and no consent key.
 */
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/Settings.h"

namespace {

// Everything the command printed, standard error included.
std::string RunCommand(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    // A pipe that cannot be opened gives the same empty string as a silent command. The exit
    // status is dropped too, so a failed launch shows only through its report.
    if (pipe == nullptr) return output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
    return output;
}

std::string ReadFile(const std::filesystem::path& path) {
    // A missing file reads as an empty string, so a launch that wrote no report fails the scene
    // check and prints its output.
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game itself, started again and again on one profile: the consent prompt stands over the
// title screen on every launch until the player accepts it, whether the launch before ended
// normally or was killed, and never after.
TEST(ConsentAcrossRestarts, AskedUntilAcceptedThenNeverAgain) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto home = std::filesystem::temp_directory_path() /
                      ("gemwick-consent-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                       std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    {
        // The inner block closes the stream, so the script is on disk before a launch reads it.
        std::ofstream accept(home / "accept.script");
        accept << "2.5 button Accept\n";
    }
    const std::string env = "XDG_DATA_HOME='" + home.string() + "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ";
    const std::string program = std::string("'") + GEMWICK_GAME_PROGRAM + "' --size 270x480 --report '" +
                                (home / "report.json").string() + "' ";
    const std::string game = env + program;
    struct Launch {
        const char* name;
        std::string command;
        bool promptAtEnd;
    };
    // The killed launch is put together from its parts because timeout has to stand after the
    // variable assignments and before the program. It gets no frame count, and its promptAtEnd is
    // never read.
    const Launch launches[] = {
        {"first launch", game + "--frames 150", true},
        {"killed with the prompt up", env + "timeout -s KILL 3 " + program, false},
        {"after the kill", game + "--frames 150", true},
        {"accepting", game + "--frames 240 --script '" + (home / "accept.script").string() + "'", false},
        {"after accepting", game + "--frames 150", false},
    };
    for (const Launch& launch : launches) {
        // Without this, the report of the launch before could pass for this one's, and the killed
        // launch would seem to have written one.
        std::filesystem::remove(home / "report.json");
        const std::string output = RunCommand(launch.command);
        if (launch.command.find("timeout") != std::string::npos) {
            EXPECT_FALSE(std::filesystem::exists(home / "report.json")) << launch.name << ": " << output;
            engine::SqliteSettings stored(home / "gemwick" / "settings.db");
            EXPECT_FALSE(stored.HasKey("GDPR")) << launch.name;
            continue;
        }
        const std::string report = ReadFile(home / "report.json");
        ASSERT_NE(report.find("\"scene\": \"HomeScene\""), std::string::npos) << launch.name << ": " << report << output;
        const std::string expected = std::string("\"consentPrompt\": ") + (launch.promptAtEnd ? "true" : "false");
        EXPECT_NE(report.find(expected), std::string::npos) << launch.name << ": " << report;
    }
    engine::SqliteSettings stored(home / "gemwick" / "settings.db");
    EXPECT_EQ(stored.GetString("GDPR"), "yes");
    std::filesystem::remove_all(home);
}

}  // namespace
