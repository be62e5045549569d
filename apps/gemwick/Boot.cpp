#include "apps/gemwick/Boot.h"

#include <chrono>
#include <thread>

#include "board/PuzzleMatchManager.h"
#include "engine/GameObject.h"
#include "services/Environment.h"
#include "services/HttpRequestProvider.h"

namespace Gemwick::App {

using Game::Common::PuzzleMatchManager;

FrameworkBoot::FrameworkBoot(engine::World& world)
    : world_(world), settings_(std::make_unique<engine::SqliteSettings>(engine::SqliteSettings::DefaultPath())) {
    Tandry::Environment::Load(world.resources());
    platform_ = std::make_unique<engine::Platform>(world, *settings_);
    world.CreateObject("PuzzleMatchManager").AddComponent<PuzzleMatchManager>();

    Tandry::TandrySetup setup;
    setup.settings = settings_.get();
    setup.clock = &clock_;
    setup.platform = platform_.get();
    setup.gameConfig = []() -> const Game::Common::GameConfiguration* {
        return PuzzleMatchManager::instance != nullptr ? &PuzzleMatchManager::instance->gameConfig : nullptr;
    };
    root_ = &world.CreateObject("TandryManager").AddComponent<Tandry::TandryManager>(std::move(setup));
}

// Exchanges still in flight (a last analytics post) get their grace, then are cancelled, so
// leaving never waits for a server that does not answer.
FrameworkBoot::~FrameworkBoot() { Tandry::Utils::Http::HttpRequestProvider::FinishOnExit(); }

bool FrameworkBoot::Run() {
    // The proxy answer arrives in real time, so frames are paced rather than fast-forwarded.
    using Clock = std::chrono::steady_clock;
    const auto patience = std::chrono::milliseconds(Tandry::Environment::HttpConnectTimeoutMs) +
                          std::chrono::milliseconds(Tandry::Environment::HttpTimeoutMs) + std::chrono::seconds(5);
    const auto deadline = Clock::now() + patience;
    while (!(root_->initializationFinished() && Tandry::TandryManager::playerData != nullptr)) {
        if (Clock::now() > deadline || (root_->initialized && !root_->initializationRunning() && !root_->initializationFinished())) {
            return false;
        }
        world_.Tick(engine::Time::kHeadlessFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace Gemwick::App
