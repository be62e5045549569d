// The program that tests/kill/kill.sh kills: it boots the services framework on a real
// settings store (saving GameData at start-up), then plays level results in a loop through
// the game's own save paths (PlayerData after each result, a plain setting beside it),
// printing each count once it is committed. With --check it reads the store back instead.
//
//   gemwick-save-loop STORE           runs until killed
//   gemwick-save-loop --check STORE   prints "COUNT FIRST-OPEN" of a sound store, or fails

#include <sqlite3.h>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "services/Clock.h"
#include "services/GameData.h"
#include "services/PlayerData.h"
#include "services/TandryManager.h"
#include "tests/support/BootFixture.h"

namespace {

constexpr std::string_view kCountKey = "SaveLoop.count";

int Fail(const std::string& why) {
    std::fprintf(stderr, "gemwick-save-loop: %s\n", why.c_str());
    return 1;
}

int Check(const char* file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return Fail("cannot open the store");
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    const bool stepped = sqlite3_step(statement) == SQLITE_ROW;
    const std::string result = stepped ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)) : "";
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (result != "ok") {
        return Fail("integrity_check says " + result);
    }
    const engine::SqliteSettings settings(file);
    if (settings.HasKey("PlayerData.unreadable") || settings.HasKey("GameData.unreadable")) {
        return Fail("a record was found unreadable by a launch");
    }
    // A kill during the first start-up may leave a store with no record yet; once a count is
    // committed, both records are there.
    const auto playerText = settings.GetString(Tandry::TandryManager::kPlayerDataKey);
    const auto gameText = settings.GetString(Tandry::TandryManager::kGameDataKey);
    const int count = settings.GetInt(kCountKey, 0);
    if (count > 0 && (!playerText || !gameText)) {
        return Fail("a record is missing");
    }
    const Tandry::SystemClock clock;
    std::string firstOpen = "-";
    if (gameText) {
        const auto game = Tandry::GameData::FromJson(*gameText, clock);
        if (!game) {
            return Fail("GameData is null");
        }
        firstOpen = Tandry::FormatRoundTrip(game->firstAppOpenDate, 0);
    }
    if (playerText) {
        const auto player = Tandry::PlayerData::FromJson(*playerText);
        if (!player) {
            return Fail("PlayerData is null");
        }
        // The setting is written after the record, so the record is never behind it.
        if (player->nextLevel != count && player->nextLevel != count + 1) {
            return Fail("PlayerData holds " + std::to_string(player->nextLevel) + " results, the count " +
                        std::to_string(count));
        }
    }
    std::printf("%d %s\n", count, firstOpen.c_str());
    return 0;
}

int Loop(const char* file) {
    engine::log::SetSink([](engine::LogType type, std::string_view line) {
        if (type == engine::LogType::Error) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    engine::SqliteSettings settings(file);
    const Tandry::SystemClock clock;
    Gemwick::Game::Common::GameConfiguration config;
    Gemwick::Testing::FrameworkLaunch launch(settings, clock, config);
    if (!launch.RunBoot()) {
        return Fail("the start-up did not finish");
    }
    Tandry::PlayerData& player = *Tandry::TandryManager::playerData;
    for (int count = settings.GetInt(kCountKey, 0);; ++count) {
        const int level = count % 12 + 1;
        player.IncrementLevelRetries(level);
        player.SetLevelScore(level, count);
        player.SetStarsAmount(level, count % 4);
        player.nextLevel = count + 1;
        launch.root().SavePlayerData();
        settings.SetInt(kCountKey, count + 1);
        std::printf("%d\n", count + 1);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::string_view(argv[1]) == "--check") {
            return Check(argv[2]);
        }
        if (argc == 2) {
            return Loop(argv[1]);
        }
        return Fail("usage: gemwick-save-loop [--check] STORE");
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
}
