/*
 * Builds a world with a fixed random seed and the given level, adds the managers, board and scene,
 * and loads the level.
 */
#include "tests/support/SceneFixture.h"

#include "board/PuzzleMatchManager.h"
#include "core/SoundManager.h"
#include "engine/World.h"

namespace Gemwick::Testing {

SceneWorld::SceneWorld(const std::string& levelJson, int levelNumber) {
    engine::World& w = world.world();
    // Level 1 is stored as "Levels/1".
    w.resources().Add("Levels/" + std::to_string(levelNumber), levelJson);
    w.random().Seed(7);
    w.audio().onPlay = [this](std::string_view clip) { sounds.emplace_back(clip); };
    w.CreateObject("SoundManager").AddComponent<Core::SoundManager>();
    w.CreateObject("PuzzleMatchManager").AddComponent<PuzzleMatchManager>().lastSelectedLevel = levelNumber;
    objects = CreateBoardObjects(w, false);
    scene = &w.CreateObject("GameScene").AddComponent<HeadlessGameScene>();
    // board() dereferences objects.board, so this and the steps below must follow
    // CreateBoardObjects.
    scene->Attach(board(), &ui);
    board().player = &player;
    board().InitializeObjectPools();
    board().LoadLevel();
}

SceneWorld::~SceneWorld() = default;

}  // namespace Gemwick::Testing
