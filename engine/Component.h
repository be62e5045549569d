#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

// The kinds of component that the engine's hot paths look for (the renderer's lists, ray casts,
// the pools' markers, the animator), so that finding one reads a tag instead of a dynamic_cast.
enum class ComponentKind : std::uint8_t {
    Other,
    SpriteRenderer,
    ParticleSystem,
    Animator,
    BoxCollider2D,
    Canvas,
    PooledObject,
};

// Behaviour attached to a scene object. The hooks follow a game engine's order: Awake when the
// object is first active, OnEnable / OnDisable as it turns on and off, Start before its first
// Update, OnDestroy at the end of the frame in which it was destroyed.
class Component {
public:
    explicit Component(ComponentKind kind = ComponentKind::Other) : kind_(kind) {}
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    ComponentKind kind() const { return kind_; }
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
    // The application went to the background (true) or came back to the foreground (false).
    virtual void OnApplicationPause(bool paused) { (void)paused; }

    // Only components that ask for it are called every frame; the rest cost nothing per frame.
    void WantUpdate();

private:
    friend class GameObject;
    friend class World;

    GameObject* gameObject_ = nullptr;
    std::shared_ptr<const void> life_ = std::make_shared<char>();
    // The place in the update list, given when the component first asks for updates: the list
    // holds only live components and keeps them in this order.
    std::uint64_t updateKey_ = 0;
    // Attach order, which draws components of one object in the order they were added.
    std::uint64_t serial_ = 0;
    // The place in the world's list of live components of its kind, when it is in one.
    std::size_t liveIndex_ = 0;
    const ComponentKind kind_;
    bool inUpdates_ = false;
    bool inLiveList_ = false;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable called and OnDisable not yet
    bool wantsUpdate_ = false;
};

// A component class that carries its own kind tag: GetComponent finds it by the tag. The class
// names itself as `KindTagged`, so that a subclass of it is never mistaken for it.
template <class T>
concept KindTagged = requires {
    { T::kKind } -> std::convertible_to<ComponentKind>;
    typename T::KindTagged;
} && std::is_same_v<typename T::KindTagged, T>;

}  // namespace engine
