#include "services/MainThreadDispatcher.h"

#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace Tandry::Utils {

void MainThreadDispatcher::NoteMainThread() {
    std::thread::id none{};
    mainThread_.compare_exchange_strong(none, std::this_thread::get_id());
}

bool MainThreadDispatcher::IsMainThread() {
    NoteMainThread();
    return mainThread_.load() == std::this_thread::get_id();
}

void MainThreadDispatcher::InitMainThreadExecuter(engine::World& world, bool /*visible*/) {
    NoteMainThread();
    if (instance() != nullptr) {
        return;
    }
    engine::GameObject& object = world.CreateObject("MainThreadExecuter");
    object.DontDestroyOnLoad();
    object.AddComponent<MainThreadDispatcher>();
}

void MainThreadDispatcher::executeInUpdate(std::function<void()> action) {
    if (!action) {
        throw std::invalid_argument("action");
    }
    if (IsMainThread()) {
        action();
        return;
    }
    std::lock_guard guard(actionQueuesLock_);
    actionQueuesUpdateFunc.push_back(std::move(action));
    noActionQueueToExecuteUpdateFunc.store(false, std::memory_order_release);
}

void MainThreadDispatcher::ResetForTests() {
    std::lock_guard guard(actionQueuesLock_);
    actionQueuesUpdateFunc.clear();
    noActionQueueToExecuteUpdateFunc.store(true);
    mainThread_.store(std::thread::id{});
}

void MainThreadDispatcher::Awake() { WantUpdate(); }

void MainThreadDispatcher::OnEnable() {
    MainThreadDispatcher* none = nullptr;
    instance_.compare_exchange_strong(none, this);
}

void MainThreadDispatcher::OnDisable() {
    MainThreadDispatcher* self = this;
    instance_.compare_exchange_strong(self, nullptr);
}

void MainThreadDispatcher::Update() {
    if (noActionQueueToExecuteUpdateFunc.load(std::memory_order_acquire)) {
        return;
    }
    actionCopiedQueueUpdateFunc.clear();
    {
        std::lock_guard guard(actionQueuesLock_);
        actionCopiedQueueUpdateFunc.swap(actionQueuesUpdateFunc);
        noActionQueueToExecuteUpdateFunc.store(true, std::memory_order_release);
    }
    // Outside the lock: an action may queue more, which waits for the next frame.
    for (const auto& action : actionCopiedQueueUpdateFunc) {
        action();
    }
    actionCopiedQueueUpdateFunc.clear();
}

}  // namespace Tandry::Utils
