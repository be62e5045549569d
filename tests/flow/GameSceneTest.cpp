#include <gtest/gtest.h>

#include "board/GameBoard.h"
#include "board/PuzzleMatchManager.h"
#include "core/BaseScene.h"
#include "core/SceneTransition.h"
#include "core/SoundManager.h"
#include "engine/Ui.h"
#include "flow/AlertPopup.h"
#include "flow/GameScene.h"
#include "flow/GameUi.h"
#include "services/GameEvents.h"
#include "tests/support/BoardFixture.h"

namespace Gemwick::Game::Scenes {
namespace {

using Popups::AlertPopup;

// A level played through the window's scene, without a window.
class GameSceneTest : public ::testing::Test {
protected:
    void Load(const std::string& extra) {
        engine::World& w = world.world();
        w.resources().Add("Levels/1", Testing::LevelFromRows({"RRGR", "GBYB"}, extra));
        w.random().Seed(7);
        if (Core::SoundManager::instance == nullptr) w.CreateObject("SoundManager").AddComponent<Core::SoundManager>();
        w.CreateObject("PuzzleMatchManager").AddComponent<Common::PuzzleMatchManager>().lastSelectedLevel = 1;
        objects = Common::CreateBoardObjects(w, false);
        objects.board->player = &player;
        scene = &GameScene::Create(w, objects);
        scene->LoadLevel();
    }
    AlertPopup* Top() const { return dynamic_cast<AlertPopup*>(scene->baseScene->currentPopup()); }

    engine::testing::TestWorld world;
    Testing::FakePlayer player;
    Common::BoardObjects objects;
    GameScene* scene = nullptr;
};

TEST_F(GameSceneTest, WinShowsTheResultWhichTheBackKeyLeavesAndReplayRestarts) {
    Load(R"("limit": 20, "awardSpecialCandies": false)");
    EXPECT_EQ(scene->gameUi->limitText->text, "20");
    objects.board->UpdateScore(1000);
    scene->CheckEndGame();
    world.Step(0.4f);
    AlertPopup* result = Top();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->titleText->text, "Level complete!");
    EXPECT_NE(result->bodyText->text.find("Score 1000"), std::string::npos);

    world.world().input().PushBackKey();
    world.StepFrames(2);
    EXPECT_EQ(Top(), result);

    result->Close();
    EXPECT_TRUE(scene->baseScene->currentPopups.empty());
    EXPECT_FALSE(scene->gameFinished);
    EXPECT_TRUE(scene->gameStarted);
    EXPECT_EQ(objects.board->gameState.score, 0);
    EXPECT_EQ(scene->gameUi->scoreText->text, "0");
}

TEST_F(GameSceneTest, BackKeyPausesAndAnOpenPopupKeepsInputFromTheBoard) {
    Load(R"("limit": 20)");
    world.world().input().PushBackKey();
    world.StepFrames(2);
    AlertPopup* pause = Top();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->titleText->text, "Paused");

    // A swap tried under the popup does not count.
    auto cell = [this](int x, int y) { return objects.board->tilePositions.at(static_cast<std::size_t>(objects.board->GetTileIdx(x, y))); };
    world.Press(cell(2, 0));
    world.DragTo(cell(3, 0));
    world.Release(cell(3, 0));
    world.Step(1.0f);
    EXPECT_EQ(objects.board->currentLimit, 20);

    world.world().input().PushBackKey();
    world.StepFrames(2);
    EXPECT_EQ(scene->baseScene->currentPopups.size(), 0u);
    world.Step(1.0f);
    world.Press(cell(2, 0));
    world.DragTo(cell(3, 0));
    world.Release(cell(3, 0));
    world.Step(3.0f);
    EXPECT_EQ(objects.board->currentLimit, 19);
}

TEST_F(GameSceneTest, TouchSpeedsUpTheWinSequenceUntilTheResultShows) {
    Load(R"("limit": 20, "awardSpecialCandies": true)");
    objects.board->UpdateScore(1000);
    scene->CheckEndGame();
    world.StepFrames(1);
    ASSERT_TRUE(scene->isPlayingEndGameSequence);
    EXPECT_TRUE(scene->skipText->activeSelf());
    EXPECT_FLOAT_EQ(world.world().time().timeScale(), 1.0f);

    world.Press({100, 100, 0});
    EXPECT_FALSE(scene->skipText->activeSelf());
    EXPECT_FLOAT_EQ(world.world().time().timeScale(), GameScene::kEndSequenceTimeScale);

    ASSERT_TRUE(world.RunUntil([this] { return Top() != nullptr && Top()->titleText->text == "Level complete!"; }));
    world.StepFrames(1);
    EXPECT_FALSE(scene->skipText->activeSelf());
    EXPECT_FLOAT_EQ(world.world().time().timeScale(), 1.0f);
}

TEST_F(GameSceneTest, ANextLevelButtonNamesTheLevelOnTheBoard) {
    Load("");
    std::shared_ptr<Tandry::GameFlowTask> task;
    auto token = Tandry::GameEvents::cb_NextLevelClick.Subscribe(
        [&](const std::shared_ptr<Tandry::GameFlowTask>& raised) { task = raised; });
    auto& next = world.world().CreateObject("NextButton").AddComponent<Core::SceneTransition>();
    world.StepFrames(1);
    EXPECT_EQ(next.gameScene.get(), scene);
    next.GoToNextLevel();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->levelData.levelID, 1);
}

}  // namespace
}  // namespace Gemwick::Game::Scenes
