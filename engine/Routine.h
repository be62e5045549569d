#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;
class RoutineScheduler;

// What a suspended routine waits for. Set by the awaitables below, read by the scheduler.
enum class WaitKind : std::uint8_t {
    Ready,        // runs in the scheduler's current pass
    Seconds,      // game time (scaled)
    RealSeconds,  // unscaled time
    Frames,
    EndOfFrame,
    FixedUpdate,
    Until,
    Child,        // another routine, to its end
};

struct WaitState {
    WaitKind kind = WaitKind::Ready;
    std::int64_t until = 0;     // microseconds, frame number or fixed step, by kind
    std::int64_t setFrame = 0;  // frame in which the wait began
    std::uint64_t child = 0;
    std::function<bool()> predicate;
};

// A routine: a coroutine that a component runs over several frames. It does nothing until a
// component starts it (Component::StartRoutine) or another routine awaits it; it then runs to
// its first wait at once. Its frame is owned by the scheduler and destroyed when it ends, when
// it is stopped, or when its owner is disabled or destroyed.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint64_t id = 0;
        WaitState wait;
        std::exception_ptr error;       // escaped from this routine's body
        std::exception_ptr childError;  // escaped from the child it awaited

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        // Frames come from a free list, so a running game allocates none per move.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // co_await a routine inside another: the child starts at once and the parent resumes when
    // the child has run to its end. The scheduler's loop resumes both, never one the other.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle parent);
    void await_resume();

    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}

    Handle handle_;
    Handle parent_;  // set while a parent awaits this routine
    friend class RoutineScheduler;
};

// The awaitables. Each suspends at least until the next frame, like a game engine's yields.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitFrames {
    int frames = 1;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first frame pass in which the predicate holds (checked once a frame).
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Names a started routine so that it can be stopped; zero names none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace engine
