/*
 * Runs small screen and start-up components in a throwaway world and checks what they change. A
 * test builds the objects, fills in the component fields, steps one frame and then reads the
 * result from the canvas, the bars, the world's time or its input. The frame matters, because the
 * components do their work when they first run and not when they are added.
 */
#include <gtest/gtest.h>

#include "core/ScreenHelpers.h"
#include "engine/Animator.h"
#include "engine/Platform.h"
#include "engine/Settings.h"
#include "engine/Ui.h"
#include "engine/testing/TestWorld.h"

namespace {

TEST(ScreenHelpers, EachFitsTheLayoutToTheScreenShape) {
    struct Case {
        const char* name;
        engine::Screen screen;
        bool fourByThree;
        bool shortScreen;
    };
    // Shape and shortness are separate answers: 1280x720 is short without being 4:3. Both
    // 1536x2048 (0.75) and 1024x768 (1.33) must count as 4:3, so the check has to hold in either
    // orientation.
    const Case cases[] = {
        {"tall phone", {1080, 2340}, false, false},
        {"16:9 phone", {1080, 1920}, false, false},
        {"4:3 tablet", {1536, 2048}, true, true},
        {"landscape 4:3", {1024, 768}, true, true},
        {"landscape 16:9", {1280, 720}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::TestWorld world;
        world.world().screen() = c.screen;
        engine::GameObject& root = world.world().CreateObject("Canvas");
        auto& canvas = root.AddComponent<engine::ui::Canvas>();
        canvas.referenceResolution = {1080, 1920};
        engine::GameObject& wide = engine::ui::CreateWidget(root, "Wide");
        engine::GameObject& square = engine::ui::CreateWidget(root, "Square");
        auto& top = *engine::ui::CreateWidget(root, "TopBar").GetComponent<engine::ui::RectTransform>();
        auto& bottom = *engine::ui::CreateWidget(root, "BottomBar").GetComponent<engine::ui::RectTransform>();

        // Fields are filled before the frame is stepped, since the components read them during it.
        auto& background = root.AddComponent<SetBackgroundForPlatforms>();
        background.images = {&wide, &square};
        root.AddComponent<TempScriptOfSize>();
        auto& bars = root.AddComponent<AdjustUIResolution>();
        bars.topBar = &top;
        bars.bottomBar = &bottom;
        world.StepFrames(1);

        EXPECT_EQ(IsNearFourByThree(ScreenAspect(c.screen.width, c.screen.height)), c.fourByThree);
        EXPECT_EQ(square.activeSelf(), c.fourByThree);
        EXPECT_EQ(wide.activeSelf(), !c.fourByThree);
        // The width starts at 1080 and is replaced in both cases, while the height stays at 1920.
        EXPECT_FLOAT_EQ(canvas.referenceResolution.x, c.fourByThree ? 1480 : 1280);
        EXPECT_FLOAT_EQ(canvas.referenceResolution.y, 1920);
        EXPECT_FLOAT_EQ(top.anchoredPosition.y, c.shortScreen ? -170 : 0);
        EXPECT_FLOAT_EQ(bottom.sizeDelta.y, c.shortScreen ? 400 : 100);
    }
}

TEST(ScreenHelpers, FrameRateAndAnimationAreSetWhenTheyFirstRun) {
    engine::testing::TestWorld world;
    engine::GameObject& object = world.world().CreateObject("Root");
    object.AddComponent<Gemwick::Core::SetFps>().fps = 30;
    auto& animator = object.AddComponent<engine::Animator>();
    object.AddComponent<Tandry::GameTools::PlayAnimationOnStart>().animationName = "Idle";
    // Still the unset value of -1: adding the component has not applied its 30 yet.
    EXPECT_EQ(world.world().time().targetFrameRate, -1);
    world.StepFrames(1);
    EXPECT_EQ(world.world().time().targetFrameRate, 30);
    EXPECT_EQ(animator.lastTrigger(), "Idle");
}

}  // namespace

namespace {

TEST(ScreenHelpers, DragThresholdGrowsWithTheScreenDensityOnly) {
    // The threshold is not purely proportional. Scaling 20 at 320 dpi down to 96 dpi would give 6,
    // yet 10 is expected.
    for (const auto& [dpi, threshold] : {std::pair{320.0f, 20.0f}, std::pair{96.0f, 10.0f}}) {
        SCOPED_TRACE(dpi);
        engine::testing::TestWorld world;
        engine::MemorySettings settings;
        settings.SetFloat(engine::Platform::kScreenDpiKey, dpi);
        engine::Platform platform(world, settings);
        world.world().CreateObject("EventSystem").AddComponent<Tandry::GameTools::DragThresholdUtility>();
        world.StepFrames(1);
        EXPECT_FLOAT_EQ(world.world().input().pixelDragThreshold, threshold);
    }
}

}  // namespace
