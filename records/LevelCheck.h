#pragma once

#include <string>
#include <vector>

#include "records/Level.h"

namespace Gemwick::Game::Common {

// What in a level's data keeps it from being a fair level, found before any play: a goal the
// board cannot reach (a colour that never spawns, more ice or marshmallows than the level
// holds, chocolate on a level without any, unbreakable blocks, which no explosion takes; points,
// candies or collectables on a board whose every column is closed to the refill by an
// unbreakable block above all its cells), a limit of 0 or less, no goal at all. Each fault is one line naming the field or the goal;
// none for a fair level.
std::vector<std::string> LevelFaults(const Level& level);

}  // namespace Gemwick::Game::Common
