/*
 * Tests timed changes of position, scale, opacity and plain numbers, along with the easing curves
 * that shape them. A tween is started with an owner and, except for plain values, a target; the
 * tests step the world's clock, read the target part of the way and at the end, and count
 * completion callbacks. Finishing and being completed by force run the callback, while a plain
 * kill or the loss of owner or target ends the tween without it.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"

namespace {

using engine::Ease;
using engine::Vec3;
using engine::testing::TestWorld;

TEST(Easing, CurvesStartAtZeroEndAtOneAndBendTheRightWay) {
    for (Ease ease : {Ease::Linear, Ease::InQuad, Ease::OutCirc, Ease::InCirc, Ease::InOutCubic}) {
        EXPECT_FLOAT_EQ(engine::Evaluate(ease, 0), 0) << static_cast<int>(ease);
        EXPECT_FLOAT_EQ(engine::Evaluate(ease, 1), 1) << static_cast<int>(ease);
    }
    // In-quad squares its input, 0.5 * 0.5 = 0.25. In-out cubic is 4t^3 in its first half, so 0.25
    // gives 4 * 0.015625 = 0.0625, and the halves meet at 0.5.
    EXPECT_FLOAT_EQ(engine::Evaluate(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_GT(engine::Evaluate(Ease::OutCirc, 0.5f), 0.5f);
    EXPECT_LT(engine::Evaluate(Ease::InCirc, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(engine::Evaluate(Ease::InOutCubic, 0.25f), 0.0625f);
    EXPECT_FLOAT_EQ(engine::Evaluate(Ease::InOutCubic, 0.5f), 0.5f);
}

// The component that starts the tweens.
struct Starter : engine::Component {
    int completions = 0;
};

struct TweenTest : ::testing::Test {
    // Declared first because both references below come from objects created in it.
    TestWorld world;
    engine::GameObject& tile = world.world().CreateObject("tile");
    Starter& owner = world.world().CreateObject("owner").AddComponent<Starter>();
};

TEST_F(TweenTest, MoveFollowsItsCurveAndEndsExactlyWithOneCallback) {
    int completions = 0;
    world.world().tweens().Move(owner, tile, {2, -4, 0}, 0.2f, Ease::InQuad, [&] { ++completions; });
    world.StepFrames(1, 0.1f);
    // Half of the 0.2 s has passed, so a quarter of the way to x = 2 is 0.5.
    EXPECT_FLOAT_EQ(tile.transform().position().x, 0.5f);  // in-quad at half time: a quarter
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(world.RunUntilIdle());
    EXPECT_EQ(tile.transform().position(), (Vec3{2, -4, 0}));
    EXPECT_EQ(completions, 1);
    // Running until idle must not overshoot: 0.2 s is 200'000 microseconds.
    EXPECT_EQ(world.world().time().now(), 200'000);  // fast-forward stopped at the tween's end
}

TEST_F(TweenTest, ScaleFadeAndValue) {
    auto& sprite = tile.AddComponent<engine::SpriteRenderer>("blueCandy", engine::Vec2{1, 1});
    float value = 0;
    world.world().tweens().Scale(owner, tile, {2, 2, 1}, 1.0f);
    world.world().tweens().Fade(owner, sprite, 0, 0.5f);
    world.world().tweens().Value(owner, 10, 20, 1.0f, [&](float v) { value = v; });
    // A quarter second is a quarter of the scale and value tweens but half of the fade: scale 1 +
    // 0.25 = 1.25, opacity 1 - 0.5 = 0.5, value 10 + 2.5 = 12.5.
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(tile.transform().localScale().x, 1.25f);
    EXPECT_FLOAT_EQ(sprite.alpha(), 0.5f);
    EXPECT_FLOAT_EQ(value, 12.5f);
    world.RunUntilIdle();
    EXPECT_FLOAT_EQ(sprite.alpha(), 0);
    EXPECT_FLOAT_EQ(value, 20);
}

TEST_F(TweenTest, KillStopsWhereItIsOrJumpsToTheEnd) {
    int completions = 0;
    auto first = world.world().tweens().Move(owner, tile, {4, 0, 0}, 1.0f, Ease::Linear, [&] { ++completions; });
    world.Step(0.5f);
    world.world().tweens().Kill(first);
    world.RunUntilIdle();
    // Killed halfway to 4, the tile stays at 2 instead of jumping back or on.
    EXPECT_FLOAT_EQ(tile.transform().position().x, 2);
    EXPECT_EQ(completions, 0);

    world.world().tweens().Move(owner, tile, {8, 0, 0}, 1.0f, Ease::Linear, [&] { ++completions; });
    // With complete set, the tween is put at its end before it is removed, so the tile lands on 8
    // without any time passing and the callback runs. The result is the number of tweens ended.
    EXPECT_EQ(world.world().tweens().KillTarget(tile, /*complete=*/true), 1);
    EXPECT_FLOAT_EQ(tile.transform().position().x, 8);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(world.world().tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, TargetDestroyedMidTweenEndsQuietly) {
    int completions = 0;
    world.world().tweens().Move(owner, tile, {4, 0, 0}, 1.0f, Ease::Linear, [&] { ++completions; });
    world.Step(0.5f);
    world.world().Destroy(tile);
    EXPECT_TRUE(world.RunUntilIdle());
    // The callback must stay silent, since it could refer to the target that is gone.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(world.world().tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, OwnerDestroyedOrKilledMidTweenEndsItQuietly) {
    // The completion touches the owner, as a component's callbacks do.
    world.world().tweens().Move(owner, tile, {4, 0, 0}, 1.0f, Ease::Linear, [this] { ++owner.completions; });
    world.Step(0.5f);
    world.world().Destroy(owner.gameObject());
    EXPECT_TRUE(world.RunUntilIdle());
    EXPECT_EQ(world.world().tweens().ActiveCount(), 0u);
    // Half of the move has put x at 2; the margin up to 2.5 allows for the frame in which the
    // owner is removed.
    EXPECT_LT(tile.transform().position().x, 2.5f);  // it stopped on the way, in the frame the owner went

    auto& other = world.world().CreateObject("other").AddComponent<Starter>();
    auto& next = world.world().CreateObject("next").AddComponent<Starter>();
    world.world().tweens().Move(other, tile, {8, 0, 0}, 1.0f, Ease::Linear, [&] { ++other.completions; });
    world.world().tweens().Value(other, 0, 1, 1.0f, {}, Ease::Linear, [&] { ++other.completions; });
    world.world().tweens().Scale(next, tile, {2, 2, 1}, 1.0f, Ease::Linear, [&] { ++next.completions; });
    // Tweens are picked by owner, not by target: both of other's go, including the one with no
    // target, while next's scale tween on the same tile runs to its end.
    EXPECT_EQ(world.world().tweens().KillOwner(other), 2);
    EXPECT_TRUE(world.RunUntilIdle());
    EXPECT_EQ(other.completions, 0);
    EXPECT_EQ(next.completions, 1);
}

TEST_F(TweenTest, ACompletionMayStartTheNextTween) {
    std::vector<float> arrivals;
    // The callback adds a tween while the tween system is still dealing with the finished one. The
    // second begins at 0.2 s from x = 1 and arrives back at 0 at 0.4 s, so no time is lost between
    // the two.
    world.world().tweens().Move(owner, tile, {1, 0, 0}, 0.2f, Ease::Linear, [&] {
        arrivals.push_back(world.world().time().time());
        world.world().tweens().Move(owner, tile, {0, 0, 0}, 0.2f, Ease::Linear,
                                    [&] { arrivals.push_back(world.world().time().time()); });
    });
    world.RunUntilIdle();
    EXPECT_EQ(arrivals, (std::vector<float>{0.2f, 0.4f}));
    EXPECT_EQ(tile.transform().position(), (Vec3{0, 0, 0}));
}

}  // namespace
