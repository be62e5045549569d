/*
 * Drives engine coroutines inside a test world whose clock is moved by hand, and checks when they
 * resume, in which order they run and when their frames go away. The fixture puts one component
 * with a set of sample coroutines into a new world; a test starts some of them, advances by
 * seconds, by frames or until nothing is pending, then compares what they wrote into the
 * component's vectors. Starting a coroutine runs its body up to the first wait at once, so flags
 * and pointers it reads there must be set beforehand.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"
#include "engine/testing/TestWorld.h"

namespace {

using engine::Routine;
using engine::RoutineHandle;
using engine::testing::TestWorld;

// Sets a flag when the frame that holds it is destroyed, so tests see frames unwind.
struct FrameGuard {
    // Must point to something that outlives the frame, since it is written during the frame's
    // destruction.
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

class Runner : public engine::Component {
public:
    std::vector<std::string> log;
    // Game time in seconds at each resumption, so a test can compare wake-ups with the waits it
    // asked for.
    std::vector<float> times;
    bool guardDestroyed = false;
    bool* guardFlag = &guardDestroyed;  // tests point it elsewhere when the runner itself goes
    std::vector<std::string>* out = &log;  // likewise
    RoutineHandle self;

    // The vector is taken by value so that it lives in the coroutine frame; a reference to the
    // caller's temporary would dangle after the first wait.
    Routine Waits(std::vector<float> waits) {
        for (float w : waits) {
            co_await engine::WaitSeconds{w};
            times.push_back(world().time().time());
        }
    }

    // The name is a copy for the same reason: it is read again after the wait.
    Routine Child(std::string name, float wait) {
        log.push_back(name + " begins");
        co_await engine::WaitSeconds{wait};
        log.push_back(name + " ends");
    }

    Routine Parent() {
        log.push_back("parent begins");
        co_await Child("first", 0.5f);
        log.push_back("parent between");
        co_await Child("second", 0.25f);
        log.push_back("parent ends");
    }

    // Two separate signs tell the outcomes apart: the guard's flag is set whenever the frame goes,
    // the log line is written just when the wait was allowed to finish.
    Routine Guarded(float wait) {
        // The pointer is copied here, as the body begins, so changing guardFlag after the start
        // has no effect on this frame.
        FrameGuard guard{guardFlag};
        co_await engine::WaitSeconds{wait};
        out->push_back("guarded resumed");
    }

    // Awaits a routine of another component.
    Routine AwaitsGuardedOf(Runner& other, float wait) {
        // The call goes through the other component, which makes that component the child's owner
        // although this routine awaits it. The line after it is reached both when the child
        // finishes and when it is stopped.
        co_await other.Guarded(wait);
        log.push_back("parent goes on at " + std::to_string(world().time().frameCount()));
    }

    // Every level suspends on the next before doing anything else, so Nested(20000) keeps 20001
    // frames alive at once. When the innermost one ends, the parents finish one after another,
    // which would overflow the stack if each resumption were a nested call.
    Routine Nested(int depth) {
        if (depth > 0) {
            co_await Nested(depth - 1);
        } else {
            co_await engine::WaitFrames{1};
        }
        if (depth == 0) {
            log.push_back("bottom");
        }
    }

    Routine StopsItself() {
        // This wait also gives the test time to store the handle: StartRoutine returns here, self
        // is assigned, and the code below can use it.
        co_await engine::WaitFrames{1};
        log.push_back("before");
        StopRoutine(self);
        log.push_back("still runs to its wait");
        co_await engine::WaitFrames{1};
        log.push_back("never");
    }

    Routine Throws() {
        // Waiting first makes the exception appear when the world resumes the routine, not inside
        // StartRoutine.
        co_await engine::WaitFrames{1};
        throw std::runtime_error("boom");
    }

    Routine CatchesChild() {
        try {
            // The child's exception comes out of this co_await, as it would from an ordinary call.
            co_await Throws();
        } catch (const std::runtime_error& e) {
            log.push_back(std::string("caught ") + e.what());
        }
    }

    Routine Frames() {
        log.push_back("frame " + std::to_string(world().time().frameCount()));
        co_await engine::WaitFrames{2};
        log.push_back("frame " + std::to_string(world().time().frameCount()));
        // The first such wait ends in the frame already running; the second, begun at the end of
        // that frame, lasts until the end of the next one.
        co_await engine::WaitEndOfFrame{};
        log.push_back("end of frame " + std::to_string(world().time().frameCount()));
        co_await engine::WaitEndOfFrame{};
        log.push_back("end of frame " + std::to_string(world().time().frameCount()));
    }

    // The flag is watched through a pointer, so the bool must live as long as the routine does.
    Routine Until(const bool* flag) {
        co_await engine::WaitUntil{[flag] { return *flag; }};
        log.push_back("condition met at frame " + std::to_string(world().time().frameCount()));
    }

    Routine Fixed() {
        co_await engine::WaitFixedUpdate{};
        times.push_back(world().time().time());
        co_await engine::WaitFixedUpdate{};
        times.push_back(world().time().time());
    }
};

struct RoutineTest : ::testing::Test {
    // Declared before runner, whose initializer uses it; members are initialized in declaration
    // order.
    TestWorld world;
    Runner& runner = world.world().CreateObject("runner").AddComponent<Runner>();
};

TEST_F(RoutineTest, FastForwardLandsOnEachWakeUpExactly) {
    // The waits add up to 0.6, 0.8, 1.0 and 2.0 seconds. The comparisons are exact, so a wake-up
    // rounded up to the next frame would fail, and the clock must stop at 2 s, which is 2'000'000
    // in its microseconds.
    runner.StartRoutine(runner.Waits({0.6f, 0.2f, 0.2f, 1.0f}));
    EXPECT_TRUE(world.RunUntilIdle());
    ASSERT_EQ(runner.times.size(), 4u);
    EXPECT_EQ(runner.times, (std::vector<float>{0.6f, 0.8f, 1.0f, 2.0f}));
    EXPECT_EQ(world.world().time().now(), 2'000'000);
}

TEST_F(RoutineTest, StepStopsAtWakeUpsOnTheWay) {
    runner.StartRoutine(runner.Waits({0.6f, 0.2f}));
    // One step covers both wake-ups, yet each sees its own time rather than 5 s; the rest of the
    // step still elapses afterwards.
    world.Step(5.0f);
    EXPECT_EQ(runner.times, (std::vector<float>{0.6f, 0.8f}));
    EXPECT_EQ(world.world().time().unscaledNow(), 5'000'000);
}

TEST_F(RoutineTest, AwaitedChildrenRunInOrderAndParentGoesOnWhenEachEnds) {
    runner.StartRoutine(runner.Parent());
    // Starting runs to the first wait at once, including into the child.
    EXPECT_EQ(runner.log, (std::vector<std::string>{"parent begins", "first begins"}));
    world.RunUntilIdle();
    EXPECT_EQ(runner.log, (std::vector<std::string>{"parent begins", "first begins", "first ends", "parent between",
                                                    "second begins", "second ends", "parent ends"}));
    EXPECT_EQ(world.world().time().now(), 750'000);
}

TEST_F(RoutineTest, ThousandsOfNestedChildrenDoNotGrowTheStack) {
    runner.StartRoutine(runner.Nested(20000));
    world.RunUntilIdle();
    EXPECT_EQ(runner.log, std::vector<std::string>{"bottom"});
    // Zero shows that the whole chain of parents has ended, not just the innermost routine.
    EXPECT_EQ(world.world().routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StopByHandleDestroysTheFrameAndItsChildren) {
    RoutineHandle parent = runner.StartRoutine(runner.Parent());
    RoutineHandle guarded = runner.StartRoutine(runner.Guarded(1.0f));
    world.Step(0.1f);
    runner.StopRoutine(parent);
    runner.StopRoutine(guarded);
    // Checked before any further step: stopping destroys the frame immediately.
    EXPECT_TRUE(runner.guardDestroyed);
    EXPECT_FALSE(parent);
    world.RunUntilIdle();
    // No "first ends" here, so the child that was waiting went together with its parent.
    EXPECT_EQ(runner.log, (std::vector<std::string>{"parent begins", "first begins"}));
    EXPECT_EQ(world.world().routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutineThatStopsItselfEndsAtItsNextWait) {
    runner.self = runner.StartRoutine(runner.StopsItself());
    world.RunUntilIdle();
    EXPECT_EQ(runner.log, (std::vector<std::string>{"before", "still runs to its wait"}));
}

TEST_F(RoutineTest, OwnerDestroyedMidWaitNeverResumes) {
    bool frameDestroyed = false;
    // The runner's own bool would be gone by the time the flag is checked, so a local takes its
    // place.
    runner.guardFlag = &frameDestroyed;
    runner.StartRoutine(runner.Guarded(1.0f));
    world.Step(0.5f);
    world.world().Destroy(runner.gameObject());
    EXPECT_FALSE(frameDestroyed);  // destruction waits for the end of the frame
    world.StepFrames(1);
    EXPECT_TRUE(frameDestroyed);
    EXPECT_TRUE(world.RunUntilIdle());
    EXPECT_EQ(world.world().routines().RunningCount(), 0u);
    EXPECT_EQ(world.world().objectCount(), 0u);
}

TEST_F(RoutineTest, AnAwaitedRoutineBelongsToItsOwnComponentNotToItsParents) {
    auto& other = world.world().CreateObject("other").AddComponent<Runner>();
    bool otherFrameDestroyed = false;
    std::vector<std::string> otherLog;
    other.guardFlag = &otherFrameDestroyed;
    other.out = &otherLog;
    runner.StartRoutine(runner.AwaitsGuardedOf(other, 1.0f));
    world.Step(0.5f);
    // Read before the destruction, so the expected number does not depend on how many frames the
    // half second took.
    const auto frame = world.world().time().frameCount();
    world.world().Destroy(other.gameObject());
    world.StepFrames(1);
    // The child went with its owner, at the end of that frame; its parent goes on at the next.
    EXPECT_TRUE(otherFrameDestroyed);
    EXPECT_TRUE(world.RunUntilIdle());
    EXPECT_TRUE(otherLog.empty());
    EXPECT_EQ(runner.log, std::vector<std::string>{"parent goes on at " + std::to_string(frame + 1)});

    // Stopping the owner of a child stops exactly that child: the parent's owner keeps its own.
    auto& third = world.world().CreateObject("third").AddComponent<Runner>();
    runner.log.clear();
    runner.StartRoutine(runner.AwaitsGuardedOf(third, 1.0f));
    // The clock is no longer at zero here, so the expected wake-up is counted from this moment.
    const float start = world.world().time().time();
    RoutineHandle own = runner.StartRoutine(runner.Waits({2.0f}));
    third.StopAllRoutines();
    EXPECT_TRUE(third.guardDestroyed);
    EXPECT_TRUE(runner.IsRunning(own));
    world.RunUntilIdle();
    EXPECT_EQ(runner.times, std::vector<float>{start + 2.0f});
}

TEST_F(RoutineTest, DeactivatingTheOwnerStopsItsRoutines) {
    runner.StartRoutine(runner.Guarded(1.0f));
    runner.gameObject().SetActive(false);
    EXPECT_TRUE(runner.guardDestroyed);
    // The returned handle is empty, which is how a caller learns that nothing was started.
    EXPECT_FALSE(runner.StartRoutine(runner.Guarded(1.0f)));  // an inactive owner starts nothing
    world.RunUntilIdle();
    EXPECT_TRUE(runner.log.empty());
}

TEST_F(RoutineTest, ErrorsReachTheParentOrTheCaller) {
    runner.StartRoutine(runner.CatchesChild());
    world.RunUntilIdle();
    EXPECT_EQ(runner.log, std::vector<std::string>{"caught boom"});

    // With no parent to catch it, the exception leaves through the call that advances the world,
    // and the failed routine no longer counts as running.
    runner.StartRoutine(runner.Throws());
    EXPECT_THROW(world.RunUntilIdle(), std::runtime_error);
    EXPECT_EQ(world.world().routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, FramesAndEndOfFrame) {
    world.StepFrames(3);
    // Started in frame 3: two frames later is 5, the end of that same frame follows, then the end
    // of frame 6.
    runner.StartRoutine(runner.Frames());
    world.StepFrames(4);
    EXPECT_EQ(runner.log,
              (std::vector<std::string>{"frame 3", "frame 5", "end of frame 5", "end of frame 6"}));
}

TEST_F(RoutineTest, WaitUntilIsCheckedOnceAFrame) {
    bool flag = false;
    runner.StartRoutine(runner.Until(&flag));
    world.StepFrames(2);
    EXPECT_TRUE(runner.log.empty());
    // Setting the flag between steps resumes nothing by itself; the condition is looked at again
    // in frame 3.
    flag = true;
    world.StepFrames(1);
    EXPECT_EQ(runner.log, std::vector<std::string>{"condition met at frame 3"});
}

TEST_F(RoutineTest, FixedUpdateWaitsForThePhysicsStep) {
    runner.StartRoutine(runner.Fixed());
    world.RunUntilIdle();
    EXPECT_EQ(runner.times, (std::vector<float>{0.02f, 0.04f}));
}

TEST_F(RoutineTest, TimeScaleStretchesGameTimeWaits) {
    // At half speed 1.5 real seconds are 0.75 game seconds, too few for the wait; another 0.5
    // brings game time to exactly 1.0 after 2 real seconds.
    world.world().time().SetTimeScale(0.5f);
    runner.StartRoutine(runner.Waits({1.0f}));
    world.Step(1.5f);
    EXPECT_TRUE(runner.times.empty());
    world.Step(0.5f);
    EXPECT_EQ(runner.times, std::vector<float>{1.0f});
    EXPECT_EQ(world.world().time().unscaledNow(), 2'000'000);
}

// The window waits for input instead of drawing while nothing moves by itself.
TEST_F(RoutineTest, AWorldIsQuietOnlyWhileNothingMovesOrIsDueWithinAFrame) {
    engine::World& w = world.world();
    world.StepFrames(1);  // the runner's start
    EXPECT_TRUE(w.QuietForAFrame()) << "nothing at all";

    runner.StartRoutine(runner.Waits({5.0f}));
    EXPECT_TRUE(w.QuietForAFrame()) << "a wake-up five seconds away";
    // Leaves 0.01 s until the wake-up at 5 s, which is less than a frame.
    world.Step(4.99f);
    EXPECT_FALSE(w.QuietForAFrame()) << "a wake-up within the frame";
    world.Step(0.02f);
    EXPECT_TRUE(w.QuietForAFrame()) << "the routine has ended";

    runner.StartRoutine(runner.Frames());
    // A wait counted in frames has no due time to look ahead to, so frames have to keep coming.
    EXPECT_FALSE(w.QuietForAFrame()) << "a routine waiting for frames";
    world.StepFrames(4);
    EXPECT_TRUE(w.QuietForAFrame());

    engine::GameObject& moved = w.CreateObject("moved");
    // Lets the new object get its start over with, so that the tween alone accounts for the next
    // answer.
    world.StepFrames(1);
    w.tweens().Move(runner, moved, {3, 0, 0}, 2.0f);
    EXPECT_FALSE(w.QuietForAFrame()) << "a tween two seconds long";
    world.Step(2.1f);
    EXPECT_TRUE(w.QuietForAFrame());

    auto& burst = w.CreateObject("burst").AddComponent<engine::ParticleSystem>(6, 0.5f);
    world.StepFrames(1);
    burst.Play();
    EXPECT_FALSE(w.QuietForAFrame()) << "a burst playing";
    world.Step(0.6f);
    EXPECT_TRUE(w.QuietForAFrame());
}

}  // namespace
