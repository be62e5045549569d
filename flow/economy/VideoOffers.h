#pragma once

#include "services/RewardSource.h"

namespace engine {
class World;
}

namespace Gemwick::Game::Economy {

// The reward source a popup offers a video for: the one the game configuration lists under
// that name in `world`'s game configuration (whether the offer weighs a queued interstitial among it), or a plain source of the
// name when the configuration lists none. Every video offer and its click go through it, so
// that the rewarded-option policy judges each offer as configured.
Tandry::RewardSource OfferedRewardSource(engine::World& world, Tandry::RewardSourceName name);

}  // namespace Gemwick::Game::Economy
