#pragma once

// The rules of the game's economy, each in one function named after it. Their numbers are the
// game configuration's (records/GameConfiguration.h); the lives and coins systems keep the
// balances and apply these rules.

#include "flow/economy/Economy.h"

namespace Gemwick::Game::Common {
struct GameConfiguration;
}

namespace Gemwick::Game::Economy {

// The configuration the rules read: the handle's, or the defaults when it has none.
const Common::GameConfiguration& ConfigOf(const Economy& economy);

// The coins a win pays for its stars (and that a video on the win popup pays once more).
int CoinsForStars(const Common::GameConfiguration& config, int stars);

// Lives count once the player's next level has reached `levelToStartCountLives`; before that an
// attempt costs nothing and the lives counter shows them as unlimited.
bool LivesCount(const Common::GameConfiguration& config, int nextLevel);

// An attempt at a level costs one life, taken as its goals popup opens (while lives count).
void TakeLifeForAttempt(const Economy& economy);

// A win gives the attempt's life back, up to the maximum.
void GiveLifeBackForWin(const Economy& economy);

// A level starts, from the map or as a replay, only with a life left; otherwise the lives shop
// opens in its place.
bool HasLifeToPlay(const Economy& economy);

// Every `treasureChestInterval`-th level carries a treasure chest on the map until it is opened;
// it pays `treasureChestCoins`.
bool HasTreasureChest(const Common::GameConfiguration& config, int level);
int TreasureChestCoins(const Common::GameConfiguration& config);

// Every `spinWheelInterval`-th level may have a wheel of fortune beside its button.
bool HasSpinWheel(const Common::GameConfiguration& config, int level);

}  // namespace Gemwick::Game::Economy
