#pragma once

#include <cstdint>
#include <string>

namespace Gemwick::Game::UI {

// The one way a countdown reads: minutes and seconds, "29:59", up to an hour; hours and
// minutes beyond, "1h 05m", "36h 00m". Whole seconds, none below 0.
std::string CountdownText(std::int64_t seconds);

}  // namespace Gemwick::Game::UI
