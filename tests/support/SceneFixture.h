#pragma once

#include <string>
#include <vector>

#include "board/HeadlessGameScene.h"
#include "board/HeadlessGameUi.h"
#include "tests/support/BoardFixture.h"

namespace Gemwick::Testing {

// A level played through the headless scene and interface, with the sound service listening:
// the level is loaded, play has not started yet.
class SceneWorld {
public:
    explicit SceneWorld(const std::string& levelJson, int levelNumber = 1);
    ~SceneWorld();

    engine::testing::TestWorld world;
    FakePlayer player;
    HeadlessGameUi ui;
    BoardObjects objects;
    HeadlessGameScene* scene = nullptr;
    // Every sound clip asked for, in order.
    std::vector<std::string> sounds;

    GameBoard& board() { return *objects.board; }
    const HeadlessGameScene::Result& result() const { return scene->result; }
};

}  // namespace Gemwick::Testing
