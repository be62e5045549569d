#pragma once

namespace engine {

namespace detail {
// One byte for each thread, the engine's own bookkeeping: only its address is used.
inline constinit thread_local char threadMark = 0;
}  // namespace detail

// Names the calling thread as cheaply as a thread can be named: two calls on one thread give the
// same address, calls on two threads alive at once give different ones.
inline const void* ThisThreadMark() noexcept { return &detail::threadMark; }

}  // namespace engine
