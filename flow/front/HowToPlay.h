#pragma once

#include <string>
#include <vector>

#include "records/GameConfiguration.h"

namespace Gemwick::Game::Front {

// The paragraphs of the "How to play" page for a player of the variant (`tapBoosters`): the swap,
// each special the variant makes and what it does, the boosters, the goals and the lives with
// the configuration's numbers.
std::vector<std::string> HowToPlayParagraphs(const Common::GameConfiguration& config, bool tapBoosters);

}  // namespace Gemwick::Game::Front
