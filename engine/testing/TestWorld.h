#pragma once

#include <functional>

#include "engine/World.h"

namespace engine::testing {

// A world stepped by hand, for tests and the simulator. Time moves only when told; every step
// stops at each instant on the way at which something wakes, so routines and tweens see the
// same times as they would in a smooth game.
class TestWorld {
public:
    explicit TestWorld(Resources resources = Resources()) : world_(std::move(resources)) {}

    World& world() { return world_; }
    operator World&() { return world_; }
    // The world's slots, as World gives them.
    template <class T>
    T& Get() { return world_.Get<T>(); }
    template <class T>
    T* Find() const { return world_.Find<T>(); }

    // Advances exactly `seconds` of real time.
    void Step(float seconds);
    // Runs `frames` frames of `frameSeconds` each.
    void StepFrames(int frames = 1, float frameSeconds = 1.0f / 60);
    // Fast-forwards until nothing waits for anything any more; false if that takes longer
    // than `maxSeconds` of game time (something loops for ever).
    bool RunUntilIdle(float maxSeconds = 600);
    // Fast-forwards until `done` holds (checked after every frame); false on time-out.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds = 600);

    // Pointer input at world points, through the main camera; each runs one frame.
    void Press(Vec3 worldPoint);
    void DragTo(Vec3 worldPoint);
    void Release(Vec3 worldPoint);
    void Tap(Vec3 worldPoint);

    Vec2 ToScreen(Vec3 worldPoint) const;

private:
    World world_;
};

}  // namespace engine::testing
