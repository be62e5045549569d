#pragma once

#include "engine/World.h"

namespace engine {
class Camera;
}

namespace Gemwick::Game::Common {

class BoardCamera;
class FxPool;
class GameBoard;
class ParticlesFactory;
class TilePool;

// The objects a level's board stands on: the camera, the tile and effect pools and the board,
// linked together. The scene around the board sets its scene links.
struct BoardObjects {
    engine::Camera* camera = nullptr;
    BoardCamera* boardCamera = nullptr;
    TilePool* tilePool = nullptr;
    FxPool* fxPool = nullptr;
    GameBoard* board = nullptr;
    ParticlesFactory* particlesFactory = nullptr;
};

BoardObjects CreateBoardObjects(engine::World& world, bool isTappingBoosters);

}  // namespace Gemwick::Game::Common
