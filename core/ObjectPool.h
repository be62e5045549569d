#pragma once

#include <functional>
#include <string>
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
class PooledObject : public engine::Component {
public:
    explicit PooledObject(ObjectPool& pool);

    ObjectPool* pool = nullptr;
    bool idle = false;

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
    ObjectPool(Template prefab, int initialSize) : prefab(std::move(prefab)), initialSize(initialSize) {}

    Template prefab;
    int initialSize = 0;

    // Creates `initialSize` idle instances.
    void Initialize();
    // An idle instance, or a new one when none is idle, activated.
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

    std::vector<engine::Ref<engine::GameObject>> instances_;
    std::vector<engine::GameObject*> idle_;
};

}  // namespace Gemwick::Core
