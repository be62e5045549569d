#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/PuzzleMatchManager.h"
#include "flow/economy/CoinsSystem.h"
#include "flow/economy/DesktopStore.h"
#include "flow/economy/LivesSystem.h"
#include "flow/economy/PlayerProgress.h"
#include "services/EventData.h"
#include "fixtures/BoardFixture.h"
#include "tests/support/BootFixture.h"

namespace Gemwick::Core {
class BaseScene;
class Popup;
}  // namespace Gemwick::Core

namespace Gemwick::Game::Scenes {
class GameScene;
}

namespace Gemwick::Testing {

// The economy of a booted framework: the player record loaded from `settings`, the application
// root with its lives, coins and store systems (the desktop store answering), a scene to open
// popups on, and a record of the hub's economy events.
class EconomyTest : public FrameworkTest {
protected:
    EconomyTest();
    ~EconomyTest() override;

    // Boots on `store` (the test's in-memory settings unless given) and installs the economy.
    // `beforeEconomy` runs on the loaded record before the lives system first looks at it.
    void Launch(engine::Settings* store = nullptr, const std::function<void(Tandry::PlayerData&)>& beforeEconomy = {});
    // Ends the launch as a closed game would: the world and every static of the process go.
    void Quit();
    // A level scene (the window's, without a window) on a small level of `limit` moves, with
    // the player record as the board's player, whose moves left become specials on a win when
    // `awardMovesLeft`. Replaces the plain scene.
    Game::Scenes::GameScene& OpenLevel(int limit = 20, bool awardMovesLeft = false);

    engine::testing::TestWorld& world() { return launch_->world(); }
    Tandry::PlayerData& player() { return *Tandry::TandryManager::playerData(world()); }
    Game::Common::PuzzleMatchManager& manager() { return *world().Find<Game::Common::PuzzleMatchManager>(); }
    Game::Common::LivesSystem& lives() { return *world().world().Find<Game::Common::LivesSystem>(); }
    Game::Common::CoinsSystem& coins() { return *world().world().Find<Game::Common::CoinsSystem>(); }
    Game::Common::DesktopStore& store();
    Core::BaseScene& scene() { return *scene_; }
    Core::Popup* top() const;
    // A tap on the middle of `widget` through the screen, as a player's finger lands: the
    // canvas picks the widget on top there. Lets the button's action run.
    void TapOnScreen(const engine::GameObject& widget);
    // The record as stored in the settings now.
    std::unique_ptr<Tandry::PlayerData> Stored(engine::Settings* store = nullptr) const;
    std::string MomentIn(std::int64_t seconds) const;

    std::vector<Tandry::EventData_Coins> received;
    std::vector<Tandry::EventData_Coins> spent;
    std::vector<Tandry::Event_IAP> purchaseClicks;
    std::vector<Tandry::Event_IAP> completed;
    std::vector<Tandry::Event_IAP> failed;
    std::vector<std::string> storeOpenTags;
    std::vector<Tandry::EventData_Level> storeOpenRecords;
    std::vector<Tandry::EventData_BoosterButtons> boosterClicks;
    // The sounds played, by clip name.
    std::vector<std::string> heard;
    long Heard(const std::string& clip) const;
    // The framework's plug-ins for the next launch (every one left null does nothing).
    Tandry::TandrySetup plugins;

private:
    // Records the launch's economy events.
    void Listen(Tandry::GameEvents& hub);

    std::unique_ptr<FrameworkLaunch> launch_;
    Core::BaseScene* scene_ = nullptr;
    engine::Settings* store_ = nullptr;
    std::vector<Tandry::Subscription> subscriptions_;
};

}  // namespace Gemwick::Testing
