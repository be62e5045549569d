#pragma once

#include <optional>

#include "board/GameConfigurationSO.h"
#include "records/GameConfiguration.h"
#include "engine/Component.h"

namespace Gemwick::Game::Common {

// The application root: the game configuration and the level last chosen on the map. One
// instance lives in each world for its whole run (`world.Find<PuzzleMatchManager>()`); a second
// copy destroys itself. The game's economy (flow/economy/EconomySetup.h) adds its systems to the
// root's object, each its world's single copy.
class PuzzleMatchManager : public engine::Component {
public:
    GameConfiguration gameConfig;
    GameConfigurationSO gameConfigSO = GameConfigurationSO::Shipped();
    int lastSelectedLevel = 1;
    bool unlockedNextLevel = false;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Gemwick::Game::Common
