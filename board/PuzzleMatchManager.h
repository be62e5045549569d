#pragma once

#include <optional>

#include "board/GameConfigurationSO.h"
#include "records/GameConfiguration.h"
#include "engine/Component.h"

namespace Gemwick::Game::Common {

class CoinsSystem;
class IapManager;
class LivesSystem;

// The application root: the game configuration, the level last chosen on the map and the
// economy's systems. One instance lives in each world for its whole run
// (`world.Find<PuzzleMatchManager>()`); a second copy destroys itself. The
// lives, coins and store systems are components of its object, added by the game's economy
// (flow/economy/EconomySetup.h); they are null until then.
class PuzzleMatchManager : public engine::Component {
public:
    LivesSystem* livesSystem = nullptr;
    CoinsSystem* coinsSystem = nullptr;
    IapManager* iapManager = nullptr;

    GameConfiguration gameConfig;
    GameConfigurationSO gameConfigSO = GameConfigurationSO::Shipped();
    int lastSelectedLevel = 1;
    bool unlockedNextLevel = false;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Gemwick::Game::Common
