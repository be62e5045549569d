/*
 * Maps scene names to factories that build each scene in the world it is given. The setup is
 * captured by value, so the factories outlive this call's argument, but the player pointer inside
 * it is shared and must stay valid as long as levels can open.
 */
#include "flow/Scenes.h"

#include "board/BoardSetup.h"
#include "board/GameBoard.h"
#include "engine/World.h"
#include "flow/front/HomeScene.h"
#include "flow/front/SplashScreen.h"
#include "flow/level/Tutorials.h"
#include "flow/level/GameScene.h"
#include "flow/map/LevelScene.h"

namespace Gemwick::Game::Scenes {

void RegisterScenes(engine::World& world, SceneSetup setup) {
    world.scenes().Register("GameScene", [setup](engine::World& w) {
        // Board objects come first because the scene is created from them. The player link and
        // recordsProgress are set before LoadLevel, so the level loads with both in place.
        Common::BoardObjects objects = Common::CreateBoardObjects(w, setup.tapBoosters);
        objects.board->links.player = setup.player;
        GameScene& scene = GameScene::Create(
            w, objects, setup.economy,
            setup.tutorials ? Tandry::GameTools::ShippedTutorials() : std::vector<Tandry::GameTools::TutorialData>{});
        scene.recordsProgress = setup.recordsProgress;
        scene.LoadLevel();
    });
    world.scenes().Register("SplashScreen", [](engine::World& w) { SplashScreen::Create(w); });
    world.scenes().Register("HomeScene", [](engine::World& w) { HomeScene::Create(w); });
    world.scenes().Register("LevelScene", [setup](engine::World& w) { LevelScene::Create(w, setup.economy); });
}

}  // namespace Gemwick::Game::Scenes
