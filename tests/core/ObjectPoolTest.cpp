/*
 * Follows pooled objects through being made, taken, returned and taken again, and checks the
 * pool's counts at each stage. The pool calls a maker function for new instances, hands out idle
 * ones first and resets what comes back. Two helpers are checked along with it: PoolRef, which
 * stops pointing to an object once that use of it ends, and AutoKillPooled, which sends an effect
 * back after a set time.
 */
#include <gtest/gtest.h>

#include "core/AutoKillPooled.h"
#include "core/ObjectPool.h"
#include "engine/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"

namespace {

using Gemwick::Core::ObjectPool;
using engine::testing::TestWorld;

// The pool passes its own object as the parent, so each instance hangs below the pool and belongs
// to the same world.
engine::GameObject& Sparkle(engine::GameObject& parent) {
    engine::GameObject& o = parent.world().CreateObject("sparkle", &parent);
    o.AddComponent<engine::SpriteRenderer>("sparkle", engine::Vec2{1, 1});
    return o;
}

struct PoolTest : ::testing::Test {
    TestWorld world;
    // Must stay below world, since members are built in order of declaration and this one is
    // created inside it. The 2 is the number of instances Initialize prepares.
    ObjectPool& pool = world.world().CreateObject("pool").AddComponent<ObjectPool>(Sparkle, 2);
};

TEST_F(PoolTest, InitializeMakesIdleInstancesThatGetObjectReuses) {
    pool.Initialize();
    EXPECT_EQ(pool.idleCount(), 2);
    EXPECT_EQ(pool.activeCount(), 0);
    engine::GameObject& a = pool.GetObject();
    engine::GameObject& b = pool.GetObject();
    engine::GameObject& c = pool.GetObject();  // a dry pool makes one more
    EXPECT_TRUE(a.activeSelf() && b.activeSelf() && c.activeSelf());
    EXPECT_EQ(pool.createdCount(), 3);
    EXPECT_EQ(a.transform().parent(), &pool.gameObject());
    pool.ReturnObject(b);
    pool.ReturnObject(b);  // a second return keeps one idle copy
    // If b were listed twice, two later callers would be given the same object.
    EXPECT_EQ(pool.idleCount(), 1);
    EXPECT_EQ(&pool.GetObject(), &b);
    EXPECT_EQ(pool.idleCount(), 0);
}

TEST_F(PoolTest, ReturnedObjectsComeBackCleanAndTheirTweensEnd) {
    engine::GameObject& a = pool.GetObject();
    a.transform().SetLocalScale({3, 3, 1});
    a.transform().SetLocalRotation(45);
    a.GetComponent<engine::SpriteRenderer>()->SetAlpha(0.2f);
    // The move would last a second and is still running when the object is returned. Left alive,
    // it would drag the object about during its next use.
    world.world().tweens().Move(pool, a, {5, 5, 0}, 1.0f);
    pool.ReturnObject(a);
    EXPECT_EQ(world.world().tweens().ActiveCount(), 0u);
    engine::GameObject& again = pool.GetObject();
    // The pool was not initialized here, so its only instance is a and the next take has to give
    // it back.
    ASSERT_EQ(&again, &a);
    EXPECT_EQ(again.transform().localScale(), engine::Vec3::One());
    EXPECT_EQ(again.transform().localRotation(), 0);
    EXPECT_FLOAT_EQ(again.GetComponent<engine::SpriteRenderer>()->alpha(), 1);
}

TEST_F(PoolTest, APoolRefIsForOneUseOfTheObject) {
    engine::GameObject& a = pool.GetObject();
    auto* sprite = a.GetComponent<engine::SpriteRenderer>();
    const Gemwick::Core::PoolRef<engine::GameObject> object(&a);
    const Gemwick::Core::PoolRef<engine::SpriteRenderer> component(sprite);
    EXPECT_EQ(object.get(), &a);
    EXPECT_EQ(component.get(), sprite);

    pool.ReturnObject(a);
    EXPECT_EQ(object.get(), nullptr);
    EXPECT_EQ(component.get(), nullptr);
    ASSERT_EQ(&pool.GetObject(), &a);  // taken again: another use, still gone to the old one
    EXPECT_EQ(object.get(), nullptr);
    EXPECT_EQ(component.get(), nullptr);
    const Gemwick::Core::PoolRef<engine::GameObject> again(&a);
    EXPECT_EQ(again.get(), &a);
    world.world().Destroy(a);
    world.StepFrames(1);
    EXPECT_EQ(again.get(), nullptr);

    // An object of no pool is held as by a plain Ref.
    engine::GameObject& loose = world.world().CreateObject("loose");
    const Gemwick::Core::PoolRef<engine::GameObject> plain(&loose);
    EXPECT_EQ(plain.get(), &loose);
    // Switching off an object that no pool owns does not end the reference, whereas returning a
    // pooled one does.
    loose.SetActive(false);
    EXPECT_EQ(plain.get(), &loose);
}

TEST_F(PoolTest, ResetReturnsEveryActiveInstance) {
    pool.Initialize();
    for (int i = 0; i < 5; ++i) {
        pool.GetObject();
    }
    // Two instances were prepared and five taken, so three more were made on demand. Reset makes
    // all five idle and creates none.
    pool.Reset();
    EXPECT_EQ(pool.activeCount(), 0);
    EXPECT_EQ(pool.idleCount(), 5);
    EXPECT_EQ(pool.createdCount(), 5);
}

TEST_F(PoolTest, AutoKilledEffectIsIdleAfterItsTimeAndReused) {
    ObjectPool& effects = world.world().CreateObject("effects").AddComponent<ObjectPool>(
        [](engine::GameObject& parent) -> engine::GameObject& {
            engine::GameObject& o = Sparkle(parent);
            o.AddComponent<Gemwick::Core::AutoKillPooled>(1.0f);
            return o;
        },
        1);
    effects.Initialize();
    engine::GameObject& first = effects.GetObject();
    world.StepFrames(1);  // the effect starts counting with its first frame
    // 0.9 s is short of the effect's one second and the next 0.2 s passes it, so the object must
    // be active after the first step and idle after the second.
    world.Step(0.9f);
    EXPECT_TRUE(first.activeSelf());
    world.Step(0.2f);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_EQ(&effects.GetObject(), &first);
    EXPECT_EQ(effects.createdCount(), 1);
}

}  // namespace
