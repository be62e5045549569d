/*
 * Keeps scene objects for reuse and resets their look between uses. Create lists each instance in
 * instances_ for good, while idle_ holds those ready to be taken; the marker's idle flag and
 * inUse_ have to change together with idle_. GetObject and ReturnObject move an instance between
 * the two states, and Reset returns whatever is still out.
 */
#include "core/ObjectPool.h"

#include <stdexcept>

#include "engine/SpriteRenderer.h"
#include "engine/World.h"

namespace Gemwick::Core {

PooledObject::PooledObject(ObjectPool& pool) : Component(kKind), pool(&pool) {}

void PooledObject::Restore() {
    transform().SetLocalScale(scale_);
    transform().SetLocalRotation(rotation_);
    if (auto* sprite = gameObject().GetComponent<engine::SpriteRenderer>()) {
        sprite->SetAlpha(alpha_);
    }
}

engine::GameObject& ObjectPool::Create() {
    if (!prefab) {
        throw std::logic_error("ObjectPool on \"" + gameObject().name() + "\" has no template");
    }
    engine::GameObject& instance = prefab(gameObject());
    if (instance.transform().parent() != &gameObject()) {
        // An instance must hang under the pool's object even if the template put it elsewhere, and
        // this comes before its local scale and rotation are recorded.
        instance.transform().SetParent(&gameObject(), false);
    }
    auto& marker = instance.AddComponent<PooledObject>(*this);
    // The look the template made is the clean state every reuse starts from.
    marker.scale_ = instance.transform().localScale();
    marker.rotation_ = instance.transform().localRotation();
    if (auto* sprite = instance.GetComponent<engine::SpriteRenderer>()) {
        marker.alpha_ = sprite->alpha();
    }
    instances_.emplace_back(&instance);
    return instance;
}

void ObjectPool::Initialize() {
    for (int i = 0; i < initialSize; ++i) {
        engine::GameObject& instance = Create();
        instance.SetActive(false);
        // The flag is set by hand because ReturnObject would lower inUse_ for an instance that was
        // never taken.
        instance.GetComponent<PooledObject>()->idle = true;
        idle_.push_back(&instance);
    }
}

engine::GameObject& ObjectPool::GetObject() {
    engine::GameObject* instance = nullptr;
    while (!idle_.empty() && instance == nullptr) {
        instance = idle_.back();
        idle_.pop_back();
        if (instance->destroyed()) {
            instance = nullptr;
        }
    }
    // The cap counts every instance ever made, including destroyed ones. If none is in use to take
    // back, a new one is made even at the cap.
    if (instance == nullptr && maxSize > 0 && createdCount() >= maxSize) {
        instance = OldestInUse();
        if (instance != nullptr) {
            ReturnObject(*instance);
            // ReturnObject has just pushed this same instance onto the end of idle_; it must come
            // off again, or the next take would hand it out twice.
            idle_.pop_back();
        }
    }
    if (instance == nullptr) {
        instance = &Create();
    }
    auto* marker = instance->GetComponent<PooledObject>();
    marker->idle = false;
    // The new number makes every PoolRef from an earlier use read as null.
    ++marker->generation;
    marker->takenAt = ++takes_;
    ++inUse_;
    marker->Restore();
    instance->SetActive(true);
    return *instance;
}

void ObjectPool::ReturnObject(engine::GameObject& instance) {
    auto* marker = instance.GetComponent<PooledObject>();
    // Tweens end before the look is restored, so none can change it afterwards.
    instance.world().tweens().KillTarget(instance);
    instance.SetActive(false);
    // An object without a marker is only switched off, and one already idle is not listed a second
    // time.
    if (marker == nullptr || marker->idle) {
        return;
    }
    marker->Restore();
    marker->idle = true;
    --inUse_;
    idle_.push_back(&instance);
}

void ObjectPool::Reset() {
    if (inUse_ == 0) {
        return;
    }
    for (auto& ref : instances_) {
        engine::GameObject* instance = ref.get();
        if (instance != nullptr && !instance->GetComponent<PooledObject>()->idle) {
            ReturnObject(*instance);
        }
    }
}

engine::GameObject* ObjectPool::OldestInUse() const {
    engine::GameObject* oldest = nullptr;
    std::uint64_t oldestTake = 0;
    for (const auto& ref : instances_) {
        engine::GameObject* instance = ref.get();
        if (instance == nullptr) {
            continue;
        }
        const auto* marker = instance->GetComponent<PooledObject>();
        // Takes are numbered upwards, so with 8, 5 and an idle 3 the instance numbered 5 is
        // chosen.
        if (!marker->idle && (oldest == nullptr || marker->takenAt < oldestTake)) {
            oldest = instance;
            oldestTake = marker->takenAt;
        }
    }
    return oldest;
}

// Goes by the active flag, not by the marker: an instance that is taken but switched off is not
// counted here.
int ObjectPool::activeCount() const {
    int count = 0;
    for (const auto& ref : instances_) {
        if (const engine::GameObject* instance = ref.get(); instance != nullptr && instance->activeSelf()) {
            ++count;
        }
    }
    return count;
}

std::vector<engine::GameObject*> ObjectPool::ActiveObjects() const {
    std::vector<engine::GameObject*> active;
    for (const auto& ref : instances_) {
        if (engine::GameObject* instance = ref.get(); instance != nullptr && instance->activeSelf()) {
            active.push_back(instance);
        }
    }
    return active;
}

}  // namespace Gemwick::Core
