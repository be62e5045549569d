#pragma once

#include <string>
#include <utility>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A named sprite drawn at the object's position: the back end paints it by name. `size` is the
// sprite's size in world units before the object's scale.
class SpriteRenderer final : public Component {
public:
    static constexpr engine::ComponentKind kKind = engine::ComponentKind::SpriteRenderer;
    using KindTagged = SpriteRenderer;

    SpriteRenderer() : Component(kKind) {}
    SpriteRenderer(std::string sprite, Vec2 size, int sortingOrder = 0)
        : Component(kKind), sprite_(std::move(sprite)), size_(size), sortingOrder_(sortingOrder) {}

    const std::string& sprite() const { return sprite_; }
    void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    float alpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size) { size_ = size; }

    // The drawn box in world units.
    Rect bounds() const;

private:
    std::string sprite_;
    Vec2 size_{1, 1};
    Color color_;
    int sortingOrder_ = 0;
};

}  // namespace engine
