// The program that tests/kill/kill.sh kills: it boots the services framework on a real
// settings store (saving GameData at start-up), then plays level results in a loop through
// the game's own save paths (PlayerData after each result, a plain setting beside it),
// printing each count once it is committed. Each result also moves the economy through its
// own systems, each step saving the record: 10 coins earned, 3 spent on a bomb, the bomb
// stocked, a life taken and given back, and the sound switched through the settings popup's
// Save (on after an even number of results, off after an odd one). Each launch first accepts
// the consent prompt, takes the first play's shortcut (the flag saved in GameData) and sends a
// feedback text (nothing of it is stored). With --check it reads the store back instead.
//
//   gemwick-save-loop STORE           runs until killed
//   gemwick-save-loop --check STORE   prints "COUNT FIRST-OPEN" of a sound store, or fails

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "analytics/BIMessageRecords.h"
#include "board/PuzzleMatchManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "services/Clock.h"
#include "services/GameData.h"
#include "services/PlayerData.h"
#include "services/TandryManager.h"
#include "flow/economy/CoinsSystem.h"
#include "flow/economy/EconomySetup.h"
#include "flow/economy/LivesSystem.h"
#include "flow/economy/PlayerProgress.h"
#include "core/SoundManager.h"
#include "engine/Ui.h"
#include "flow/front/GDPR_Prompt.h"
#include "flow/front/HomeScene.h"
#include "flow/level/RateUsPopups.h"
#include "flow/front/SettingsPopup.h"
#include "services/MessagePoster.h"
#include "tests/support/BootFixture.h"

namespace {

constexpr std::string_view kCountKey = "SaveLoop.count";
constexpr int kEarned = 10;
constexpr int kSpent = 3;
constexpr auto kBooster = Gemwick::Game::Common::BoosterType::Bomb;

// How far the economy of a record that holds `results` results is into the next one: every
// step of a result is saved on its own, so a kill may leave the record between two of them.
// 0 none done, 1 coins earned, 2 coins spent, 3 bomb stocked; -1 for a record that lost or
// counted twice a coin, a booster or a life.
int EconomyStep(Tandry::PlayerData& player, int results) {
    const int coins = player.coins;
    const int bombs = player.GetBoosterAmount(static_cast<int>(kBooster));
    const int whole = (kEarned - kSpent) * results;
    if (coins == whole && bombs == results && player.lives == 5) return 0;
    if (coins == whole + kEarned && bombs == results && player.lives == 5) return 1;
    if (coins == whole + kEarned - kSpent && bombs == results && player.lives == 5) return 2;
    // The life is taken and given back after the bomb.
    if (coins == whole + kEarned - kSpent && bombs == results + 1 && (player.lives == 5 || player.lives == 4)) return 3;
    return -1;
}

// The sound is on after an even number of results; the switch for the next result is saved
// after its economy steps, before the result itself.
bool SoundAfter(int results) { return results % 2 == 0; }

std::string EconomyFault(Tandry::PlayerData& player, int results) {
    const int step = EconomyStep(player, results);
    if (step >= 0 && (player.soundOn == SoundAfter(results) || step == 3)) return {};
    if (step >= 0) {
        return "after " + std::to_string(results) + " results the sound is switched for the next one before its economy";
    }
    return "after " + std::to_string(results) + " results the record holds " + std::to_string(player.coins) +
           " coins, " + std::to_string(player.GetBoosterAmount(static_cast<int>(kBooster))) + " bombs and " +
           std::to_string(player.lives) + " lives";
}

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
    // Both are stored at the start of the launch that committed the first count.
    if (count > 0 && !settings.HasKey("GDPR")) {
        return Fail("the consent was lost");
    }
    const Tandry::SystemClock clock;
    std::string firstOpen = "-";
    if (gameText) {
        const auto game = Tandry::GameData::FromJson(*gameText, clock);
        if (!game) {
            return Fail("GameData is null");
        }
        firstOpen = Tandry::FormatRoundTrip(game->firstAppOpenDate, 0);
        if (count > 0 && !game->IsFlagged(GoStraightToLevel::kFirstSessionFlag)) {
            return Fail("the first play's flag was lost");
        }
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
        if (const std::string fault = EconomyFault(*player, player->nextLevel); !fault.empty()) {
            return Fail(fault);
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
    config.maxLives = 5;
    Gemwick::Testing::FrameworkLaunch launch(settings, clock, config);
    if (!launch.RunBoot()) {
        return Fail("the start-up did not finish");
    }
    using Gemwick::Game::Common::PuzzleMatchManager;
    auto& manager = launch.world().world().CreateObject("PuzzleMatchManager").AddComponent<PuzzleMatchManager>();
    manager.gameConfig.maxLives = 5;
    manager.gameConfig.levelToStartCountLives = 1;
    Gemwick::Game::Common::InstallEconomy(manager, nullptr, &settings);
    engine::World& world = launch.world().world();
    Gemwick::Game::Common::PlayerProgress& progress = world.Get<Gemwick::Game::Common::PlayerProgress>();
    Tandry::PlayerData& player = *Tandry::TandryManager::playerData(world);
    world.CreateObject("SoundManager").AddComponent<Gemwick::Core::SoundManager>();
    engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();

    // The front's saves: the consent, the first play's flag, a feedback text.
    auto& consent = world.CreateObject("Consent").AddComponent<GDPR_Prompt>();
    consent.settings = &settings;
    if (!consent.GetAcceptedPolicyState()) consent.AcceptPolicy();
    world.CreateObject("PlayButton").AddComponent<GoStraightToLevel>().GoStraightToLevelIfFirstSession();
    if (launch.root().messagePoster != nullptr) {
        launch.root().messagePoster->PostRequest(
            *Tandry::Services::BI::BIMessageRecords().FeedbackRecord(world, Gemwick::Game::Popups::FeedbackPopup::kEventName, "kill test"));
    }

    // The record may be one result ahead of the setting, written after it, and part of the way
    // into the next: the loop goes on from where the record stands, as the game would, so that
    // nothing is paid twice.
    int step = EconomyStep(player, player.nextLevel);
    if (step < 0) {
        return Fail(EconomyFault(player, player.nextLevel));
    }
    for (int count = player.nextLevel;; ++count, step = 0) {
        const int level = count % 12 + 1;
        if (step < 1) world.Find<Gemwick::Game::Common::CoinsSystem>()->BuyCoins(kEarned, Tandry::CoinSource::WinpopupCoins);
        if (step < 2) world.Find<Gemwick::Game::Common::CoinsSystem>()->SpendCoins(kSpent, Tandry::CoinTarget::Booster);
        if (step < 3) {
            progress.SetBoosterAmount(kBooster, progress.GetBoosterAmount(kBooster) + 1);
            progress.SavePlayerData();
        }
        if (player.lives == 5) world.Find<Gemwick::Game::Common::LivesSystem>()->RemoveLife();
        world.Find<Gemwick::Game::Common::LivesSystem>()->AddLife();
        // Saved only when it changes the switch, so a loop that goes on after a kill does not
        // flip it back.
        auto& settingsPopup = Gemwick::Game::Popups::SettingsPopup::Create(canvas);
        settingsPopup.currentAvatar = player.avatarSelected;
        settingsPopup.currentMusic = player.musicOn ? 1 : 0;
        settingsPopup.OnSoundSliderValueChanged(SoundAfter(count + 1) ? 1 : 0);
        settingsPopup.OnSaveButtonPressed();
        world.Destroy(settingsPopup.gameObject());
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
