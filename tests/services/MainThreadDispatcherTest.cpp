#include "services/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/testing/TestWorld.h"

namespace Tandry::Utils {
namespace {

class ThreadedMainThreadDispatcher : public testing::Test {
protected:
    void SetUp() override {
        MainThreadDispatcher::ResetForTests();
        MainThreadDispatcher::InitMainThreadExecuter(world);
    }
    void TearDown() override { MainThreadDispatcher::ResetForTests(); }

    engine::testing::TestWorld world;
};

TEST_F(ThreadedMainThreadDispatcher, OnTheMainThreadTheActionRunsBeforeTheCallReturns) {
    ASSERT_NE(MainThreadDispatcher::instance(), nullptr);
    EXPECT_EQ(world.world().Find("MainThreadExecuter")->survivesSceneLoads(), true);
    bool ran = false;
    MainThreadDispatcher::executeInUpdate([&ran] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_THROW(MainThreadDispatcher::executeInUpdate(nullptr), std::invalid_argument);

    // A second call makes no second dispatcher.
    MainThreadDispatcher::InitMainThreadExecuter(world);
    world.StepFrames(1);
    EXPECT_EQ(world.world().objectCount(), 1u);
}

TEST_F(ThreadedMainThreadDispatcher, WorkFromManyThreadsRunsInTheNextFrameInQueueOrder) {
    world.StepFrames(1);  // the dispatcher's first update has passed
    constexpr int kThreads = 8;
    constexpr int kActions = 200;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &seen, &ranOn] {
            for (int i = 0; i < kActions; ++i) {
                MainThreadDispatcher::executeInUpdate([t, i, &seen, &ranOn] {
                    seen[static_cast<std::size_t>(t)].push_back(i);
                    ranOn.push_back(std::this_thread::get_id());
                });
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(ranOn.empty()) << "nothing runs before the next frame";
    world.StepFrames(1);
    ASSERT_EQ(ranOn.size(), static_cast<std::size_t>(kThreads * kActions));
    for (const std::thread::id id : ranOn) {
        EXPECT_EQ(id, std::this_thread::get_id());
    }
    for (const auto& actions : seen) {
        ASSERT_EQ(actions.size(), static_cast<std::size_t>(kActions));
        for (int i = 0; i < kActions; ++i) {
            EXPECT_EQ(actions[static_cast<std::size_t>(i)], i);
        }
    }
}

TEST_F(ThreadedMainThreadDispatcher, WorkQueuedWhileTheBatchRunsWaitsForTheFrameAfter) {
    std::vector<std::string> order;
    std::thread worker([&order] {
        MainThreadDispatcher::executeInUpdate([&order] {
            order.push_back("first");
            // Queued from the main thread, so it runs at once, inside the batch.
            MainThreadDispatcher::executeInUpdate([&order] { order.push_back("inline"); });
            std::thread late([&order] { MainThreadDispatcher::executeInUpdate([&order] { order.push_back("late"); }); });
            late.join();
        });
    });
    worker.join();
    world.StepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "inline"}));
    world.StepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "inline", "late"}));
}

}  // namespace
}  // namespace Tandry::Utils
