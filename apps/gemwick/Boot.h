#pragma once

#include <memory>

#include "analytics/BIMessageRecords.h"
#include "engine/Platform.h"
#include "engine/ProfileLock.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "flow/level/GameScene.h"
#include "services/Clock.h"
#include "services/TandryManager.h"

namespace Gemwick::App {

class GameAds;

// The services framework started inside the game's world: the stored settings, the device,
// the wall clock and the framework root, with the application root holding the configuration
// that a new player is made from.
class FrameworkBoot {
public:
    // Reads the build settings and creates the roots; the start-up runs as the world ticks.
    // Throws engine::ProfileInUse when another copy of the game runs on the same profile.
    // With `ads`, the ad managers are installed beside the framework root (their creatives
    // drawn when `window`).
    explicit FrameworkBoot(engine::World& world, GameAds* ads = nullptr, bool window = false);
    ~FrameworkBoot();
    FrameworkBoot(const FrameworkBoot&) = delete;
    FrameworkBoot& operator=(const FrameworkBoot&) = delete;

    // Ticks the world headless until the start-up has run to its end and a player record
    // exists. False when that takes longer than every time-out of the proxy exchange allows.
    bool Run();

    Tandry::TandryManager& root() { return *root_; }
    engine::Settings& settings() { return *settings_; }

private:
    engine::World& world_;
    std::unique_ptr<engine::ProfileLock> lock_;
    std::unique_ptr<engine::Settings> settings_;
    std::unique_ptr<engine::Platform> platform_;
    Tandry::SystemClock clock_;
    Tandry::Services::BI::BIMessageRecords messageRecords_;
    Game::Scenes::OpenLevelOfScene openLevel_;
    Tandry::TandryManager* root_ = nullptr;
};

}  // namespace Gemwick::App
