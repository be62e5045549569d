#include "board/PuzzleMatchManager.h"

#include <stdexcept>

#include "core/FileUtils.h"
#include "engine/World.h"

namespace Gemwick::Game::Common {

thread_local PuzzleMatchManager* PuzzleMatchManager::instance = nullptr;

void PuzzleMatchManager::Awake() {
    if (instance != nullptr && instance != this) {
        world().Destroy(gameObject());
        return;
    }
    instance = this;
    gameObject().DontDestroyOnLoad();
    auto config = Core::LoadJsonFile<GameConfiguration>(world().resources(), "game_configuration");
    if (!config) {
        throw std::runtime_error("PuzzleMatchManager: the resource \"game_configuration\" is missing");
    }
    gameConfig = std::move(*config);
}

void PuzzleMatchManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

}  // namespace Gemwick::Game::Common
