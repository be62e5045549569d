#pragma once

#include <optional>

#include "board/data/GameConfiguration.h"
#include "engine/Component.h"

namespace Gemwick::Game::Common {

// The application root: the game configuration and the level last chosen on the map. One
// instance lives for the whole run; a second copy destroys itself.
class PuzzleMatchManager : public engine::Component {
public:
    static PuzzleMatchManager* instance;

    GameConfiguration gameConfig;
    int lastSelectedLevel = 1;
    bool unlockedNextLevel = false;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Gemwick::Game::Common
