/*
 * Runs the push messaging start-up with its dependency check succeeding and failing. Initialize
 * hands work to the engine's workers, so each test waits for them before it reads the result. The
 * outcome lives in static state, shared by the tests and reset around each.
 */
#include "services/FireBaseInitializer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Workers.h"
#include "services/Environment.h"

namespace Tandry {
namespace {

class ThreadedFireBaseInitializer : public testing::Test {
protected:
    void SetUp() override {
        Environment::Reset();
        FireBaseInitializer::ResetForTests();
    }
    // Waiting comes first: a worker still running could log or write the static state after it had
    // been reset.
    void TearDown() override {
        engine::WaitForWorkers();
        engine::log::SetSink({});
        FireBaseInitializer::ResetForTests();
        Environment::Reset();
    }
};

TEST_F(ThreadedFireBaseInitializer, AnAvailableSdkSetsTheAppAndSubscribesTheHandlers) {
    FireBaseInitializer::Initialize();
    engine::WaitForWorkers();
    EXPECT_TRUE(FireBaseInitializer::Initialized.load());
    EXPECT_EQ(FireBaseInitializer::App.load(), &Sdk::PushMessagingStandIn::DefaultInstance());
    EXPECT_EQ(Sdk::PushMessagingStandIn::SubscriberCount(), 2u);
    Sdk::PushMessagingStandIn::RaiseTokenReceived("token");  // handled, and nothing happens
}

TEST_F(ThreadedFireBaseInitializer, AnyOtherStatusIsLoggedAndLeavesItUninitialized) {
    // The status the check reports comes from this setting, so it has to be in place before
    // Initialize.
    ASSERT_TRUE(Environment::Set("FirebaseDependencyStatus", "UnavailableMissing"));
    std::vector<std::string> errors;
    // Only errors are kept, so other log lines cannot upset the exact comparison below.
    engine::log::SetSink([&errors](engine::LogType type, std::string_view line) {
        if (type == engine::LogType::Error) {
            errors.emplace_back(line);
        }
    });
    FireBaseInitializer::Initialize();
    engine::WaitForWorkers();
    engine::log::SetSink({});
    EXPECT_FALSE(FireBaseInitializer::Initialized.load());
    EXPECT_EQ(FireBaseInitializer::App.load(), nullptr);
    EXPECT_EQ(Sdk::PushMessagingStandIn::SubscriberCount(), 0u);
    EXPECT_EQ(errors, (std::vector<std::string>{"Could not resolve all Firebase dependencies: UnavailableMissing"}));
}

}  // namespace
}  // namespace Tandry
