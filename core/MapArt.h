#pragma once

#include <string_view>

#include "engine/Painting.h"

namespace Gemwick::Core {

// The level map's pictures, by sprite name ("mapTree", "mapButtonCurrent", ...): scenery, the
// stepping stones of the path, the level buttons, the chest and the wheel. False for a name
// that is not the map's.
bool PaintMapArt(engine::paint::Painter& painter, std::string_view name);

}  // namespace Gemwick::Core
