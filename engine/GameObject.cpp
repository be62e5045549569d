/*
 * Implements the scene tree: cached world poses, re-parenting, and the spreading of active state
 * to components and children. A move marks the poses of a subtree stale, and the next read works
 * them out again from the parents down. Activity flows the same way, from parent to child, with
 * Activate and Deactivate calling the component hooks and keeping the world's lists in step. Hooks
 * may change the tree while this runs, so state is set before they are called and checked again
 * after.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/World.h"

namespace engine {

namespace {

Vec3 Rotate(Vec3 v, float degrees) {
    if (degrees == 0) {
        return v;
    }
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// Lets SetPosition work under a parent with a zero scale: that axis gets local 0 instead of
// infinity or NaN.
float SafeDivide(float a, float b) { return b == 0 ? 0 : a / b; }

}  // namespace

void Transform::Moved() {
    PoseChanged();
    if (collidersBelow_ > 0) {
        owner_.world_.NoteTransformMoved();
    }
}

void Transform::PoseChanged() {
    // Everything below a stale transform is stale already, so repeated moves without a read in
    // between stop here.
    if (!poseFresh_) {
        return;
    }
    poseFresh_ = false;
    for (GameObject* child : children_) {
        child->transform_.PoseChanged();
    }
}

// Walks from this transform to the root, so each ancestor's count covers its whole subtree.
void Transform::CountColliders(int delta) {
    for (Transform* t = this; t != nullptr; t = t->parent_ == nullptr ? nullptr : &t->parent_->transform_) {
        t->collidersBelow_ += delta;
    }
}

void Transform::SetLocalPosition(Vec3 local) {
    localPosition_ = local;
    Moved();
}

void Transform::SetLocalScale(Vec3 scale) {
    localScale_ = scale;
    Moved();
}

void Transform::SetLocalRotation(float degrees) {
    localRotation_ = degrees;
    Moved();
}

Transform::Pose Transform::worldPose() const {
    if (!poseFresh_) {
        // Asking the parent first refreshes every stale ancestor too, which keeps the rule that a
        // fresh transform never sits under a stale one.
        worldPose_ = parent_ == nullptr ? Pose{localPosition_, localScale_, localRotation_}
                                        : PoseUnder(parent_->transform_.worldPose());
        poseFresh_ = true;
    }
    return worldPose_;
}

Transform::Pose Transform::PoseUnder(const Pose& p) const {
    // Scale, then rotate, then shift. Under a parent at (10, 0) with scale 2 and rotation 90,
    // local (1, 0) becomes (2, 0), then (0, 2), and ends at (10, 2).
    return {p.position + Rotate(Scale(p.scale, localPosition_), p.rotation), Scale(p.scale, localScale_),
            p.rotation + localRotation_};
}

Vec3 Transform::position() const { return worldPose().position; }

void Transform::SetPosition(Vec3 world) {
    if (parent_ == nullptr) {
        SetLocalPosition(world);
        return;
    }
    const Pose p = parent_->transform_.worldPose();
    // Undoes the steps of PoseUnder in reverse order: shift back, rotate back, then divide by the
    // scale.
    const Vec3 local = Rotate(world - p.position, -p.rotation);
    SetLocalPosition({SafeDivide(local.x, p.scale.x), SafeDivide(local.y, p.scale.y), SafeDivide(local.z, p.scale.z)});
}

Vec3 Transform::lossyScale() const { return worldPose().scale; }

float Transform::rotation() const { return worldPose().rotation; }

void Transform::SetAsLastSibling() {
    if (parent_ == nullptr) return;
    auto& siblings = parent_->transform_.children_;
    const auto at = std::find(siblings.begin(), siblings.end(), &owner_);
    // Moves this object to the end and keeps the order of the others: A, B, C becomes A, C, B for
    // B.
    if (at != siblings.end()) std::rotate(at, at + 1, siblings.end());
}

void Transform::SetParent(GameObject* parent, bool keepWorldPosition) {
    if (parent == parent_) {
        return;
    }
    for (GameObject* p = parent; p != nullptr; p = p->transform_.parent_) {
        if (p == &owner_) {
            return;  // would make a cycle
        }
    }
    // Must be read before parent_ changes, while the pose still follows the old parent.
    const Vec3 world = position();
    if (parent_ != nullptr) {
        auto& siblings = parent_->transform_.children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &owner_));
        // The subtree's colliders leave the counts of the old ancestors here and join those of the
        // new ones below.
        if (collidersBelow_ > 0) {
            parent_->transform_.CountColliders(-collidersBelow_);
        }
    }
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->transform_.children_.push_back(&owner_);
        if (collidersBelow_ > 0) {
            parent_->transform_.CountColliders(collidersBelow_);
        }
    }
    Moved();
    if (keepWorldPosition) {
        SetPosition(world);
    }
    // The new parent may differ in activity from the old one, so a move can switch this subtree on
    // or off.
    owner_.UpdateActiveInHierarchy(parent_ == nullptr || parent_->activeInHierarchy());
}

// Follows one name per level: "Panel/Button" takes the first child called Panel, then its first
// child called Button. It does not go back to try a second Panel. An empty path or a trailing
// slash gives null.
GameObject* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        GameObject* next = nullptr;
        for (GameObject* child : at->children_) {
            if (child->name() == name) {
                next = child;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        if (slash == std::string_view::npos) {
            return next;
        }
        at = &next->transform_;
        path.remove_prefix(slash + 1);
    }
    return nullptr;
}

GameObject::GameObject(World& world, std::string name, std::uint64_t serial)
    : world_(world), name_(std::move(name)), serial_(serial), transform_(*this) {}

GameObject::~GameObject() {
    // Stops the routines while the components still exist, since their coroutines belong to them.
    for (auto& component : components_) {
        world_.routines().StopAll(component.get());
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.gameObject_ = this;
    c.serial_ = world_.nextSerial_++;
    components_.push_back(std::move(component));
    if (activeInHierarchy_ && !destroyPending_) {
        Activate(c);
    }
}

// Awake runs once, even for a disabled component. The conditions are tested after it because Awake
// may itself disable the component, switch the object off or bring the component live.
void GameObject::Activate(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    if (!c.enabled_ || c.live_ || !activeInHierarchy_) {
        return;
    }
    c.live_ = true;
    if (c.wantsUpdate_) {
        world_.RegisterUpdate(c);
    }
    world_.JoinLive(c);
    if (!c.started_) {
        world_.QueueStart(c);
    }
    c.OnEnable();
}

void GameObject::Deactivate(Component& c) {
    if (!c.live_) {
        return;
    }
    // Cleared before OnDisable, so that a nested call from the hook returns early and the hook
    // runs once per activation.
    c.live_ = false;
    world_.LeaveUpdates(c);
    world_.LeaveLive(c);
    c.OnDisable();
    // A disabled component's routines end, as they would in a game engine.
    world_.routines().StopAll(&c);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    GameObject* parent = transform_.parent_;
    UpdateActiveInHierarchy(parent == nullptr || parent->activeInHierarchy_);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool active = parentActive && activeSelf_;
    if (active == activeInHierarchy_) {
        return;
    }
    // Set before the hooks run, because Activate tests it. The loop goes by index, as a hook may
    // add components and make the vector reallocate.
    activeInHierarchy_ = active;
    // Components may add or remove children while they are told; walk copies.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (active) {
            Activate(*components_[i]);
        } else {
            Deactivate(*components_[i]);
        }
        // The nested call has already told the components and children, so going on would apply an
        // outdated state.
        if (activeInHierarchy_ != active) {
            return;  // a hook turned the object back
        }
    }
    // The hooks may add or remove children while they are told: walk a copy, on the stack for
    // the few children a pooled tile or effect has, so that taking one from its pool allocates
    // nothing.
    const std::vector<GameObject*>& children = transform_.children_;
    constexpr std::size_t kOnStack = 8;
    if (children.size() <= kOnStack) {
        std::array<GameObject*, kOnStack> copy{};
        const std::size_t count = children.size();
        std::copy(children.begin(), children.end(), copy.begin());
        for (std::size_t i = 0; i < count; ++i) {
            // Passes the current flag, not the local one, in case a child's hook has switched this
            // object meanwhile.
            copy[i]->UpdateActiveInHierarchy(activeInHierarchy_);
        }
        return;
    }
    const std::vector<GameObject*> copy = children;
    for (GameObject* child : copy) {
        child->UpdateActiveInHierarchy(activeInHierarchy_);
    }
}

// Marks the topmost ancestor, not this object: called on a button inside a panel under a canvas,
// it flags the canvas.
void GameObject::DontDestroyOnLoad() {
    GameObject* root = this;
    while (root->transform_.parent_ != nullptr) {
        root = root->transform_.parent_;
    }
    root->persistent_ = true;
}

}  // namespace engine
