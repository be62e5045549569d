#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "engine/Routine.h"
#include "engine/Time.h"

namespace engine {

// Owns every running routine of a world and resumes them from its own loop, in the order they
// were started. Starting a routine runs it to its first wait at once; a routine awaited by
// another starts at once too, and its parent resumes in the same pass when it ends. Stopping a
// routine that is on the stack (it stopped itself, or disabled its own owner) takes effect when
// it next suspends.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Starts a routine for its owner; a routine whose owner is inactive or going starts nothing.
    RoutineHandle Start(Routine routine);
    void Stop(RoutineHandle handle);
    // Stops every routine that belongs to `owner`, and the children they await.
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t RunningCount() const;

    // The three places in a frame where waiting routines resume.
    void RunFixedStep();
    void RunFramePass();
    void RunEndOfFrame();

    // When the next waiting routine wakes, for the fast-forward clock.
    struct WakeUps {
        std::optional<Micros> scaled;
        std::optional<Micros> unscaled;
        bool fixedStep = false;  // some routine waits for the next physics step
        bool nextFrame = false;  // some routine waits for frames or a condition
    };
    WakeUps NextWakeUps() const;

    const Time& time() const { return time_; }

    // Used by the awaitables and by a parent awaiting a child.
    void Suspend(Routine::promise_type& promise, WaitKind kind, std::int64_t until);
    void StartChild(Routine::Handle parent, Routine::Handle child);

private:
    struct Entry {
        std::uint64_t id = 0;
        const Component* owner = nullptr;
        Routine::Handle handle;
        std::uint64_t parent = 0;
        bool running = false;
        bool stopped = false;
    };

    // Keeps indexes stable while anything runs; the outermost one drops finished entries.
    struct Pass {
        explicit Pass(RoutineScheduler& s) : scheduler(s) { ++scheduler.depth_; }
        ~Pass();
        RoutineScheduler& scheduler;
    };
    // An error that escaped a top-level routine surfaces from the outermost call.
    void ThrowPendingError();

    std::optional<std::size_t> IndexOf(std::uint64_t id) const;
    void Resume(std::size_t index);
    void Drain();
    void StopEntry(std::size_t index);
    void Finish(std::size_t index);
    // Resumes, in start order, every waiting routine whose wait `ready` accepts.
    template <class Ready>
    void ResumeWhere(Ready ready);

    const Time& time_;
    std::vector<Entry> entries_;  // ascending ids
    std::vector<std::uint64_t> ready_;
    std::size_t readyHead_ = 0;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;
    bool inEndOfFrame_ = false;
    std::exception_ptr error_;
};

}  // namespace engine
