#include "services/MainThreadDispatcher.h"

#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace Tandry::Utils {

namespace {

// The world's end of its inbox: the queue lives as long as a thread keeps it, and is closed
// when the world goes.
class InboxSlot {
public:
    explicit InboxSlot(engine::World& world) : queue(std::make_shared<MainThreadInboxQueue>()) {
        queue->mainThread = world.mainThread();
    }
    InboxSlot(const InboxSlot&) = delete;
    InboxSlot& operator=(const InboxSlot&) = delete;
    ~InboxSlot() {
        std::lock_guard guard(queue->lock);
        queue->closed = true;
        queue->actions.clear();
    }

    std::shared_ptr<MainThreadInboxQueue> queue;
};

}  // namespace

bool MainThreadInbox::IsMainThread() const { return std::this_thread::get_id() == queue_->mainThread; }

void MainThreadInbox::executeInUpdate(std::function<void()> action) const {
    if (!action) {
        throw std::invalid_argument("action");
    }
    if (IsMainThread()) {
        action();
        return;
    }
    std::lock_guard guard(queue_->lock);
    if (queue_->closed) {
        return;
    }
    queue_->actions.push_back(std::move(action));
    queue_->empty.store(false, std::memory_order_release);
}

MainThreadInbox MainThreadDispatcher::InboxOf(engine::World& world) {
    return MainThreadInbox(world.Get<InboxSlot>().queue);
}

void MainThreadDispatcher::InitMainThreadExecuter(engine::World& world, bool /*visible*/) {
    if (instance(world) != nullptr) {
        return;
    }
    engine::GameObject& object = world.CreateObject("MainThreadExecuter");
    object.DontDestroyOnLoad();
    object.AddComponent<MainThreadDispatcher>();
}

MainThreadDispatcher* MainThreadDispatcher::instance(const engine::World& world) {
    return world.Find<MainThreadDispatcher>();
}

void MainThreadDispatcher::Awake() { WantUpdate(); }

void MainThreadDispatcher::OnEnable() { world().Claim(*this); }

void MainThreadDispatcher::OnDisable() { world().Unclaim(*this); }

void MainThreadDispatcher::Update() {
    MainThreadInboxQueue& queue = *world().Get<InboxSlot>().queue;
    if (queue.empty.load(std::memory_order_acquire)) {
        return;
    }
    actionCopiedQueueUpdateFunc.clear();
    {
        std::lock_guard guard(queue.lock);
        actionCopiedQueueUpdateFunc.swap(queue.actions);
        queue.empty.store(true, std::memory_order_release);
    }
    // Outside the lock: an action may queue more, which waits for the next frame.
    for (const auto& action : actionCopiedQueueUpdateFunc) {
        action();
    }
    actionCopiedQueueUpdateFunc.clear();
}

}  // namespace Tandry::Utils
