/*
 * Stores a two-state flag and hands the matching sprite to the image, if one is set.
 */
#include "core/SpriteSwapper.h"

#include "engine/Ui.h"

namespace Gemwick::Core {

void SpriteSwapper::SetEnabled(bool flag) {
    enabled_ = flag;
    if (image != nullptr) image->sprite = flag ? enabledSprite : disabledSprite;
}

void SpriteSwapper::SwapSprite() { SetEnabled(!enabled_); }

}  // namespace Gemwick::Core
