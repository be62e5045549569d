#pragma once

#include <string_view>

#include "engine/Painting.h"

namespace Gemwick::Core {

// The pictures of the map's free rewards: the daily bonus button and calendar tiles, the gift
// box, the wheel of fortune and the treasure chest. False for a name that is none of them.
bool PaintRewardArt(std::string_view name, engine::paint::Painter& painter);

}  // namespace Gemwick::Core
