#pragma once

#include <memory>

#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

// Behaviour attached to a scene object. The hooks follow a game engine's order: Awake when the
// object is first active, OnEnable / OnDisable as it turns on and off, Start before its first
// Update, OnDestroy at the end of the frame in which it was destroyed.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Starts a routine. It belongs to the component whose coroutine it is (usually this one) and
    // stops when that component is disabled or destroyed. An inactive component starts nothing
    // and gets an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();
    bool IsRunning(RoutineHandle handle) const;

    const std::shared_ptr<const void>& lifeToken() const { return life_; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDestroy() {}

    // Only components that ask for it are called every frame; the rest cost nothing per frame.
    void WantUpdate();

private:
    friend class GameObject;
    friend class World;

    GameObject* gameObject_ = nullptr;
    std::shared_ptr<const void> life_ = std::make_shared<char>();
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable called and OnDisable not yet
    bool wantsUpdate_ = false;
    bool updateRegistered_ = false;
};

}  // namespace engine
