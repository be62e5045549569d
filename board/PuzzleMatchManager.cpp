#include "board/PuzzleMatchManager.h"

#include <stdexcept>

#include "core/FileUtils.h"
#include "engine/World.h"

namespace Gemwick::Game::Common {

void PuzzleMatchManager::Awake() {
    if (!world().Claim(*this)) {
        world().Destroy(gameObject());
        return;
    }
    gameObject().DontDestroyOnLoad();
    auto config = Core::LoadJsonFile<GameConfiguration>(world().resources(), "game_configuration");
    if (!config) {
        throw std::runtime_error("PuzzleMatchManager: the resource \"game_configuration\" is missing");
    }
    gameConfig = std::move(*config);
}

void PuzzleMatchManager::OnDestroy() {
    world().Unclaim(*this);
}

}  // namespace Gemwick::Game::Common
