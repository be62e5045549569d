/*
 * Small stateless functions that work out the economy's rules from the configuration and pass life
 * changes on to the lives system. A missing lives system means play without limits: taking and
 * giving do nothing, and a level may start.
 */
#include "flow/economy/EconomyRules.h"

#include <algorithm>

#include "records/GameConfiguration.h"

namespace Gemwick::Game::Economy {

namespace {

// An interval of 0 or less turns the feature off and avoids a division by zero; an interval of 5
// picks levels 5, 10, 15.
bool EveryNth(int interval, int level) { return interval > 0 && level % interval == 0; }

}  // namespace

const Common::GameConfiguration& ConfigOf(const Economy& economy) {
    // Static, so the returned reference stays valid after the call.
    static const Common::GameConfiguration defaults;
    return economy.config != nullptr ? *economy.config : defaults;
}

int CoinsForStars(const Common::GameConfiguration& config, int stars) { return stars * config.coinsPerStar; }

bool LivesCount(const Common::GameConfiguration& config, int nextLevel) {
    // A next level below 1 is treated as level 1.
    return std::max(nextLevel, 1) >= config.levelToStartCountLives;
}

void TakeLifeForAttempt(const Economy& economy) {
    if (economy.lives != nullptr) economy.lives->RemoveLife();
}

void GiveLifeBackForWin(const Economy& economy) {
    if (economy.lives != nullptr) economy.lives->AddLife();
}

bool HasLifeToPlay(const Economy& economy) { return economy.lives == nullptr || economy.lives->lives() >= 1; }

bool HasTreasureChest(const Common::GameConfiguration& config, int level) {
    return EveryNth(config.treasureChestInterval, level);
}

int TreasureChestCoins(const Common::GameConfiguration& config) { return config.treasureChestCoins; }

bool HasSpinWheel(const Common::GameConfiguration& config, int level) { return EveryNth(config.spinWheelInterval, level); }

}  // namespace Gemwick::Game::Economy
