/*
 * Finds the topmost box under a point. Colliders join the list when enabled and leave it when
 * disabled, and the list holds plain pointers, so that pairing must be kept. Raycast first
 * rebuilds the cached boxes if the list or the transform epoch has changed, then scans them all.
 */
#include "engine/Physics2D.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"

namespace engine {

Rect BoxCollider2D::bounds() const { return BoundsAt(transform().worldPose()); }

// Scale applies to offset and size alike: a 1 by 1 box with offset (0.5, 0), at (3, 1) with scale
// 2, is centred on (4, 1) and measures 2 by 2.
Rect BoxCollider2D::BoundsAt(const Transform::Pose& pose) const {
    const Vec3 p = pose.position;
    const Vec3 s = pose.scale;
    return Rect{{p.x + offset.x * s.x, p.y + offset.y * s.y}, {size.x * s.x, size.y * s.y}};
}

void BoxCollider2D::OnEnable() { world().physics().Add(*this); }

void BoxCollider2D::OnDisable() { world().physics().Remove(*this); }

void Physics2D::Add(BoxCollider2D& collider) {
    collider.order_ = nextOrder_++;
    colliders_.push_back(&collider);
    collider.transform().CountColliders(1);
    boxesFresh_ = false;
}

void Physics2D::Remove(BoxCollider2D& collider) {
    auto it = std::find(colliders_.begin(), colliders_.end(), &collider);
    // A collider that is not listed changes nothing, which keeps the transform's collider count
    // balanced.
    if (it != colliders_.end()) {
        *it = colliders_.back();
        // The last collider has filled the gap, so list position no longer tells enable order;
        // Raycast compares order_ instead.
        colliders_.pop_back();
        collider.transform().CountColliders(-1);
        boxesFresh_ = false;
    }
}

void Physics2D::WorkOutBoxes() const {
    boxes_.resize(colliders_.size());
    // Colliders under one parent (the board's cells) share its pose: it is worked out once.
    const GameObject* poseParent = nullptr;
    Transform::Pose parentPose;
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        const BoxCollider2D& collider = *colliders_[i];
        const Transform& transform = collider.transform();
        const GameObject* parent = transform.parent();
        if (parent == nullptr) {
            boxes_[i] = collider.BoundsAt(transform.worldPose());
            continue;
        }
        // Just the latest parent is remembered, so siblings that are not neighbours in the list
        // cost another walk.
        if (parent != poseParent) {
            poseParent = parent;
            parentPose = parent->transform().worldPose();
        }
        boxes_[i] = collider.BoundsAt(transform.PoseUnder(parentPose));
    }
    boxesEpoch_ = transformEpoch_;
    boxesFresh_ = true;
}

RaycastHit2D Physics2D::Raycast(Vec2 worldPoint) const {
    if (!boxesFresh_ || boxesEpoch_ != transformEpoch_) {
        WorkOutBoxes();
    }
    RaycastHit2D best;
    int bestOrder = 0;
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        if (!boxes_[i].Contains(worldPoint)) {
            continue;
        }
        BoxCollider2D* collider = colliders_[i];
        const auto* sprite = collider->gameObject().GetComponent<SpriteRenderer>();
        // A collider without a sprite competes as sorting order 0, above sprites with negative
        // orders.
        const int order = sprite != nullptr ? sprite->sortingOrder() : 0;
        if (!best || order > bestOrder || (order == bestOrder && collider->order_ < best.collider->order_)) {
            best = RaycastHit2D{&collider->gameObject(), collider};
            bestOrder = order;
        }
    }
    return best;
}

}  // namespace engine
