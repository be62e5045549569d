/*
 * Drives a world by hand, advancing its clock to a limit, to a condition or frame by frame, and
 * turns world points into pointer input that is followed by one frame.
 */
#include "engine/testing/TestWorld.h"

#include <stdexcept>

#include "engine/Camera.h"

namespace engine::testing {

void TestWorld::Step(float seconds) {
    // The end is fixed once as a point in time, so the length of the single steps does not add up
    // to an error.
    const Micros target = world_.time().unscaledNow() + ToMicros(seconds);
    while (world_.time().unscaledNow() < target) {
        if (!world_.FastForwardStep(target)) {
            break;
        }
    }
}

void TestWorld::StepFrames(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i) {
        world_.Tick(ToMicros(frameSeconds));
    }
}

bool TestWorld::RunUntilIdle(float maxSeconds) {
    const Micros limit = world_.time().unscaledNow() + ToMicros(maxSeconds);
    // Idleness is tested before the limit, so a world that falls idle just as time runs out still
    // counts as a success.
    while (world_.NextWakeUp()) {
        if (world_.time().unscaledNow() >= limit) {
            return false;
        }
        world_.FastForwardStep(limit);
    }
    return true;
}

bool TestWorld::RunUntil(const std::function<bool()>& done, float maxSeconds) {
    const Micros limit = world_.time().unscaledNow() + ToMicros(maxSeconds);
    while (!done()) {
        if (world_.time().unscaledNow() >= limit || !world_.FastForwardStep(limit)) {
            // The condition is asked once more, because the last step may have met it even though
            // no further step was possible.
            return done();
        }
    }
    return true;
}

Vec2 TestWorld::ToScreen(Vec3 worldPoint) const {
    const Camera* camera = world_.mainCamera();
    if (camera == nullptr) {
        throw std::logic_error("TestWorld: pointer input needs a camera in the world");
    }
    return camera->WorldToScreenPoint(worldPoint);
}

void TestWorld::Press(Vec3 worldPoint) {
    world_.input().PushPointerDown(ToScreen(worldPoint));
    StepFrames(1);
}

void TestWorld::DragTo(Vec3 worldPoint) {
    world_.input().PushPointerMove(ToScreen(worldPoint));
    StepFrames(1);
}

void TestWorld::Release(Vec3 worldPoint) {
    world_.input().PushPointerUp(ToScreen(worldPoint));
    StepFrames(1);
}

void TestWorld::Tap(Vec3 worldPoint) {
    // Press runs its own frame before the release is pushed, so a tap spans two frames.
    Press(worldPoint);
    Release(worldPoint);
}

}  // namespace engine::testing
