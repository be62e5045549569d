#pragma once

#include <string_view>

#include "engine/Painting.h"

namespace Gemwick::Core {

// The pictures of the title screen and its popups: the logo, the background, the icon buttons,
// switches and fields. False for a name that is not one of them.
bool PaintFrontArt(engine::paint::Painter& painter, std::string_view name);

}  // namespace Gemwick::Core
