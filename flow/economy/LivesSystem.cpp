/*
 * Keeps the player's lives and gives them back over time. The lives and the moment of the next one
 * are in the player record, while the component holds only the running countdown. Start and a
 * return from the background go through CheckLives, which settles the time passed and resumes the
 * countdown; Update then ticks it each second and calls AddLife at zero. Listeners follow through
 * the two hooks, which also fire when lives are filled or a countdown starts.
 */
#include "flow/economy/LivesSystem.h"

#include <algorithm>
#include <cmath>

#include "board/PuzzleMatchManager.h"
#include "engine/World.h"
#include "flow/economy/CoinsSystem.h"
#include "flow/economy/EconomyRules.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Common {

namespace {

using Tandry::TandryManager;

// Null without a manager. The result points into the manager, so it is looked up for each use and
// not kept.
const GameConfiguration* Config(const engine::World& world) {
    const PuzzleMatchManager* manager = world.Find<PuzzleMatchManager>();
    return manager != nullptr ? &manager->gameConfig : nullptr;
}

}  // namespace

int LivesSystem::Lives(engine::World& world) {
    const Tandry::PlayerData* player = TandryManager::playerData(world).get();
    return player != nullptr ? player->lives : 0;
}

void LivesSystem::Awake() { WantUpdate(); }

void LivesSystem::OnDestroy() { world().Unclaim(*this); }

void LivesSystem::Start() { CheckLives(); }

void LivesSystem::OnApplicationPause(bool paused) {
    // Time in the background is counted from the stored moment, not from frames.
    if (!paused) CheckLives();
}

void LivesSystem::CheckLives() {
    const GameConfiguration* config = Config(world());
    if (TandryManager::Instance(world()) == nullptr || TandryManager::playerData(world()) == nullptr || config == nullptr) {
        return;
    }
    // Cleared before the checks below, so that with full lives, or no readable moment, no earlier
    // countdown runs on; otherwise it is started again from the stored moment.
    runningCountdown = false;
    Tandry::PlayerData& player = *TandryManager::playerData(world());
    if (player.lives >= config->maxLives || !player.nextLifeTime) {
        return;
    }
    const Tandry::Clock& clock = TandryManager::Instance(world())->clock();
    const auto next = Tandry::FromBinaryText(*player.nextLifeTime, clock.UtcOffsetSeconds());
    if (!next) {
        return;
    }
    const Tandry::DateTime now = clock.LocalNow();
    if (*next > now) {
        // Whole seconds, rounded up, so a moment a fraction ahead still waits for its tick.
        const std::int64_t ticks = next->ticks() - now.ticks();
        // Half a second left gives 1, where plain division would give 0.
        StartCountdown((ticks + Tandry::DateTime::TicksPerSecond - 1) / Tandry::DateTime::TicksPerSecond);
        return;
    }
    // Every period since the stored moment brought a life, and the moment itself one more.
    const std::int64_t period = std::max(config->timeToNextLife, 1);
    const std::int64_t elapsed = (now.ticks() - next->ticks()) / Tandry::DateTime::TicksPerSecond;
    // With a period of 1200, 1 life and a moment 3000 seconds past, this is 1 + 2 + 1 = 4 lives.
    // The sum is 64 bits wide and capped before the cast, so a very long absence cannot overflow
    // the int.
    const std::int64_t n = static_cast<std::int64_t>(player.lives) + elapsed / period + 1;
    player.lives = static_cast<int>(std::min<std::int64_t>(n, config->maxLives));
    TandryManager::SavePlayerRecord(world());
    if (n < config->maxLives) {
        // The part of the current period already waited is taken off: 3000 % 1200 is 600, so 600
        // of the 1200 seconds remain.
        StartCountdown(period - elapsed % period);
    }
    onCountdownFinished.Raise(player.lives);
}

void LivesSystem::Update() {
    if (!runningCountdown) {
        return;
    }
    accTime += world().time().deltaTime();
    if (accTime < 1.0f) {
        return;
    }
    accTime = 0;
    timeSpan -= 1;
    const auto secondsLeft = static_cast<std::int64_t>(std::max(0.0, std::floor(timeSpan)));
    SetTimeToNextLife(secondsLeft);
    onCountdownUpdated.Raise(timeSpan, Lives(world()));
    if (secondsLeft <= 0) {
        // The countdown must stop before AddLife, which starts the next one only when none is
        // running.
        StopCountdown();
        AddLife();
    }
}

void LivesSystem::StartCountdown(std::int64_t seconds) {
    // Calling this during a countdown replaces it, stored moment included. The hook fires at once
    // so listeners need not wait a second for the first tick.
    SetTimeToNextLife(seconds);
    timeSpan = static_cast<double>(seconds);
    accTime = 0;
    runningCountdown = true;
    onCountdownUpdated.Raise(timeSpan, Lives(world()));
}

void LivesSystem::StopCountdown() {
    runningCountdown = false;
    // Raised even when no countdown was running; GiveFullLives relies on this to announce the new
    // lives. The stored moment stays in the record, but CheckLives ignores it while the lives are
    // full.
    onCountdownFinished.Raise(Lives(world()));
}

void LivesSystem::SetTimeToNextLife(std::int64_t seconds) {
    if (TandryManager::Instance(world()) == nullptr || TandryManager::playerData(world()) == nullptr) {
        return;
    }
    const Tandry::Clock& clock = TandryManager::Instance(world())->clock();
    TandryManager::playerData(world())->nextLifeTime =
        Tandry::ToBinaryText(clock.LocalNow().AddSeconds(seconds), clock.UtcOffsetSeconds());
    TandryManager::SavePlayerRecord(world());
}

void LivesSystem::AddLife() {
    const GameConfiguration* config = Config(world());
    if (TandryManager::playerData(world()) == nullptr || config == nullptr) {
        return;
    }
    Tandry::PlayerData& player = *TandryManager::playerData(world());
    if (player.lives < config->maxLives) {
        player.lives += 1;
        TandryManager::SavePlayerRecord(world());
        // A life added from elsewhere during a countdown leaves the remaining wait as it is.
        if (!runningCountdown) StartCountdown(config->timeToNextLife);
    } else {
        StopCountdown();
    }
}

void LivesSystem::RemoveLife() {
    const GameConfiguration* config = Config(world());
    if (TandryManager::playerData(world()) == nullptr || config == nullptr) {
        return;
    }
    Tandry::PlayerData& player = *TandryManager::playerData(world());
    // The level judged is the record's next level.
    if (!Economy::LivesCount(*config, player.nextLevel)) {
        return;
    }
    player.lives = std::max(player.lives - 1, 0);
    TandryManager::SavePlayerRecord(world());
    // A countdown already under way goes on, so losing another life does not lengthen the wait for
    // the first one.
    if (player.lives < config->maxLives && !runningCountdown) {
        StartCountdown(config->timeToNextLife);
    }
}

void LivesSystem::RefillLives() {
    const GameConfiguration* config = Config(world());
    if (TandryManager::playerData(world()) == nullptr || config == nullptr) {
        return;
    }
    TandryManager::playerData(world())->lives = config->maxLives;
    if (CoinsSystem* coins = world().Find<CoinsSystem>()) coins->SpendCoins(config->livesRefillCost, Tandry::CoinTarget::Lives);
    // Saves the record and tells the listeners, after the coins have been charged.
    GiveFullLives();
}

void LivesSystem::GiveFullLives() {
    const GameConfiguration* config = Config(world());
    if (TandryManager::playerData(world()) == nullptr || config == nullptr) {
        return;
    }
    // The lives are set before StopCountdown because its hook passes on the count read from the
    // record at that moment.
    TandryManager::playerData(world())->lives = config->maxLives;
    TandryManager::SavePlayerRecord(world());
    StopCountdown();
}

LivesSystem::Listener LivesSystem::Subscribe(std::function<void(double, int)> update, std::function<void(int)> finish) {
    Listener listener;
    // An empty function gets no subscription, so a listener may follow just one of the hooks.
    if (update) listener.updated = onCountdownUpdated.Subscribe(std::move(update));
    if (finish) listener.finished = onCountdownFinished.Subscribe(std::move(finish));
    return listener;
}

}  // namespace Gemwick::Game::Common
