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

// A calendar that starts at a set moment and runs on with the world's unscaled time: a recorded
// session and its replay read the same days and hours at the same steps.
class SessionClock final : public Tandry::Clock {
public:
    SessionClock(const engine::World& world, Tandry::DateTime start, std::int64_t utcOffsetSeconds)
        : world_(world), start_(start), offset_(utcOffsetSeconds) {}

    Tandry::DateTime LocalNow() const override;
    std::int64_t UtcOffsetSeconds() const override { return offset_; }

private:
    const engine::World& world_;
    Tandry::DateTime start_;
    std::int64_t offset_;
};

// What a recorded or replayed session changes in the start-up.
struct BootOverrides {
    // Replaces the player's store (a replay plays on the recorded records, in memory, and keeps
    // the analytics batches in memory too); null: the player's own.
    std::unique_ptr<engine::Settings> settings;
    // The calendar the services read; null: the machine's.
    const Tandry::Clock* clock = nullptr;
    // A JSON object applied over the build settings as loaded; empty: none.
    std::string environment;
};

// The services framework started inside the game's world: the stored settings, the device,
// the wall clock and the framework root, with the application root holding the configuration
// that a new player is made from.
class FrameworkBoot {
public:
    // Reads the build settings and creates the roots; the start-up runs as the world ticks.
    // Throws engine::ProfileInUse when another copy of the game runs on the same profile.
    // With `ads`, the ad managers are installed beside the framework root (their creatives
    // drawn when `window`).
    explicit FrameworkBoot(engine::World& world, GameAds* ads = nullptr, bool window = false, BootOverrides overrides = {});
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
    Tandry::SystemClock systemClock_;
    Tandry::Services::BI::BIMessageRecords messageRecords_;
    Game::Scenes::OpenLevelOfScene openLevel_;
    Tandry::TandryManager* root_ = nullptr;
};

}  // namespace Gemwick::App
