/*
 * Checks that actions handed to a world's inbox run on the thread that steps that world: at once
 * when handed over on that thread, and during a later StepFrames when another thread queued them.
 * Worker threads are joined before the frame is stepped, so the content of the batch is certain.
 * The actions write to plain vectors without a lock, which holds only because they all run on the
 * stepping thread.
 */
#include "services/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/TestWorld.h"

namespace Tandry::Utils {
namespace {

class ThreadedMainThreadDispatcher : public testing::Test {
protected:
    void SetUp() override { MainThreadDispatcher::InitMainThreadExecuter(world); }

    engine::testing::TestWorld world;
    // Taken while the fixture is constructed, so before SetUp starts the dispatcher. It is made
    // from world and must stay declared after it.
    MainThreadInbox inbox = MainThreadDispatcher::InboxOf(world);
};

TEST_F(ThreadedMainThreadDispatcher, OnTheMainThreadTheActionRunsBeforeTheCallReturns) {
    ASSERT_NE(MainThreadDispatcher::instance(world), nullptr);
    EXPECT_EQ(world.world().Find("MainThreadExecuter")->survivesSceneLoads(), true);
    bool ran = false;
    inbox.executeInUpdate([&ran] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_THROW(inbox.executeInUpdate(nullptr), std::invalid_argument);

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
        threads.emplace_back([this, t, &seen, &ranOn] {
            for (int i = 0; i < kActions; ++i) {
                // Eight threads queue these actions, but the actions themselves run one after
                // another on the main thread, so seen and ranOn need no lock.
                inbox.executeInUpdate([t, i, &seen, &ranOn] {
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
    // Order is checked for each thread on its own: the eight loops may interleave in any way, but
    // the 200 actions of one thread must come out as 0 to 199.
    for (const auto& actions : seen) {
        ASSERT_EQ(actions.size(), static_cast<std::size_t>(kActions));
        for (int i = 0; i < kActions; ++i) {
            EXPECT_EQ(actions[static_cast<std::size_t>(i)], i);
        }
    }
}

TEST_F(ThreadedMainThreadDispatcher, WorkQueuedWhileTheBatchRunsWaitsForTheFrameAfter) {
    std::vector<std::string> order;
    std::thread worker([this, &order] {
        inbox.executeInUpdate([this, &order] {
            order.push_back("first");
            // Queued from the main thread, so it runs at once, inside the batch.
            inbox.executeInUpdate([&order] { order.push_back("inline"); });
            // Joined inside the running action, so "late" is certainly queued before the batch
            // ends and must still wait a frame. The join would never return if the queue stayed
            // locked while its actions ran.
            std::thread late([this, &order] { inbox.executeInUpdate([&order] { order.push_back("late"); }); });
            late.join();
        });
    });
    worker.join();
    world.StepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "inline"}));
    world.StepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "inline", "late"}));
}

// Each world drains its own inbox; work handed to a world that is gone is dropped.
TEST(ThreadedMainThreadInbox, EachWorldRunsOnlyItsOwnWorkAndAGoneWorldTakesNone) {
    engine::testing::TestWorld first;
    engine::testing::TestWorld second;
    MainThreadDispatcher::InitMainThreadExecuter(first);
    MainThreadDispatcher::InitMainThreadExecuter(second);
    std::vector<std::string> ran;
    auto gone = std::make_unique<engine::testing::TestWorld>();
    MainThreadDispatcher::InitMainThreadExecuter(*gone);
    MainThreadInbox late = MainThreadDispatcher::InboxOf(*gone);
    // The inbox in late now outlives its world; the worker uses it after this point.
    gone.reset();
    std::thread worker([&] {
        MainThreadDispatcher::InboxOf(first).executeInUpdate([&ran] { ran.push_back("first"); });
        late.executeInUpdate([&ran] { ran.push_back("gone"); });
    });
    worker.join();
    // second is stepped first: had the worlds shared one queue, the action meant for first would
    // run here.
    second.StepFrames(1);
    EXPECT_TRUE(ran.empty());
    first.StepFrames(1);
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
}

}  // namespace
}  // namespace Tandry::Utils
