/*
 * Boots the framework in a test world and steps frames until start-up ends with a player record. A
 * launch seeds the random generator, builds the platform, fills the setup, then passes it to the
 * root component. The test base resets the environment and gathers engine error lines.
 */
#include "tests/support/BootFixture.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "services/Environment.h"
#include "services/GameEvents.h"
#include "services/QaManager.h"

namespace Gemwick::Testing {

FrameworkLaunch::FrameworkLaunch(engine::Settings& settings, const Tandry::Clock& clock,
                                 const Gemwick::Game::Common::GameConfiguration& config, std::uint64_t seed,
                                 Tandry::TandrySetup plugins, const PlugIn& plugIn) {
    world_.world().random().Seed(seed);
    platform_ = std::make_unique<engine::Platform>(world_.world(), settings);
    // The setup keeps the addresses of settings, clock and config, so all three must outlive the
    // launch.
    plugins.settings = &settings;
    plugins.clock = &clock;
    plugins.platform = platform_.get();
    plugins.gameConfig = [&config] { return &config; };
    // Runs after the fields above are filled, so it can replace them, and before the setup is
    // moved away.
    if (plugIn) plugIn(world_.world(), plugins);
    root_ = &world_.world().CreateObject("TandryManager").AddComponent<Tandry::TandryManager>(std::move(plugins));
}

FrameworkLaunch::~FrameworkLaunch() = default;

Tandry::GameEvents& FrameworkLaunch::hub() { return world_.world().Get<Tandry::GameEvents>(); }

bool FrameworkLaunch::RunBoot(float maxSeconds) {
    return world_.RunUntil(
        [this] { return root_->initializationFinished() && Tandry::TandryManager::playerData(world()) != nullptr; },
        maxSeconds);
}

FrameworkTest::FrameworkTest() {
    Tandry::Environment::Reset();
    engine::log::SetSink([errors = engineErrors_](engine::LogType type, std::string_view line) {
        if (type == engine::LogType::Error) {
            errors->emplace_back(line);
        }
    });
}

FrameworkTest::~FrameworkTest() {
    Tandry::Environment::Reset();
    engine::log::SetSink({});
}

}  // namespace Gemwick::Testing
