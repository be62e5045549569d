#pragma once

#include <optional>

#include "board/GameConfigurationSO.h"
#include "records/GameConfiguration.h"
#include "engine/Component.h"

namespace Gemwick::Game::Common {

// The application root: the game configuration and the level last chosen on the map. One
// instance lives for the whole run; a second copy destroys itself. The lives, coins and store
// systems it also holds arrive with the economy.
class PuzzleMatchManager : public engine::Component {
public:
    // One a thread: the world that made it runs there.
    static thread_local PuzzleMatchManager* instance;

    GameConfiguration gameConfig;
    GameConfigurationSO gameConfigSO = GameConfigurationSO::Shipped();
    int lastSelectedLevel = 1;
    bool unlockedNextLevel = false;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Gemwick::Game::Common
