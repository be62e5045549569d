#pragma once

#include <vector>

#include "core/ObjectPool.h"
#include "core/SoundManager.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace Gemwick::Game::Common {

class BoardCamera;
class FxPool;
class IBoardObserver;
class IBoosterBar;
class IComboHandler;
class IGameScene;
class IGameUi;
class IPlayerProgress;
class LevelFiles;
class ParticlesFactory;
class TilePool;

// What the board is plugged into: the scene around it, the player's record, where it reads its
// files, the pools it draws its objects from, and who watches it. Set by whoever builds the
// board; none of it is the board's own state, and any entry may be left empty.
struct BoardLinks {
    IGameScene* gameScene = nullptr;
    IGameUi* gameUi = nullptr;
    IBoosterBar* boosterBar = nullptr;
    IPlayerProgress* player = nullptr;
    // Where the level and configuration files are read from when set (read once, copied for
    // each attempt); the world's resources otherwise.
    const LevelFiles* levelFiles = nullptr;
    TilePool* tilePool = nullptr;
    FxPool* fxPool = nullptr;
    // The large one-off effects of the tap variant; none shows nothing.
    ParticlesFactory* particlesFactory = nullptr;
    // Frames the camera on the board each time the level is built.
    BoardCamera* boardCamera = nullptr;
    // Watches the explosions and new specials of each move; none watches nothing.
    IBoardObserver* observer = nullptr;
    // Swap combos and tap activation; none means no combos and no tap activation.
    IComboHandler* comboHandler = nullptr;
    // The selection marker; without one, selecting shows nothing.
    engine::GameObject* markerObject = nullptr;
    // The short animations shown on the target of a pre-level booster; none shows nothing.
    Core::Template bombBoosterAnim;
    Core::Template colorBoosterAnim;
    Core::Template lollipopBoosterAnim;
    engine::Vec3 boardCenter;
    // The clips the board plays, entered in the sound service while the board exists.
    std::vector<Core::SoundClip> gameSounds = Core::BoardSounds();
};

}  // namespace Gemwick::Game::Common
