#pragma once

#include <concepts>
#include "engine/compat/Coroutine.h"
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

class Component;
class RoutineScheduler;
class World;

// What a routine can belong to: a component, or the world itself for the engine's own few.
template <class T>
concept RoutineOwner = std::derived_from<std::remove_cv_t<T>, Component> || std::same_as<std::remove_cv_t<T>, World>;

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
//
// The owner is fixed when the routine is made, from the coroutine's first argument: the object
// of a member coroutine of a component, or the first parameter of a free coroutine. Whoever
// starts or awaits it, it stops with that owner. A lambda cannot be a routine: its captures
// live in the closure, which is gone long before the frame, and the closure is no owner, so
// such a coroutine does not compile.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        // Null for a routine of the world, which lasts as long as the scheduler.
        const Component* owner = nullptr;
        RoutineScheduler* scheduler = nullptr;
        std::uint64_t id = 0;
        WaitState wait;
        std::exception_ptr error;       // escaped from this routine's body
        std::exception_ptr childError;  // escaped from the child it awaited

        // The first argument is the owner: the object of a member coroutine, or the first
        // parameter of a free one. (g++ 12 deduces the object of a member coroutine as a type
        // that constraints cannot see through, so the check reads the parameter's own type.)
        template <class First, class... Rest>
        explicit promise_type(First&& first, Rest&&...) noexcept : owner(OwnerOf(first)) {
            static_assert(RoutineOwner<std::remove_cvref_t<decltype(first)>>,
                          "a routine belongs to a component: make it a member coroutine of one, or a free "
                          "coroutine whose first parameter is its owner; a lambda cannot be a routine");
        }
        // A free coroutine without parameters has no owner.
        promise_type() = delete;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        // Frames come from a free list, so a running game allocates none per move.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

    private:
        template <class Self>
        static const Component* OwnerOf(Self& self) noexcept {
            if constexpr (std::derived_from<std::remove_cv_t<Self>, Component>) {
                return &self;
            } else {
                return nullptr;  // the world, or no owner at all (refused by the assertion)
            }
        }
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
