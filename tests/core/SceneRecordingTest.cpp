/*
 * Checks that a BaseScene starts the screen recorder when it comes to life and stops it when it is
 * destroyed, and does so on Android only. The recorder is a counter handed to the framework at
 * launch.
 */
#include <gtest/gtest.h>

#include "core/BaseScene.h"
#include "engine/Platform.h"
#include "tests/support/BootFixture.h"

namespace Gemwick::Core {
namespace {

class CountingRecorder final : public Tandry::IScreenRecorder {
public:
    int starts = 0;
    int stops = 0;
    void StartRecording() override { ++starts; }
    void StopRecording() override { ++stops; }
};

class SceneRecording : public Testing::FrameworkTest {};

TEST_F(SceneRecording, RunsWhileASceneControllerLivesOnAndroidOnly) {
    // The second value is the count expected of both starts and stops: 1 on Android, 0 on Linux.
    for (const auto& [platform, recorded] : {std::pair{"Android", 1}, std::pair{"Linux", 0}}) {
        SCOPED_TRACE(platform);
        // Set before the launch, so that the boot already sees this platform.
        settings.SetString(engine::Platform::kPlatformNameKey, platform);
        CountingRecorder recorder;
        Tandry::TandrySetup plugins;
        plugins.screenRecorder = &recorder;
        Testing::FrameworkLaunch launch(settings, clock, config, 1, plugins);
        ASSERT_TRUE(launch.RunBoot());
        engine::GameObject& object = launch.world().world().CreateObject("HomeScene");
        object.AddComponent<BaseScene>();
        launch.world().StepFrames(1);
        EXPECT_EQ(recorder.starts, recorded);
        EXPECT_EQ(recorder.stops, 0);
        launch.world().world().Destroy(object);
        launch.world().StepFrames(1);
        EXPECT_EQ(recorder.stops, recorded);
    }
}

}  // namespace
}  // namespace Gemwick::Core
