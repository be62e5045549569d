#include "apps/gemwick/Boot.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <thread>

#include "analytics/AnalyticsManager.h"
#include "analytics/SdkStandIns.h"
#include "apps/gemwick/GameAds.h"
#include "board/PuzzleMatchManager.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "services/Environment.h"
#include "services/HttpRequestProvider.h"

namespace Gemwick::App {

using Game::Common::PuzzleMatchManager;

namespace {

// The profile's folder for this copy alone: a second copy stops here (ProfileInUse), before it
// has read anything it could later write over the first one's.
std::unique_ptr<engine::ProfileLock> LockProfile() {
    std::filesystem::path folder;
    try {
        folder = engine::SqliteSettings::DefaultPath().parent_path();
    } catch (const std::exception&) {
        // No home folder: the settings are kept in memory and there is nothing to guard.
        return nullptr;
    }
    return std::make_unique<engine::ProfileLock>(folder);
}

// The player's settings store; when it cannot be opened (a folder that cannot be written, no
// home folder), the game plays on with a store in memory and says so once: with the stored
// values where they can still be read, so that the player sees their progress.
std::unique_ptr<engine::Settings> OpenSettings() {
    std::filesystem::path file;
    try {
        file = engine::SqliteSettings::DefaultPath();
        if (const char* home = std::getenv("HOME"); home == nullptr || *home == '\0') {
            std::fprintf(stderr, "gemwick: HOME is not set; the settings are kept in %s\n", file.c_str());
        }
        return std::make_unique<engine::SqliteSettings>(file);
    } catch (const std::exception& error) {
        try {
            if (std::unique_ptr<engine::MemorySettings> copy = file.empty() ? nullptr : engine::SqliteSettings::ReadCopy(file)) {
                std::fprintf(stderr, "gemwick: %s; your progress is shown as stored, but nothing will be saved\n",
                             error.what());
                return copy;
            }
        } catch (const std::exception&) {
            // Nothing readable either: a new player, as below.
        }
        std::fprintf(stderr, "gemwick: %s; playing on without saving progress\n", error.what());
        return std::make_unique<engine::MemorySettings>();
    }
}

// Beside the settings; empty (batches kept in memory) where there is no folder for them.
std::filesystem::path BIOutboxFile() {
    try {
        return engine::SqliteSettings::DefaultPath().parent_path() / "bi-outbox.db";
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

Tandry::DateTime SessionClock::LocalNow() const {
    constexpr std::int64_t kTicksPerMicro = Tandry::DateTime::TicksPerSecond / 1'000'000;
    return Tandry::DateTime(start_.ticks() + world_.time().unscaledNow() * kTicksPerMicro);
}

FrameworkBoot::FrameworkBoot(engine::World& world, GameAds* ads, bool window, BootOverrides overrides)
    : world_(world), openLevel_(world) {
    const bool ownStore = overrides.settings == nullptr;
    // A replay plays on its recorded records in memory: it neither locks nor reads the profile,
    // so it runs beside the game.
    if (ownStore) lock_ = LockProfile();
    settings_ = ownStore ? OpenSettings() : std::move(overrides.settings);
    Tandry::Environment::Load(world.resources());
    if (!overrides.environment.empty()) Tandry::Environment::Apply(overrides.environment);
    platform_ = std::make_unique<engine::Platform>(world, *settings_);
    world.CreateObject("PuzzleMatchManager").AddComponent<PuzzleMatchManager>();
    world.CreateObject("Adjust").AddComponent<Tandry::Analytics::Providers::AdjustStartup>();

    // The BI batches not yet delivered wait in a file of their own beside the settings, so the
    // BI threads never wait on the settings' lock.
    Tandry::Analytics::AnalyticsManager& analytics = world.Get<Tandry::Analytics::AnalyticsManager>();
    analytics.Configure({ownStore ? BIOutboxFile() : std::filesystem::path{}});

    Tandry::TandrySetup setup;
    setup.settings = settings_.get();
    setup.clock = overrides.clock != nullptr ? overrides.clock : &systemClock_;
    setup.platform = platform_.get();
    setup.analytics = &analytics;
    setup.messageRecords = &messageRecords_;
    setup.openLevel = &openLevel_;
    setup.gameConfig = [&world]() -> const Game::Common::GameConfiguration* {
        const PuzzleMatchManager* manager = world.Find<PuzzleMatchManager>();
        return manager != nullptr ? &manager->gameConfig : nullptr;
    };
    engine::GameObject& rootObject = world.CreateObject("TandryManager");
    if (ads != nullptr && Tandry::Environment::AdsEnabled) {
        ads->Install(world, rootObject, setup, window);
    }
    root_ = &rootObject.AddComponent<Tandry::TandryManager>(std::move(setup));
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
    while (!(root_->initializationFinished() && Tandry::TandryManager::playerData(world_) != nullptr)) {
        if (Clock::now() > deadline || (root_->initialized && !root_->initializationRunning() && !root_->initializationFinished())) {
            return false;
        }
        world_.Tick(engine::Time::kHeadlessFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace Gemwick::App
