#include "flow/economy/VideoOffers.h"

#include "board/PuzzleMatchManager.h"

namespace Gemwick::Game::Economy {

Tandry::RewardSource OfferedRewardSource(Tandry::RewardSourceName name) {
    if (const Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance) {
        if (const auto configured = manager->gameConfigSO.GetRewardSource(name)) return *configured;
    }
    return Tandry::RewardSource{.name = name};
}

}  // namespace Gemwick::Game::Economy
