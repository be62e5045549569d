#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Component.h"

namespace engine {
class World;
}

namespace Tandry::Utils {

// The pending work of one world; only MainThreadInbox and the dispatcher touch it.
struct MainThreadInboxQueue {
    std::thread::id mainThread;
    std::mutex lock;
    std::vector<std::function<void()>> actions;
    std::atomic<bool> empty{true};
    bool closed = false;
};

// The door into one world for work from other threads (SDK callbacks, HTTP completions, the BI
// timer). A copy is cheap and may be kept on any thread, also past the world's end: work handed
// in after that is dropped. On the world's main thread an action runs at once; from any other
// thread it is queued and runs in the world's next frame, in the order of queuing, from the
// dispatcher's Update. The pending list is the one shared state; a flag lets frames without work
// skip its lock.
class MainThreadInbox {
public:
    // Runs `action` now on the world's main thread, else in the world's next frame. An empty
    // action throws std::invalid_argument("action").
    void executeInUpdate(std::function<void()> action) const;
    // Whether the calling thread is the world's main thread.
    bool IsMainThread() const;

private:
    friend class MainThreadDispatcher;

    explicit MainThreadInbox(std::shared_ptr<MainThreadInboxQueue> queue) : queue_(std::move(queue)) {}

    std::shared_ptr<MainThreadInboxQueue> queue_;
};

// Drains its world's inbox every frame, from an object of its own.
class MainThreadDispatcher : public engine::Component {
public:
    // Makes the world's dispatcher object "MainThreadExecuter" (kept across scene loads) unless
    // one is live. The engine has no hidden objects; `visible` only names the wish.
    static void InitMainThreadExecuter(engine::World& world, bool visible = false);

    // The world's inbox, which the threads that hand work to the world keep.
    static MainThreadInbox InboxOf(engine::World& world);
    // Hands `action` to the world: see MainThreadInbox.
    static void executeInUpdate(engine::World& world, std::function<void()> action) {
        InboxOf(world).executeInUpdate(std::move(action));
    }

    // The world's live dispatcher, or null.
    static MainThreadDispatcher* instance(const engine::World& world);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::vector<std::function<void()>> actionCopiedQueueUpdateFunc;
};

}  // namespace Tandry::Utils
