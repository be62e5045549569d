#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class GameObject;
class World;

// Position, scale and rotation (degrees about the view axis) relative to the parent, and the
// place in the hierarchy.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    // Every change goes through a setter, so that what is worked out from poses (the ray casts'
    // boxes) is kept until something under it moves.
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 local);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 scale);
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees);

    GameObject& gameObject() const { return owner_; }
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }

    // Where the object stands in the world, all at once: one walk up the parents.
    struct Pose {
        Vec3 position;
        Vec3 scale;
        float rotation = 0;
    };
    Pose worldPose() const;
    // The world pose this transform has under a parent standing at `parentPose`: a walk over
    // many children of one parent works the parent's out once.
    Pose PoseUnder(const Pose& parentPose) const;
    Vec3 position() const;
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const;
    float rotation() const;

    // Re-parents; the world position is kept unless told otherwise.
    void SetParent(GameObject* parent, bool keepWorldPosition = true);

    // A descendant by name, or by a path of names "Panel/Button"; null when none.
    GameObject* Find(std::string_view path) const;
    // Moves the object after its siblings, so that it draws above them.
    void SetAsLastSibling();

private:
    friend class GameObject;
    friend class Physics2D;
    friend class World;

    // Something of this transform changed: its world pose and its subtree's are worked out
    // again when next asked for, and a carried collider makes the ray casts look again.
    void Moved();
    void PoseChanged();
    // Adds `delta` enabled colliders to this transform's subtree and its ancestors'.
    void CountColliders(int delta);

    GameObject& owner_;
    // Enabled colliders in this subtree: only a move that carries one can change a ray cast.
    int collidersBelow_ = 0;
    // The world pose, kept until this transform or an ancestor changes; a stale transform's
    // descendants are all stale too.
    mutable Pose worldPose_;
    mutable bool poseFresh_ = false;
    Vec3 localPosition_;
    Vec3 localScale_ = Vec3::One();
    float localRotation_ = 0;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
};

// A scene object: a name, a tag, an active flag, a transform and components. Created and owned
// by its World; destroyed at the end of the frame in which Destroy was asked for.
class GameObject {
public:
    GameObject(World& world, std::string name, std::uint64_t serial);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return world_; }
    std::uint64_t serial() const { return serial_; }
    bool destroyed() const { return destroyPending_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if constexpr (KindTagged<T>) {
                if (c->kind() == T::kKind) {
                    return static_cast<T*>(c.get());
                }
            } else if (auto* found = dynamic_cast<T*>(c.get())) {
                return found;
            }
        }
        return nullptr;
    }

    // This object's component or the first one found depth-first among its descendants.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (GameObject* child : transform_.children_) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Kept when the world loads another scene.
    void DontDestroyOnLoad();
    bool survivesSceneLoads() const { return persistent_; }

    const std::shared_ptr<const void>& lifeToken() const { return life_; }

private:
    friend class Component;
    friend class Transform;
    friend class World;

    void Attach(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy(bool parentActive);
    void Activate(Component& component);
    void Deactivate(Component& component);

    World& world_;
    std::string name_;
    std::string tag_;
    std::uint64_t serial_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<const void> life_ = std::make_shared<char>();
    int sceneId_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool destroyPending_ = false;
    bool inDestroyBatch_ = false;
};

}  // namespace engine
