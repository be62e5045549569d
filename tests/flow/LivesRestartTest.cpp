/*
 * Runs the built game as a separate process on a settings database prepared here, and reads the
 * player record back from what that process prints. An in-process launch first saves the record
 * through the game's own code. The program then boots with its data directory set to the same
 * temporary folder, so the database is the only thing the two runs share.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/Settings.h"
#include "services/Clock.h"
#include "services/DateTime.h"
#include "services/TandryManager.h"
#include "tests/support/BootFixture.h"

namespace Gemwick::Testing {
namespace {

// Everything the command printed on its standard output.
std::string RunCommand(const std::string& command) {
    std::string output;
    // When no pipe can be opened, the empty result makes the caller's search for the record fail.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
    return output;
}

// A player closed the game 1000 seconds after their next life was due, with 2 lives: the game
// itself, started again on the same stored settings, gives that life and counts the next.
TEST_F(FrameworkTest, TheGameRefillsLivesOnARestartAfterItWasClosed) {
    const auto home = std::filesystem::temp_directory_path() /
                      ("gemwick-restart-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "gemwick");
    const Tandry::SystemClock wall;
    {
        // This block destroys the launch and its settings before the other process starts on the
        // same database.
        engine::SqliteSettings stored(home / "gemwick" / "settings.db");
        FrameworkLaunch launch(stored, wall, config);
        ASSERT_TRUE(launch.RunBoot());
        Tandry::PlayerData& record = *Tandry::TandryManager::playerData(launch.world());
        record.nextLevel = 5;
        record.lives = 2;
        record.nextLifeTime = Tandry::ToBinaryText(wall.LocalNow().AddSeconds(-1000), wall.UtcOffsetSeconds());
        launch.root().SavePlayerData();
    }

    const std::string output = RunCommand("XDG_DATA_HOME='" + home.string() + "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                                   GEMWICK_GAME_PROGRAM + "' --boot-only 2>&1");
    const auto line = output.find("PlayerData: ");
    ASSERT_NE(line, std::string::npos) << output;
    const auto end = output.find('\n', line);
    // The prefix "PlayerData: " is 12 characters long. With no newline after it, end is npos and
    // substr stops at the end of the output.
    const auto record = Tandry::PlayerData::FromJson(output.substr(line + 12, end - line - 12));
    ASSERT_NE(record, nullptr) << output;
    EXPECT_EQ(record->lives, 3);
    ASSERT_TRUE(record->nextLifeTime.has_value());
    const auto next = Tandry::FromBinaryText(*record->nextLifeTime, wall.UtcOffsetSeconds());
    ASSERT_TRUE(next.has_value());
    const double left = static_cast<double>(next->ticks() - wall.LocalNow().ticks()) / Tandry::DateTime::TicksPerSecond;
    // 1800 - 1000 = 800 seconds remain; the tolerance covers the real time that passes while the
    // program boots.
    EXPECT_NEAR(left, 800, 30);
    std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace Gemwick::Testing
