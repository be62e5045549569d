#include "services/FireBaseInitializer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Workers.h"
#include "engine/World.h"
#include "engine/testing/TestWorld.h"
#include "services/Environment.h"
#include "services/MainThreadDispatcher.h"

namespace Tandry {
namespace {

// The SDK answers on a thread of its own; its answer reaches the world's values in the world's
// next frame.
class ThreadedFireBaseInitializer : public testing::Test {
protected:
    void SetUp() override {
        Environment::Reset();
        Sdk::PushMessagingStandIn::ResetForTests();
        Utils::MainThreadDispatcher::InitMainThreadExecuter(world);
    }
    void TearDown() override {
        engine::WaitForWorkers();
        engine::log::SetSink({});
        Sdk::PushMessagingStandIn::ResetForTests();
        Environment::Reset();
    }

    // Starts the check, waits for the SDK's thread, then runs the frame that takes the answer.
    FireBaseInitializer& Initialize() {
        FireBaseInitializer& initializer = world.world().Get<FireBaseInitializer>();
        initializer.Initialize();
        engine::WaitForWorkers();
        EXPECT_FALSE(initializer.Initialized) << "the answer waits for the world's frame";
        world.StepFrames(1);
        return initializer;
    }

    // Destroyed with the fixture, after TearDown has waited for the workers.
    engine::testing::TestWorld world;
};

TEST_F(ThreadedFireBaseInitializer, AnAvailableSdkSetsTheAppAndSubscribesTheHandlers) {
    const FireBaseInitializer& initializer = Initialize();
    EXPECT_TRUE(initializer.Initialized);
    EXPECT_EQ(initializer.App, &Sdk::PushMessagingStandIn::DefaultInstance());
    EXPECT_EQ(Sdk::PushMessagingStandIn::SubscriberCount(), 2u);
    Sdk::PushMessagingStandIn::RaiseTokenReceived("token");  // handled, and nothing happens
}

TEST_F(ThreadedFireBaseInitializer, AnyOtherStatusIsLoggedAndLeavesItUninitialized) {
    // Set before the check starts, so the check finds it; the same name must come back in the
    // logged error.
    ASSERT_TRUE(Environment::Set("FirebaseDependencyStatus", "UnavailableMissing"));
    std::vector<std::string> errors;
    engine::log::SetSink([&errors](engine::LogType type, std::string_view line) {
        if (type == engine::LogType::Error) {
            errors.emplace_back(line);
        }
    });
    const FireBaseInitializer& initializer = Initialize();
    // The sink refers to a local vector, which is gone by the time TearDown runs, so it is removed
    // here.
    engine::log::SetSink({});
    EXPECT_FALSE(initializer.Initialized);
    EXPECT_EQ(initializer.App, nullptr);
    EXPECT_EQ(Sdk::PushMessagingStandIn::SubscriberCount(), 0u);
    EXPECT_EQ(errors, (std::vector<std::string>{"Could not resolve all Firebase dependencies: UnavailableMissing"}));
}

TEST_F(ThreadedFireBaseInitializer, AnAnswerAfterTheWorldIsGoneIsDropped) {
    {
        // This world ends before the workers are waited for, so the answer may still be on its way
        // when its target is destroyed.
        engine::testing::TestWorld gone;
        Utils::MainThreadDispatcher::InitMainThreadExecuter(gone);
        gone.world().Get<FireBaseInitializer>().Initialize();
    }
    engine::WaitForWorkers();
    EXPECT_EQ(Sdk::PushMessagingStandIn::SubscriberCount(), 0u);
}

}  // namespace
}  // namespace Tandry
