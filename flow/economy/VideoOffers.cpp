/*
 * Looks up the configured reward source for a video offer and falls back to one that carries just
 * the name, so callers get a usable source either way.
 */
#include "flow/economy/VideoOffers.h"

#include "board/PuzzleMatchManager.h"
#include "engine/World.h"

namespace Gemwick::Game::Economy {

Tandry::RewardSource OfferedRewardSource(engine::World& world, Tandry::RewardSourceName name) {
    if (const Common::PuzzleMatchManager* manager = world.Find<Common::PuzzleMatchManager>()) {
        if (const auto configured = manager->gameConfigSO.GetRewardSource(name)) return *configured;
    }
    return Tandry::RewardSource{.name = name};
}

}  // namespace Gemwick::Game::Economy
