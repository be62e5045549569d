#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace Gemwick::Core {

class ObjectPool;

// Builds one instance of a pooled object under `parent`: the stand-in for a prefab.
using Template = std::function<engine::GameObject&(engine::GameObject& parent)>;

// Marks an instance with the pool it came from. The instance's alpha, scale and rotation are
// taken when it is made and restored each time it comes back, so a reused object is clean; its
// tweens end when it goes back, so an old tween never moves the next use of the object.
class PooledObject final : public engine::Component {
public:
    static constexpr engine::ComponentKind kKind = engine::ComponentKind::PooledObject;
    using KindTagged = PooledObject;

    explicit PooledObject(ObjectPool& pool);

    ObjectPool* pool = nullptr;
    bool idle = false;
    // Counts the takes from the pool, so that each use of the instance can be told from the next.
    std::uint32_t generation = 0;
    // The pool's count of takes at this instance's last take: the lowest among the instances in
    // use is the one taken longest ago.
    std::uint64_t takenAt = 0;

    void Restore();

private:
    friend class ObjectPool;
    engine::Vec3 scale_;
    float rotation_ = 0;
    float alpha_ = 1;
};

// A pool of reusable scene objects made from one template. Idle instances are inactive
// children of the pool's object.
class ObjectPool : public engine::Component {
public:
    ObjectPool() = default;
    ObjectPool(Template prefab, int initialSize, int maxSize = 0)
        : prefab(std::move(prefab)), initialSize(initialSize), maxSize(maxSize) {}

    Template prefab;
    int initialSize = 0;
    // With a cap (above 0), a pool that has made `maxSize` instances and has none idle takes
    // back the one taken longest ago instead of making another: for effects, which only show,
    // so that a level at its busiest allocates nothing. Without one it grows as needed.
    int maxSize = 0;

    // Creates `initialSize` idle instances.
    void Initialize();
    // An idle instance, or a new one when none is idle (or, at the cap, the oldest in use, taken
    // back first), activated.
    engine::GameObject& GetObject();
    // Deactivates the instance and keeps it for reuse (once, however often it is returned).
    void ReturnObject(engine::GameObject& instance);
    // Returns every active instance.
    void Reset();

    int idleCount() const { return static_cast<int>(idle_.size()); }
    int activeCount() const;
    int createdCount() const { return static_cast<int>(instances_.size()); }
    // The active instances, in the order they were made.
    std::vector<engine::GameObject*> ActiveObjects() const;

private:
    engine::GameObject& Create();

    // The instance in use that was taken longest ago, or null.
    engine::GameObject* OldestInUse() const;

    std::vector<engine::Ref<engine::GameObject>> instances_;
    std::vector<engine::GameObject*> idle_;
    std::uint64_t takes_ = 0;
    // Instances taken and not given back: a reset of a pool with none has nothing to look at.
    int inUse_ = 0;
};

// A reference to a pooled object, or to a component of one, for one use of it: it reads as null
// once the object has gone back to its pool (and so once it was taken again for something else)
// or was destroyed. Hold one instead of a pointer across a wait. On an object that is not pooled
// it is a plain Ref.
template <class T>
class PoolRef {
public:
    PoolRef() = default;
    PoolRef(T* object) : object_(object) {
        if (object != nullptr) {
            if (PooledObject* marker = ObjectOf(*object).template GetComponent<PooledObject>()) {
                marker_ = marker;
                generation_ = marker->generation;
                pooled_ = true;
            }
        }
    }

    T* get() const {
        T* object = object_.get();
        if (object == nullptr || !pooled_) {
            return object;
        }
        const PooledObject* marker = marker_.get();
        return marker != nullptr && !marker->idle && marker->generation == generation_ ? object : nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    static engine::GameObject& ObjectOf(T& object) {
        if constexpr (std::is_base_of_v<engine::GameObject, T>) {
            return object;
        } else {
            return object.gameObject();
        }
    }

    engine::Ref<T> object_;
    engine::Ref<PooledObject> marker_;
    std::uint32_t generation_ = 0;
    bool pooled_ = false;
};

}  // namespace Gemwick::Core
