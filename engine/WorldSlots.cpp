/*
 * Hands out slot indices and keeps the teardown order: Own records each object made, and Clear
 * walks that record backwards.
 */
#include "engine/WorldSlots.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace engine {

std::size_t detail::NewSlotIndex() {
    static std::atomic<std::size_t> next{0};
    // Only the numbers must be distinct, and nothing else is published through them, so relaxed
    // order is enough.
    const std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
    if (index >= kMaxSlots) {
        std::fputs("engine: more types have a world slot than kMaxSlots allows\n", stderr);
        std::abort();
    }
    return index;
}

void WorldSlots::Own(std::size_t index, void* object, void (*destroy)(void*)) {
    objects_[index] = object;
    destroy_[index] = destroy;
    madeOrder_.push_back(index);
}

void WorldSlots::Clear() {
    // A destructor may look up the slots made before its own, which are still there.
    while (!madeOrder_.empty()) {
        const std::size_t index = madeOrder_.back();
        madeOrder_.pop_back();
        // The slot is emptied first, so a lookup from inside the object's own destructor gets
        // null.
        void* const object = std::exchange(objects_[index], nullptr);
        void (*const destroy)(void*) = std::exchange(destroy_[index], nullptr);
        destroy(object);
    }
    // What is left now are named instances, which are forgotten but not destroyed.
    objects_.fill(nullptr);
}

}  // namespace engine
