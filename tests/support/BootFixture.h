#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/GameConfiguration.h"
#include "engine/Platform.h"
#include "engine/Settings.h"
#include "engine/testing/TestWorld.h"
#include "services/Clock.h"
#include "services/TandryManager.h"

namespace Tandry {
class GameEvents;
}

namespace Gemwick::Testing {

// One launch of the framework in a world of its own: the device, the root component and the
// hand-stepped clock. The stored settings and the calendar belong to the test, so a second
// launch finds what the first one stored.
class FrameworkLaunch {
public:
    // `plugIn` may plug parts of the launch's own world into the setup (its analytics).
    using PlugIn = std::function<void(engine::World&, Tandry::TandrySetup&)>;
    FrameworkLaunch(engine::Settings& settings, const Tandry::Clock& clock,
                    const Gemwick::Game::Common::GameConfiguration& config, std::uint64_t seed = 1,
                    Tandry::TandrySetup plugins = {}, const PlugIn& plugIn = {});
    ~FrameworkLaunch();

    engine::testing::TestWorld& world() { return world_; }
    Tandry::TandryManager& root() { return *root_; }
    // The launch's hub. The start-up waits for the device's answer, a frame later, so what
    // subscribes right after the launch is made hears all of it.
    Tandry::GameEvents& hub();

    // Steps frames until the start-up has run to its end and a player record exists; false
    // when that does not happen within `maxSeconds`.
    bool RunBoot(float maxSeconds = 60);

private:
    engine::testing::TestWorld world_;
    std::unique_ptr<engine::Platform> platform_;
    Tandry::TandryManager* root_ = nullptr;
};

// The build settings and the engine log, cleared before and after each test. Each launch has a
// world of its own, with its own root, player record and QA switch.
class FrameworkTest : public testing::Test {
protected:
    FrameworkTest();
    ~FrameworkTest() override;

    // The engine log lines of type error written during the test.
    const std::vector<std::string>& engineErrors() const { return *engineErrors_; }

    engine::MemorySettings settings;
    Tandry::ManualClock clock{Tandry::DateTime::FromParts(2021, 3, 7, 18, 5, 9), 3600};
    Gemwick::Game::Common::GameConfiguration config = [] {
        Gemwick::Game::Common::GameConfiguration c;
        c.initialCoins = 250;
        c.maxLives = 5;
        return c;
    }();

private:
    std::shared_ptr<std::vector<std::string>> engineErrors_ = std::make_shared<std::vector<std::string>>();
};

}  // namespace Gemwick::Testing
