/*
 * Converts between screen pixels and world units, and keeps the camera in its world's list while
 * enabled. The camera's position maps to the screen centre.
 */
#include "engine/Camera.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
    const Screen& s = world().screen();
    // The same scale serves both axes. With size 5 and a height of 1000 pixels, a pixel is 0.01
    // units.
    const float unitsPerPixel = 2 * orthographicSize / static_cast<float>(s.height);
    const Vec3 eye = transform().position();
    return {eye.x + (screen.x - static_cast<float>(s.width) / 2) * unitsPerPixel,
            eye.y + (screen.y - static_cast<float>(s.height) / 2) * unitsPerPixel, 0};
}

Vec2 Camera::WorldToScreenPoint(Vec3 point) const {
    const Screen& s = world().screen();
    const float pixelsPerUnit = static_cast<float>(s.height) / (2 * orthographicSize);
    const Vec3 eye = transform().position();
    return {(point.x - eye.x) * pixelsPerUnit + static_cast<float>(s.width) / 2,
            (point.y - eye.y) * pixelsPerUnit + static_cast<float>(s.height) / 2};
}

void Camera::OnEnable() { world().cameras_.push_back(this); }

void Camera::OnDisable() { std::erase(world().cameras_, this); }

}  // namespace engine
