#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/Routine.h"

namespace Tandry {

// What an asynchronous operation ended with: a value, or the error text that ended it.
template <class T>
struct TaskResult {
    T value{};
    std::string error;

    bool ok() const { return error.empty(); }
};

// An operation that completes once, on any thread. A routine awaits it with co_await and resumes
// on the main thread in the first frame after the completion (the routine checks once a frame);
// a worker thread can block on Wait or have ContinueWith run on the completing thread.
template <class T>
class Task {
    struct State {
        std::mutex lock;
        std::condition_variable completed;
        std::atomic<bool> done{false};
        TaskResult<T> result;
        std::vector<std::function<void(const TaskResult<T>&)>> continuations;
    };

public:
    // Completes its task; the first completion wins, later ones are ignored.
    class Completion {
    public:
        void Complete(TaskResult<T> result) const {
            std::vector<std::function<void(const TaskResult<T>&)>> continuations;
            {
                std::lock_guard guard(state_->lock);
                if (state_->done.load(std::memory_order_relaxed)) {
                    return;
                }
                state_->result = std::move(result);
                continuations = std::move(state_->continuations);
                state_->done.store(true, std::memory_order_release);
            }
            state_->completed.notify_all();
            for (const auto& continuation : continuations) {
                continuation(state_->result);
            }
        }
        void Succeed(T value) const { Complete(TaskResult<T>{std::move(value), {}}); }
        // Completes with what `make` returns, or with the text of whatever it throws (an
        // allocation that fails among them), so that no error can leave the task pending.
        template <class Make>
        void CompleteWith(Make&& make) const {
            TaskResult<T> result;
            try {
                result.value = std::forward<Make>(make)();
            } catch (const std::exception& error) {
                result.error = *error.what() != '\0' ? error.what() : "failed";
            } catch (...) {
                result.error = "failed";
            }
            Complete(std::move(result));
        }
        void Fail(std::string error) const { Complete(TaskResult<T>{T{}, error.empty() ? "failed" : std::move(error)}); }

    private:
        friend class Task;
        explicit Completion(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    // A task with the completion that ends it.
    static std::pair<Task, Completion> Create() {
        auto state = std::make_shared<State>();
        return {Task(state), Completion(state)};
    }

    static Task FromResult(TaskResult<T> result) {
        auto [task, completion] = Create();
        completion.Complete(std::move(result));
        return task;
    }

    bool IsCompleted() const { return state_->done.load(std::memory_order_acquire); }

    // Blocks the calling thread until the task completes. Never on the main thread.
    const TaskResult<T>& Wait() const {
        std::unique_lock guard(state_->lock);
        state_->completed.wait(guard, [this] { return state_->done.load(std::memory_order_relaxed); });
        return state_->result;
    }

    // The result once IsCompleted() is true.
    const TaskResult<T>& Result() const { return state_->result; }

    // Runs `continuation` on the completing thread, or at once when the task is already done.
    void ContinueWith(std::function<void(const TaskResult<T>&)> continuation) const {
        {
            std::lock_guard guard(state_->lock);
            if (!state_->done.load(std::memory_order_relaxed)) {
                state_->continuations.push_back(std::move(continuation));
                return;
            }
        }
        continuation(state_->result);
    }

    bool await_ready() const noexcept { return IsCompleted(); }
    void await_suspend(engine::Routine::Handle routine) const {
        engine::WaitUntil wait{[state = state_] { return state->done.load(std::memory_order_acquire); }};
        wait.await_suspend(routine);
    }
    TaskResult<T> await_resume() const { return state_->result; }

private:
    explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace Tandry
