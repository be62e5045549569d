/*
 * Builds the objects a board needs in the given world and wires them to each other through the
 * board's links and the returned struct. The pools and the board come first, since the camera
 * component, the links and the particles factory all take pointers to them. Links to the
 * surrounding scene, such as gameScene and gameUi, are left as they are for the caller to set.
 */
#include "board/BoardSetup.h"

#include "board/BoardCamera.h"

#include "board/BoardCombos.h"
#include "board/FxPool.h"
#include "board/GameBoard.h"
#include "board/GravityController.h"
#include "board/ParticlesFactory.h"
#include "board/SlowMo.h"
#include "board/TilePool.h"
#include "engine/Camera.h"

namespace Gemwick::Game::Common {

BoardObjects CreateBoardObjects(engine::World& world, bool isTappingBoosters) {
    BoardObjects objects;
    engine::GameObject& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetLocalPosition({0, 0, -10});
    objects.camera = &camera.AddComponent<engine::Camera>();
    objects.tilePool = &world.CreateObject("TilePool").AddComponent<TilePool>();
    objects.fxPool = &world.CreateObject("FxPool").AddComponent<FxPool>();
    objects.board = &world.CreateObject("GameBoard").AddComponent<GameBoard>(isTappingBoosters);
    BoardLinks& links = objects.board->links;
    links.tilePool = objects.tilePool;
    links.fxPool = objects.fxPool;
    objects.boardCamera = &camera.AddComponent<BoardCamera>();
    objects.boardCamera->board = objects.board;
    links.boardCamera = objects.boardCamera;
    links.comboHandler = &objects.board->gameObject().AddComponent<BoardCombos>();
    objects.particlesFactory = &world.CreateObject("ParticlesFactory").AddComponent<ParticlesFactory>();
    // Comes after every pointer in the struct is set, the factory's own included; moved higher, it
    // would be handed null entries.
    objects.particlesFactory->Initialize(objects);
    links.particlesFactory = objects.particlesFactory;
    objects.board->gameObject().AddComponent<GravityController>();
    // The slow-motion object is not part of the returned struct; it is reachable only through the
    // world.
    world.CreateObject("SlowMo").AddComponent<Tandry::GameTools::Effects::SlowMo>();
    return objects;
}

}  // namespace Gemwick::Game::Common
