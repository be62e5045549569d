#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class World;

namespace detail {

// How many types may have a slot in one program.
inline constexpr std::size_t kMaxSlots = 64;

// A process-wide index for each type that has a slot: the engine's own bookkeeping, fixed for
// the run before main starts (no slot is used from a static initialiser). More than kMaxSlots
// types stop the program at start.
std::size_t NewSlotIndex();

template <class T>
inline const std::size_t kSlotIndex = NewSlotIndex();

}  // namespace detail

// The per-world state of the layers above the engine, one of each type: the event hub, the
// managers' single instances, the sound managers. The engine knows none of these types; each
// type is its own key, and finding it is an indexed load. A slot either owns its object (made
// on first use, destroyed with the world, last made first) or names the one live instance of a
// component that is its world's single copy.
class WorldSlots {
public:
    WorldSlots() = default;
    WorldSlots(const WorldSlots&) = delete;
    WorldSlots& operator=(const WorldSlots&) = delete;
    ~WorldSlots() { Clear(); }

    // The world's T, made on first use from the world (`T(World&)`) or by default.
    template <class T>
    T& Get(World& world) {
        if (T* found = Find<T>()) [[likely]] {
            return *found;
        }
        std::unique_ptr<T> made;
        if constexpr (std::is_constructible_v<T, World&>) {
            made = std::make_unique<T>(world);
        } else {
            made = std::make_unique<T>();
        }
        T& object = *made;
        Own(detail::kSlotIndex<T>, made.release(), [](void* p) { delete static_cast<T*>(p); });
        return object;
    }

    // The world's T, or null when nothing made or named one yet.
    template <class T>
    T* Find() const {
        return static_cast<T*>(objects_[detail::kSlotIndex<T>]);
    }

    // Names `instance` the world's T when there is none yet; false when another one is.
    template <class T>
    bool Claim(T& instance) {
        void*& slot = objects_[detail::kSlotIndex<T>];
        if (slot != nullptr) return slot == &instance;
        slot = &instance;
        return true;
    }

    // Forgets `instance` when it is the world's T by name (an owned object stays).
    template <class T>
    void Unclaim(T& instance) {
        const std::size_t index = detail::kSlotIndex<T>;
        if (objects_[index] == &instance && destroy_[index] == nullptr) objects_[index] = nullptr;
    }

    // Destroys the owned objects, last made first, and forgets the named ones.
    void Clear();

private:
    void Own(std::size_t index, void* object, void (*destroy)(void*));

    std::array<void*, detail::kMaxSlots> objects_{};
    // Null for a named instance.
    std::array<void (*)(void*), detail::kMaxSlots> destroy_{};
    std::vector<std::size_t> madeOrder_;
};

}  // namespace engine
