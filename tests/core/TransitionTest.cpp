/*
 * Drives the scene fades frame by frame in a test world and checks when the overlay appears, turns
 * opaque, lets the scene change and goes away. The fixture registers three scenes and starts in
 * GameScene, so a test recognises a load by the active scene's name. Tests start a fade through
 * the Transition functions or a SceneTransition component and then step the world at sixtieths of
 * a second. In the level exit test the test itself acts on the raised task: before action, wait
 * for the fade-out report, after action.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/AnimatedButton.h"
#include "core/SceneTransition.h"
#include "core/Transition.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "engine/testing/TestWorld.h"
#include "services/GameEvents.h"

namespace Gemwick::Core {
namespace {

constexpr float kFrame = 1.0f / 60;

// Reports a fixed level number and appends each selected level to a vector owned by the test,
// which must outlive the component. With a null pointer selections are dropped.
class LevelScene : public engine::Component, public ILevelSceneInfo {
public:
    LevelScene(int level, std::vector<int>* selected = nullptr) : level_(level), selected_(selected) {}
    int PlayedLevelNumber() const override { return level_; }
    void SelectLevel(int level) override {
        if (selected_ != nullptr) selected_->push_back(level);
    }

private:
    int level_;
    std::vector<int>* selected_;
};

// A world with three scenes, each made of one root object named after it.
class Fades : public testing::Test {
protected:
    Fades() : world(MakeResources()) {
        for (const char* name : {"GameScene", "LevelScene", "HomeScene"}) {
            // The lambda keeps only the pointer, which stays valid because the names are string
            // literals.
            world.world().scenes().Register(name, [name](engine::World& w) { w.CreateObject(name); });
        }
        world.world().scenes().LoadScene("GameScene");
        world.StepFrames(1);
    }

    // Static because it runs in the initializer list, before the world member exists. Only level 4
    // is added, so level 3 has a successor and level 4 has none.
    static engine::Resources MakeResources() {
        engine::Resources resources("/nonexistent-resources");
        resources.Add("Levels/4", "{}");
        return resources;
    }

    // Frames stepped until `done`, or -1 when it does not happen within `limit` frames.
    int FramesUntil(const std::function<bool()>& done, int limit = 200) {
        // The check runs after each step, so the smallest answer is 1, even for a condition that
        // already held.
        for (int frame = 1; frame <= limit; ++frame) {
            world.StepFrames(1, kFrame);
            if (done()) return frame;
        }
        return -1;
    }

    const std::string& activeScene() { return world.world().scenes().activeScene(); }
    bool overlayUp() { return world.Get<TransitionOverlay>().canvasObject.get() != nullptr; }

    engine::testing::TestWorld world;
};

TEST_F(Fades, LoadLevelFadesOutLoadsAndFadesInOverHalfTheDurationEach) {
    Transition::LoadLevel(world, "LevelScene", Transition::NORMAL_Transition_DURATION);
    ASSERT_TRUE(overlayUp());
    EXPECT_EQ(world.Get<TransitionOverlay>().canvasObject->GetComponent<engine::ui::Canvas>()->sortingOrder,
              Transition::kCanvasSortingOrder);
    // Fifteen frames are 0.25 s, half of the 0.5 s fade-out, so the alpha is near 0.5 and the old
    // scene is still active.
    world.StepFrames(15, kFrame);
    EXPECT_NEAR(Transition::overlayAlpha(world), 0.5f, 0.02f);
    EXPECT_EQ(activeScene(), "GameScene");

    // Opaque after half a second; the load follows on the next frame.
    const int loaded = FramesUntil([&] { return activeScene() == "LevelScene"; });
    EXPECT_GE(15 + loaded, 30);
    EXPECT_LE(15 + loaded, 32);
    // The fade-in takes its first step at the end of the frame of the load.
    EXPECT_GT(Transition::overlayAlpha(world), 0.95f);
    ASSERT_NE(world.world().Find("LevelScene"), nullptr);

    world.StepFrames(15, kFrame);
    // One frame changes the alpha by 1/30, about 0.033. The step already taken in the load's frame
    // puts the value near 0.467, hence a wider tolerance than for the fade-out.
    EXPECT_NEAR(Transition::overlayAlpha(world), 0.5f, 0.04f);
    const int cleared = FramesUntil([&] { return !overlayUp(); });
    EXPECT_GE(15 + cleared, 30);
    EXPECT_LE(15 + cleared, 33);
    EXPECT_EQ(world.world().Find("TransitionCanvas"), nullptr);
}

TEST_F(Fades, FadeOutReportsWhenOpaqueAndTheOverlayStaysUntilFadeIn) {
    int completions = 0;
    auto token = world.world().Get<Tandry::GameEvents>().cb_FadeOutComplete.Subscribe([&] { ++completions; });
    const engine::Color red{1, 0, 0, 1};
    Transition::FadeOutScene(world, 0.5f, red);
    const int reported = FramesUntil([&] { return completions == 1; });
    // 0.25 s of fade, then one frame.
    EXPECT_GE(reported, 15);
    EXPECT_LE(reported, 17);
    EXPECT_EQ(world.Get<TransitionOverlay>().maskingImage->color, red);
    // Two more seconds show that the report comes once and that an opaque overlay does not clear
    // by itself.
    world.Step(2.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(overlayUp());
    EXPECT_EQ(Transition::overlayAlpha(world), 1.0f);

    Transition::FadeInScene(world, "HomeScene", 1.0f);
    const int cleared = FramesUntil([&] { return !overlayUp(); });
    EXPECT_EQ(activeScene(), "HomeScene");
    // A duration of 1.0 s gives a fade-in of 0.5 s, or 30 frames.
    EXPECT_GE(cleared, 30);
    EXPECT_LE(cleared, 32);
}

TEST_F(Fades, ClosePanelClearsAStuckOverlayOnlyAfterThreeSeconds) {
    Transition::FadeOutScene(world, 0.2f);
    world.Step(0.5f);
    ASSERT_TRUE(overlayUp());
    auto* close = world.Get<TransitionOverlay>().canvasObject->transform().Find("TransitionPanel/CloseButton");
    ASSERT_NE(close, nullptr);
    auto& button = *close->GetComponent<AnimatedButton>();
    // This click comes 0.5 s after the fade began and has no effect; the second comes at 0.5 + 1 +
    // 2 = 3.5 s and clears the overlay.
    button.OnPointerClick();
    world.Step(1.0f);
    EXPECT_TRUE(overlayUp());
    world.Step(2.0f);
    button.OnPointerClick();
    world.Step(1.0f);
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(activeScene(), "GameScene");
}

TEST_F(Fades, SceneTransitionGoesThroughTheLevelExitFlow) {
    std::vector<int> selected;
    std::shared_ptr<Tandry::GameFlowTask> task;
    auto token = world.world().Get<Tandry::GameEvents>().cb_NextLevelClick.Subscribe(
        [&](const std::shared_ptr<Tandry::GameFlowTask>& raised) { task = raised; });
    bool faded = false;
    auto fadeToken = world.world().Get<Tandry::GameEvents>().cb_FadeOutComplete.Subscribe([&] { faded = true; });

    struct Case {
        int level;
        std::vector<int> selected;
    };
    // Level 4 exists, level 5 does not: the last level leaves the map without a start popup.
    for (const Case& c : {Case{3, {4}}, Case{4, {}}}) {
        SCOPED_TRACE(c.level);
        // Both results outlive the loop body, so each case resets them; a true left in the flag
        // would end the wait after one frame.
        selected.clear();
        faded = false;
        world.world().CreateObject("Scene").AddComponent<LevelScene>(c.level, &selected);
        auto& change = world.world().CreateObject("NextButton").AddComponent<SceneTransition>();
        world.StepFrames(1);
        change.GoToNextLevel();
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->levelData.levelID, c.level);
        task->actionBefore();
        // From level 3 the before action selects level 4. From level 4 nothing is selected, yet
        // the fade and the load of LevelScene follow all the same.
        EXPECT_EQ(selected, c.selected);
        ASSERT_GT(FramesUntil([&] { return faded; }), 0);
        task->actionAfter();
        ASSERT_GT(FramesUntil([&] { return !overlayUp(); }), 0);
        EXPECT_EQ(activeScene(), "LevelScene");
    }

    auto& change = world.world().CreateObject("Button").AddComponent<SceneTransition>();
    EXPECT_EQ(change.scene, "<Insert scene name>");
    change.scene = "HomeScene";
    change.NextLevel();
    // The scene just loaded holds only its root object, with no component that reports a level,
    // and the task carries level 0.
    EXPECT_EQ(task->levelData.levelID, 0);
    task->actionBefore();
    ASSERT_GT(FramesUntil([&] { return faded; }), 0);
    task->actionAfter();
    ASSERT_GT(FramesUntil([&] { return !overlayUp(); }), 0);
    EXPECT_EQ(activeScene(), "HomeScene");

    // The load took the button with the old scene.
    auto& start = world.world().CreateObject("StartButton").AddComponent<SceneTransition>();
    start.scene = "GameScene";
    // This path needs no task from the event: the one call leads through fade-out, load and
    // fade-in.
    start.PerformTransition();
    ASSERT_GT(FramesUntil([&] { return !overlayUp(); }), 0);
    EXPECT_EQ(activeScene(), "GameScene");
}

}  // namespace
}  // namespace Gemwick::Core
