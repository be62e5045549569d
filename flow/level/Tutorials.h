#pragma once

#include <vector>

#include "flow/level/Tutorial.h"

namespace Tandry::GameTools {

// The tutorials the game ships, each on the level that first brings what it teaches: the swap
// (level 1), the boosters under the board (level 2), the striped candy and ice (level 3) and the
// marshmallow blocker (level 4).
std::vector<TutorialData> ShippedTutorials();

}  // namespace Tandry::GameTools
