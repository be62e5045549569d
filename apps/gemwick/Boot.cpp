#include "apps/gemwick/Boot.h"

#include <chrono>
#include <thread>

#include "analytics/AnalyticsManager.h"
#include "analytics/SdkStandIns.h"
#include "board/PuzzleMatchManager.h"
#include "engine/GameObject.h"
#include "services/Environment.h"

namespace Gemwick::App {

using Game::Common::PuzzleMatchManager;

FrameworkBoot::FrameworkBoot(engine::World& world)
    : world_(world), settings_(std::make_unique<engine::SqliteSettings>(engine::SqliteSettings::DefaultPath())) {
    Tandry::Environment::Load(world.resources());
    platform_ = std::make_unique<engine::Platform>(world, *settings_);
    world.CreateObject("PuzzleMatchManager").AddComponent<PuzzleMatchManager>();
    world.CreateObject("Adjust").AddComponent<Tandry::Analytics::Providers::AdjustStartup>();

    // The BI batches not yet delivered wait in a file of their own beside the settings, so the
    // BI threads never wait on the settings' lock.
    Tandry::Analytics::AnalyticsManager& analytics = Tandry::Analytics::AnalyticsManager::Instance();
    analytics.Configure({engine::SqliteSettings::DefaultPath().parent_path() / "bi-outbox.db"});

    Tandry::TandrySetup setup;
    setup.settings = settings_.get();
    setup.clock = &clock_;
    setup.platform = platform_.get();
    setup.analytics = &analytics;
    setup.gameConfig = []() -> const Game::Common::GameConfiguration* {
        return PuzzleMatchManager::instance != nullptr ? &PuzzleMatchManager::instance->gameConfig : nullptr;
    };
    root_ = &world.CreateObject("TandryManager").AddComponent<Tandry::TandryManager>(std::move(setup));
}

FrameworkBoot::~FrameworkBoot() = default;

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
