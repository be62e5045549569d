/*
 * Formats a number of seconds as countdown text.
 */
#include "flow/widgets/CountdownText.h"

#include <algorithm>

#include <fmt/core.h>

namespace Gemwick::Game::UI {

std::string CountdownText(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(0, seconds);
    // Exactly 3600 still reads "60:00"; 3601 becomes "1h 00m".
    if (seconds <= 3600) return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
    return fmt::format("{}h {:02}m", seconds / 3600, seconds / 60 % 60);
}

}  // namespace Gemwick::Game::UI
