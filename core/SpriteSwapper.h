#pragma once

#include <string>

#include "engine/Component.h"

namespace engine::ui {
class Image;
}

namespace Gemwick::Core {

// The picture of a two-state button: the first picture when enabled, the second when not.
class SpriteSwapper : public engine::Component {
public:
    std::string enabledSprite;
    std::string disabledSprite;
    engine::ui::Image* image = nullptr;

    void SetEnabled(bool flag);
    // Shows the other picture.
    void SwapSprite();
    bool enabled() const { return enabled_; }

private:
    bool enabled_ = true;
};

}  // namespace Gemwick::Core
