#pragma once

#include <vector>

#include "flow/level/Tutorial.h"

namespace Tandry::GameTools {

// The tutorials the game ships, each on the level that first brings what it teaches: the swap
// (level 1), the boosters under the board (level 2, which gives a lollipop to try), the special
// made from four in a row and ice (level 3) and the marshmallow blocker (level 4). Level 3 speaks
// of the player's own variant: the striped candy, or with `tapBoosters` the line bomb.
std::vector<TutorialData> ShippedTutorials(bool tapBoosters);

}  // namespace Tandry::GameTools
