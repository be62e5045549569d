#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

class GameObject;

// A box that ray casts hit; its size is in world units before the object's scale.
class BoxCollider2D final : public Component {
public:
    static constexpr engine::ComponentKind kKind = engine::ComponentKind::BoxCollider2D;
    using KindTagged = BoxCollider2D;

    BoxCollider2D() : Component(kKind) {}
    explicit BoxCollider2D(Vec2 size, Vec2 offset = {}) : Component(kKind), size(size), offset(offset) {}

    // Fixed when the collider is made, so that the ray casts may keep its box.
    const Vec2 size{1, 1};
    const Vec2 offset;

    Rect bounds() const;
    // The box when the object stands at `pose`.
    Rect BoundsAt(const Transform::Pose& pose) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics2D;
    std::uint64_t order_ = 0;  // enable order, the tie-break between equal sorting orders
};

struct RaycastHit2D {
    GameObject* gameObject = nullptr;
    BoxCollider2D* collider = nullptr;
    explicit operator bool() const { return gameObject != nullptr; }
};

// Point queries against the enabled box colliders of a world. The colliders' boxes are worked
// out at a cast and kept until a transform that carries a collider changes or a collider comes
// or goes, so the casts of a player's press, drag and release over a still board walk no
// parents, whatever effects fly meanwhile.
class Physics2D {
public:
    // `transformEpoch` is the world's count of changes to transforms that carry colliders.
    explicit Physics2D(const std::uint64_t& transformEpoch) : transformEpoch_(transformEpoch) {}

    // The collider under the point that is drawn on top (highest sprite sorting order, then the
    // one enabled first); an empty hit when there is none.
    RaycastHit2D Raycast(Vec2 worldPoint) const;

    void Add(BoxCollider2D& collider);
    void Remove(BoxCollider2D& collider);
    std::size_t count() const { return colliders_.size(); }

private:
    void WorkOutBoxes() const;

    const std::uint64_t& transformEpoch_;
    std::vector<BoxCollider2D*> colliders_;
    mutable std::vector<Rect> boxes_;  // colliders_' boxes, when fresh
    mutable std::uint64_t boxesEpoch_ = 0;  // the transform epoch they were worked out at
    mutable bool boxesFresh_ = false;
    std::uint64_t nextOrder_ = 1;
};

}  // namespace engine
