/*
 * Exercises a task and its completion as two ends of one result: the completion sets it, and Wait,
 * Result or a continuation reads it. The cases cover completing from another thread, adding
 * continuations before and after the result exists, and turning exceptions into error text.
 */
#include "services/Task.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <thread>
#include <vector>

namespace Tandry {
namespace {

TEST(ThreadedTask, TheFirstCompletionWinsAndReachesEveryWaiter) {
    auto [task, completion] = Task<std::string>::Create();
    EXPECT_FALSE(task.IsCompleted());
    std::vector<std::string> early;
    task.ContinueWith([&early](const TaskResult<std::string>& result) { early.push_back(result.value); });

    // The init-capture copies the completion into the thread; a structured binding cannot be
    // captured by plain name before C++20. The Fail after Succeed must change nothing.
    std::thread worker([completion = completion] {
        completion.Succeed("answer");
        completion.Fail("too late");
    });
    const TaskResult<std::string>& result = task.Wait();
    // Wait may return while the worker is still running, so the join has to come before early is
    // read.
    worker.join();
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.value, "answer");
    EXPECT_EQ(early, (std::vector<std::string>{"answer"}));

    // A continuation added after the completion runs at once, on the caller's thread.
    std::thread::id ranOn;
    task.ContinueWith([&ranOn](const TaskResult<std::string>&) { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    const auto failed = Task<int>::FromResult({0, "no connection"});
    EXPECT_TRUE(failed.IsCompleted());
    EXPECT_FALSE(failed.Result().ok());
    EXPECT_EQ(failed.Result().error, "no connection");
}

TEST(Task, CompleteWithEndsTheTaskWithWhateverTheWorkThrows) {
    auto [task, completion] = Task<std::string>::Create();
    completion.CompleteWith([]() -> std::string { throw std::bad_alloc(); });
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result().error, "std::bad_alloc");

    auto [other, otherCompletion] = Task<int>::Create();
    // An int has no what() to take a message from, so the error is the fixed text "failed".
    otherCompletion.CompleteWith([]() -> int { throw 7; });
    EXPECT_EQ(other.Result().error, "failed");

    auto [good, goodCompletion] = Task<int>::Create();
    goodCompletion.CompleteWith([] { return 42; });
    EXPECT_TRUE(good.Result().ok());
    EXPECT_EQ(good.Result().value, 42);
}

}  // namespace
}  // namespace Tandry
