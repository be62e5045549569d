/*
 * Runs routines in turn and owns their frames until they end or are stopped. Starting a routine,
 * or running a frame, fixed-step or end-of-frame pass, opens a Pass, resumes what is due and then
 * drains a queue of new children and of parents whose child has ended. Entries are appended in id
 * order and keep their index while a Pass is open, which the lookups and nested calls rely on. An
 * exception that no parent receives is held until the outermost Pass has closed, then thrown to
 * the caller.
 */
#include "engine/RoutineScheduler.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace engine {

RoutineScheduler::Pass::~Pass() {
    // Finished entries keep their slot with a null handle until the outermost pass closes.
    // Sweeping them preserves the order that the binary search in IndexOf needs.
    if (--scheduler.depth_ == 0) {
        auto& entries = scheduler.entries_;
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.handle; }),
                      entries.end());
        if (scheduler.readyHead_ == scheduler.ready_.size()) {
            scheduler.ready_.clear();
            scheduler.readyHead_ = 0;
        }
    }
}

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_) {
        if (e.handle) {
            e.handle.destroy();
        }
    }
}

void RoutineScheduler::ThrowPendingError() {
    // A nested call leaves the error for the outermost one, so a routine calling Start or Stop is
    // not thrown another routine's exception.
    if (depth_ == 0 && error_) {
        std::rethrow_exception(std::exchange(error_, nullptr));
    }
}

std::optional<std::size_t> RoutineScheduler::IndexOf(std::uint64_t id) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const Entry& e, std::uint64_t value) { return e.id < value; });
    if (it == entries_.end() || it->id != id || !it->handle) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(it - entries_.begin());
}

namespace {

// A routine runs only while its owner is live: active, enabled and not on its way out.
bool OwnerIsLive(const Component* owner) {
    return owner == nullptr || (owner->isActiveAndEnabled() && !owner->gameObject().destroyed());
}

}  // namespace

RoutineHandle RoutineScheduler::Start(Routine routine) {
    if (!routine.handle_ || !OwnerIsLive(routine.handle_.promise().owner)) {
        return {};  // the frame goes with `routine`
    }
    Routine::Handle handle = routine.Release();
    const std::uint64_t id = nextId_++;
    // Set before the first resume, because the routine's first await reaches the scheduler through
    // its promise.
    handle.promise().scheduler = this;
    handle.promise().id = id;
    {
        Pass pass(*this);
        entries_.push_back(Entry{id, handle.promise().owner, handle});
        Resume(entries_.size() - 1);
        Drain();
    }
    ThrowPendingError();
    // The routine may have ended already; its id then matches no live entry and stopping it does
    // nothing.
    return RoutineHandle{id};
}

void RoutineScheduler::StartChild(Routine::Handle parent, Routine::Handle child) {
    auto& parentPromise = parent.promise();
    const std::uint64_t id = nextId_++;
    child.promise().scheduler = this;
    child.promise().id = id;
    // The child keeps its own owner: it belongs to the object whose coroutine it is.
    entries_.push_back(Entry{id, child.promise().owner, child, parentPromise.id});
    // Recorded before the owner check, because Finish queues the parent only if it is seen waiting
    // on this very child.
    parentPromise.wait.kind = WaitKind::Child;
    parentPromise.wait.child = id;
    parentPromise.wait.predicate = nullptr;
    if (!OwnerIsLive(child.promise().owner)) {
        StopEntry(entries_.size() - 1);  // never runs; the parent goes on as after a stopped child
        return;
    }
    ready_.push_back(id);  // resumed by the loop that is running the parent
}

void RoutineScheduler::Suspend(Routine::promise_type& promise, WaitKind kind, std::int64_t until) {
    WaitState& wait = promise.wait;
    wait.kind = kind;
    wait.until = until;
    // RunFramePass compares this with the current frame to hold the wait over to a later one.
    wait.setFrame = time_.frameCount();
    if (kind == WaitKind::EndOfFrame) {
        // Asked for during the end-of-frame pass itself: the end of the next frame.
        wait.until = time_.frameCount() + (inEndOfFrame_ ? 1 : 0);
    }
    if (kind != WaitKind::Until) {
        wait.predicate = nullptr;
    }
}

void RoutineScheduler::Resume(std::size_t index) {
    // The handle is copied because the routine may start others, and growing the list moves its
    // entries.
    Routine::Handle handle = entries_[index].handle;
    entries_[index].running = true;
    handle.promise().wait.kind = WaitKind::Ready;
    handle.resume();
    // The entry list may have grown, but nothing is removed while a pass is open.
    entries_[index].running = false;
    // A routine stopped while running gets here at its next suspension, the first point at which
    // its frame may be destroyed.
    if (handle.done() || entries_[index].stopped) {
        Finish(index);
    }
}

void RoutineScheduler::Drain() {
    // With a parent awaiting a child, the parent's turn queues the child and the child's end
    // queues the parent. This loop runs each in turn, so long chains do not deepen the stack.
    while (readyHead_ < ready_.size()) {
        const std::uint64_t id = ready_[readyHead_++];
        if (auto index = IndexOf(id); index && !entries_[*index].running) {
            Resume(*index);
        }
    }
}

void RoutineScheduler::Finish(std::size_t index) {
    Entry& entry = entries_[index];
    // The slot is emptied and the needed values copied before the frame is destroyed: the promise
    // dies with it, and destructors of its locals may call back into the scheduler.
    Routine::Handle handle = std::exchange(entry.handle, {});
    auto& promise = handle.promise();
    std::exception_ptr error = handle.done() ? promise.error : nullptr;
    const bool waitedOnChild = !handle.done() && promise.wait.kind == WaitKind::Child;
    const std::uint64_t child = promise.wait.child;
    const std::uint64_t parent = entry.parent;
    const bool stopped = entry.stopped;
    handle.destroy();

    // Stopping a routine also stops the child it awaits, and so on down the chain. This entry's
    // handle is already null, so the child finds no parent to wake.
    if (waitedOnChild) {
        if (auto childIndex = IndexOf(child)) {
            StopEntry(*childIndex);
        }
    }
    if (parent != 0) {
        if (auto parentIndex = IndexOf(parent)) {
            auto& parentPromise = entries_[*parentIndex].handle.promise();
            // A waiting parent receives the error, or null if the child was stopped, and
            // await_resume throws it there instead of it reaching the caller.
            if (parentPromise.wait.kind == WaitKind::Child && parentPromise.wait.child == entries_[index].id) {
                parentPromise.childError = error;
                ready_.push_back(parent);
                return;
            }
        }
    }
    // Only the first unclaimed error is kept until it is thrown.
    if (error && !stopped && !error_) {
        error_ = error;
    }
}

void RoutineScheduler::StopEntry(std::size_t index) {
    Entry& entry = entries_[index];
    if (!entry.handle) {
        return;
    }
    // A running frame cannot be destroyed, so it is only marked here and Resume finishes it.
    if (entry.running) {
        entry.stopped = true;
        return;
    }
    entry.stopped = true;
    Finish(index);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    {
        Pass pass(*this);
        if (auto index = IndexOf(handle.id)) {
            StopEntry(*index);
        }
        // Inside another pass the queue is left to the loop already running.
        if (depth_ == 1) {
            Drain();  // a parent whose child was stopped goes on now
        }
    }
    ThrowPendingError();
}

void RoutineScheduler::StopAll(const Component* owner) {
    {
        Pass pass(*this);
        // The size is read anew each turn, since ending a routine may add entries. A child of this
        // owner stops even under another owner's parent, which then goes on.
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].handle && entries_[i].owner == owner) {
                StopEntry(i);
            }
        }
        if (depth_ == 1) {
            Drain();
        }
    }
    ThrowPendingError();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    auto index = IndexOf(handle.id);
    return index && !entries_[*index].stopped;
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.handle && !e.stopped; }));
}

template <class Ready>
void RoutineScheduler::ResumeWhere(Ready ready) {
    {
        Pass pass(*this);
        // Routines started during the pass wait for the next one.
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Entry& entry = entries_[i];
            if (entry.handle && !entry.running && !entry.stopped && ready(entry.handle.promise().wait)) {
                // The drain after each resume lets children start and parents continue within the
                // same pass.
                Resume(i);
                Drain();
            }
        }
    }
    ThrowPendingError();
}

void RoutineScheduler::RunFixedStep() {
    ResumeWhere([this](const WaitState& w) {
        return w.kind == WaitKind::FixedUpdate && time_.fixedStepCount() >= w.until;
    });
}

void RoutineScheduler::RunFramePass() {
    const std::int64_t frame = time_.frameCount();
    ResumeWhere([this, frame](const WaitState& wait) {
        // A wait begun in frame 10 is first tested in frame 11, even when its deadline has already
        // passed.
        if (wait.setFrame >= frame) {
            return false;  // every wait lasts until a later frame
        }
        switch (wait.kind) {
            case WaitKind::Seconds: return time_.now() >= wait.until;
            case WaitKind::RealSeconds: return time_.unscaledNow() >= wait.until;
            case WaitKind::Frames: return frame >= wait.until;
            case WaitKind::Until: return wait.predicate && wait.predicate();
            default: return false;
        }
    });
}

void RoutineScheduler::RunEndOfFrame() {
    // While this is set, a new end-of-frame wait made in frame 10 gets 11 as its target; made
    // earlier in the frame, it gets 10. The flag is cleared on a throw too, or later waits would
    // lose a frame.
    inEndOfFrame_ = true;
    try {
        ResumeWhere([this](const WaitState& w) {
            return w.kind == WaitKind::EndOfFrame && time_.frameCount() >= w.until;
        });
    } catch (...) {
        inEndOfFrame_ = false;
        throw;
    }
    inEndOfFrame_ = false;
}

// Gathers the earliest deadline on each clock and whether a fixed step or the next frame is
// needed, so waits ending at 500 and 300 give 300.
RoutineScheduler::WakeUps RoutineScheduler::NextWakeUps() const {
    WakeUps wake;
    for (const Entry& entry : entries_) {
        if (!entry.handle || entry.stopped) {
            continue;
        }
        const WaitState& wait = entry.handle.promise().wait;
        switch (wait.kind) {
            case WaitKind::Seconds:
                wake.scaled = wake.scaled ? std::min(*wake.scaled, wait.until) : wait.until;
                break;
            case WaitKind::RealSeconds:
                wake.unscaled = wake.unscaled ? std::min(*wake.unscaled, wait.until) : wait.until;
                break;
            case WaitKind::FixedUpdate: wake.fixedStep = true; break;
            case WaitKind::Frames:
            case WaitKind::EndOfFrame:
            case WaitKind::Until:
            case WaitKind::Ready: wake.nextFrame = true; break;
            // The awaited child has its own entry, whose wait is counted instead.
            case WaitKind::Child: break;
        }
    }
    return wake;
}

}  // namespace engine
