/*
 * Supplies the memory for coroutine frames and the suspending half of each awaitable. Frames are
 * recycled through per-thread free lists by size. The await_suspend methods reach the scheduler
 * through the promise, so it must be set before the routine first runs. They record a wait or
 * register a child and return, which hands control back to the scheduler's loop.
 */
#include "engine/Routine.h"

#include <array>
#include <new>

#include "engine/RoutineScheduler.h"

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPoolFrames = false;  // let the sanitizers see every frame's lifetime
#else
constexpr bool kPoolFrames = true;
#endif

// Free lists of coroutine frames by size class (64-byte steps up to 4 KiB). Routines live on the
// main thread; the lists are per thread all the same, so a stray use elsewhere stays sound.
class FramePool {
public:
    static constexpr std::size_t kStep = 64;
    static constexpr std::size_t kClasses = 64;

    ~FramePool() {
        for (Block* head : free_) {
            while (head != nullptr) {
                Block* next = head->next;
                ::operator delete(head);
                head = next;
            }
        }
    }

    void* Allocate(std::size_t size) {
        const std::size_t c = ClassOf(size);
        // Frames too large for the lists go straight to the global heap, and Free makes the same
        // test.
        if (c >= kClasses) {
            return ::operator new(size);
        }
        if (Block* block = free_[c]; block != nullptr) {
            free_[c] = block->next;
            return block;
        }
        // Allocates the full size of the class, so the block can later serve any request of that
        // class.
        return ::operator new((c + 1) * kStep);
    }

    void Free(void* frame, std::size_t size) noexcept {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) {
            ::operator delete(frame);
            return;
        }
        // The link overwrites the dead frame's own memory, so the lists need no storage beyond
        // their heads.
        auto* block = static_cast<Block*>(frame);
        block->next = free_[c];
        free_[c] = block;
    }

private:
    struct Block {
        Block* next;
    };
    // Rounds up to a step: 1 to 64 bytes give class 0, 65 gives 1, 4096 gives 63, and 4097 gives
    // 64, which is not pooled.
    static std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep - 1; }

    std::array<Block*, kClasses> free_{};
};

FramePool& Frames() {
    thread_local FramePool pool;
    return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    return kPoolFrames ? Frames().Allocate(size) : ::operator new(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (kPoolFrames) {
        Frames().Free(frame, size);
    } else {
        ::operator delete(frame);
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();  // never started
    }
}

void Routine::await_suspend(Handle parent) {
    parent_ = parent;
    // Release gives up the frame, so this object's destructor cannot destroy a child the scheduler
    // now owns.
    parent.promise().scheduler->StartChild(parent, Release());
}

void Routine::await_resume() {
    if (parent_) {
        // The child's frame is already gone, so its error is read from the parent's promise. The
        // exchange clears it, so a later await does not throw it again.
        if (std::exception_ptr error = std::exchange(parent_.promise().childError, nullptr)) {
            std::rethrow_exception(error);
        }
    }
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& promise = h.promise();
    promise.scheduler->Suspend(promise, WaitKind::Seconds, promise.scheduler->time().now() + ToMicros(seconds));
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    auto& promise = h.promise();
    promise.scheduler->Suspend(promise, WaitKind::RealSeconds,
                               promise.scheduler->time().unscaledNow() + ToMicros(seconds));
}

void WaitFrames::await_suspend(Routine::Handle h) const {
    auto& promise = h.promise();
    // Counts below 1 become 1: in frame 10, a count of 0 waits for frame 11 and 3 for frame 13.
    promise.scheduler->Suspend(promise, WaitKind::Frames,
                               promise.scheduler->time().frameCount() + (frames < 1 ? 1 : frames));
}

void WaitEndOfFrame::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->Suspend(h.promise(), WaitKind::EndOfFrame, 0);
}

void WaitFixedUpdate::await_suspend(Routine::Handle h) const {
    auto& promise = h.promise();
    promise.scheduler->Suspend(promise, WaitKind::FixedUpdate, promise.scheduler->time().fixedStepCount() + 1);
}

void WaitUntil::await_suspend(Routine::Handle h) {
    auto& promise = h.promise();
    // The predicate must be in place before Suspend, which keeps it for this kind of wait only.
    promise.wait.predicate = std::move(predicate);
    promise.scheduler->Suspend(promise, WaitKind::Until, 0);
}

}  // namespace engine
