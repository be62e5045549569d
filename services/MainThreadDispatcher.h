#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Component.h"

namespace engine {
class World;
}

namespace Tandry::Utils {

// Hands work from other threads (SDK callbacks, HTTP completions, the BI timer) to the main
// thread. On the main thread an action runs at once; from any other thread it is queued and runs
// in the next frame, in the order of queuing, from this component's Update. The pending list is
// the one shared state; a flag lets frames without work skip its lock.
class MainThreadDispatcher : public engine::Component {
public:
    // Makes the dispatcher's object "MainThreadExecuter" (kept across scene loads) unless one is
    // live. The engine has no hidden objects; `visible` only names the wish. The calling thread
    // becomes the main thread if none was known yet.
    static void InitMainThreadExecuter(engine::World& world, bool visible = false);

    // Runs `action` now on the main thread, else in the main thread's next frame. An empty
    // action throws std::invalid_argument("action").
    static void executeInUpdate(std::function<void()> action);

    // The live dispatcher, or null.
    static MainThreadDispatcher* instance() { return instance_.load(std::memory_order_acquire); }
    // Whether the calling thread is the main thread, the thread that first used the class.
    static bool IsMainThread();

    // Forgets the main thread and drops every pending action, for tests.
    static void ResetForTests();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    static void NoteMainThread();

    static inline std::atomic<std::thread::id> mainThread_{};
    static inline std::atomic<MainThreadDispatcher*> instance_{nullptr};
    static inline std::mutex actionQueuesLock_;
    static inline std::vector<std::function<void()>> actionQueuesUpdateFunc;
    static inline std::atomic<bool> noActionQueueToExecuteUpdateFunc{true};

    std::vector<std::function<void()>> actionCopiedQueueUpdateFunc;
};

}  // namespace Tandry::Utils
