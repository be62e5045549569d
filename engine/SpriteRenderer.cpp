/*
 * Scales x and y separately by the object's lossy scale; depth plays no part.
 */
#include "engine/SpriteRenderer.h"

#include "engine/GameObject.h"

namespace engine {

Rect SpriteRenderer::bounds() const {
    const Vec3 p = transform().position();
    const Vec3 s = transform().lossyScale();
    return Rect{{p.x, p.y}, {size_.x * s.x, size_.y * s.y}};
}

}  // namespace engine
