/*
 * Gives the engine one include for the standard coroutine names. Where the library lacks them, it
 * defines the traits, the handles and two simple awaiters in namespace std, because the compiler
 * looks them up there by name. A handle is just a pointer to the coroutine's frame; it owns
 * nothing, so whoever holds it decides when destroy() runs.
 */
#pragma once

// <coroutine> where the standard library has it. The web build's library (libc++ 13) has only
// the experimental header, whose names clang will not take beside the standard ones, so there
// this header declares the few standard names the engine uses over the compiler's built-ins.

#if __has_include(<coroutine>)
#include <coroutine>
#else

#include <cstddef>
#include <memory>
#include <type_traits>

namespace std {

namespace gemwick_detail {
// Empty for a type without a promise_type, so naming coroutine_traits for such a type is not
// itself an error.
template <class R, class = void>
struct CoroutinePromise {};
template <class R>
struct CoroutinePromise<R, std::void_t<typename R::promise_type>> {
    using promise_type = typename R::promise_type;
};
}  // namespace gemwick_detail

template <class R, class... Args>
struct coroutine_traits : gemwick_detail::CoroutinePromise<R> {};

template <class Promise = void>
struct coroutine_handle;

template <>
struct coroutine_handle<void> {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(std::nullptr_t) noexcept {}

    static coroutine_handle from_address(void* address) noexcept {
        coroutine_handle handle;
        handle.frame_ = address;
        return handle;
    }
    constexpr void* address() const noexcept { return frame_; }
    constexpr explicit operator bool() const noexcept { return frame_ != nullptr; }
    // Valid only for a suspended coroutine, as are resume() and destroy(); a null handle must not
    // be asked.
    bool done() const noexcept { return __builtin_coro_done(frame_); }
    void operator()() const { resume(); }
    void resume() const { __builtin_coro_resume(frame_); }
    void destroy() const { __builtin_coro_destroy(frame_); }

    friend constexpr bool operator==(coroutine_handle a, coroutine_handle b) noexcept {
        return a.frame_ == b.frame_;
    }

protected:
    void* frame_ = nullptr;
};

// Adds no data to the untyped handle, so it converts to coroutine_handle<> by a plain copy of the
// frame pointer.
template <class Promise>
struct coroutine_handle : coroutine_handle<void> {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(std::nullptr_t) noexcept {}

    static coroutine_handle from_promise(Promise& promise) noexcept {
        coroutine_handle handle;
        // The last argument picks the direction: true goes from promise to frame, false in
        // promise() goes back. Both calls must pass the same alignment, since the distance between
        // the two depends on it.
        handle.frame_ = __builtin_coro_promise(std::addressof(promise), alignof(Promise), true);
        return handle;
    }
    static coroutine_handle from_address(void* address) noexcept {
        coroutine_handle handle;
        handle.frame_ = address;
        return handle;
    }
    Promise& promise() const { return *static_cast<Promise*>(__builtin_coro_promise(frame_, alignof(Promise), false)); }
};

// Not ready, so the coroutine stops here until somebody resumes it.
struct suspend_always {
    constexpr bool await_ready() const noexcept { return false; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

// Ready at once, so the coroutine runs on and await_suspend is not called.
struct suspend_never {
    constexpr bool await_ready() const noexcept { return true; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

}  // namespace std

#endif
