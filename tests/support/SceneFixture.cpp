/*
 * Sets up a playable level and turns grid moves into pointer input. The level text is stored under
 * the number that is also selected, the board objects are created, and the scene is attached
 * before pools and level are loaded.
 */
#include "tests/support/SceneFixture.h"

#include "board/PuzzleMatchManager.h"
#include "core/SoundManager.h"
#include "engine/World.h"

namespace Gemwick::Testing {

SceneWorld::SceneWorld(const std::string& levelJson, bool tapBoosters, int levelNumber) {
    engine::World& w = world.world();
    w.resources().Add("Levels/" + std::to_string(levelNumber), levelJson);
    w.random().Seed(7);
    // The callback captures this fixture, so the fixture must stay at its address while sounds can
    // play.
    w.audio().onPlay = [this](std::string_view clip) { sounds.emplace_back(clip); };
    // Sounds go through the world's one sound service.
    if (w.Find<Core::SoundManager>() == nullptr) {
        w.CreateObject("SoundManager").AddComponent<Core::SoundManager>();
    }
    w.CreateObject("PuzzleMatchManager").AddComponent<PuzzleMatchManager>().lastSelectedLevel = levelNumber;
    objects = CreateBoardObjects(w, tapBoosters);
    scene = &w.CreateObject("GameScene").AddComponent<HeadlessGameScene>();
    scene->Attach(board(), &ui);
    board().player = &player;
    board().InitializeObjectPools();
    board().LoadLevel();
}

SceneWorld::~SceneWorld() = default;

void SceneWorld::Drag(int fromX, int fromY, int toX, int toY) {
    // A negative index becomes a huge size_t, so at() throws for it too.
    auto cell = [this](int x, int y) { return board().tilePositions.at(static_cast<std::size_t>(board().GetTileIdx(x, y))); };
    world.Press(cell(fromX, fromY));
    world.DragTo(cell(toX, toY));
    world.Release(cell(toX, toY));
}

}  // namespace Gemwick::Testing
