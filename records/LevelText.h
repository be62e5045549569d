#pragma once

#include <string>

#include "records/Level.h"

namespace Gemwick::Game::Common {

// The level in the form the shipped level files keep: one field a line, one cell or goal a
// line, fields in declaration order, so that a diff of two levels reads cell by cell and the
// same level always gives the same bytes.
std::string LevelFileText(const Level& level);

}  // namespace Gemwick::Game::Common
