#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// An orthographic camera: `orthographicSize` is half the height of the view in world units.
// Screen points are pixels from the bottom-left corner, as a game engine gives them.
class Camera : public Component {
public:
    float orthographicSize = 5;
    // Sprites of objects with `clipTag` show only inside `clipRect` (world units): pieces that
    // enter a frame from outside stay hidden until they cross its edge.
    std::string clipTag;
    std::optional<Rect> clipRect;

    Vec3 ScreenToWorldPoint(Vec2 screen) const;
    Vec2 WorldToScreenPoint(Vec3 world) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
