#include "records/LevelJson.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Gemwick::Game::Common {

namespace {

// The reader takes any well-formed record; these checks keep a damaged file from becoming a
// board with missing cells or no colours to refill with.
void Validate(const Level& level) {
    const engine::JsonPath root;
    if (level.width <= 0) {
        root.Key("width").Fail("expected a positive number, found " + std::to_string(level.width));
    }
    if (level.height <= 0) {
        root.Key("height").Fail("expected a positive number, found " + std::to_string(level.height));
    }
    const auto cells = static_cast<std::size_t>(level.width) * static_cast<std::size_t>(level.height);
    if (level.tiles.size() != cells) {
        root.Key("tiles").Fail("expected " + std::to_string(cells) + " cells (" + std::to_string(level.width) +
                               " x " + std::to_string(level.height) + "), found " +
                               std::to_string(level.tiles.size()));
    }
    // With fewer than three colours the refill lines candies up for ever, input locked.
    std::vector<CandyColor> colors = level.availableColors;
    std::sort(colors.begin(), colors.end());
    colors.erase(std::unique(colors.begin(), colors.end()), colors.end());
    if (colors.size() < 3) {
        root.Key("availableColors")
            .Fail("expected at least three different colours for the random and refill candies, found " +
                  std::to_string(colors.size()));
    }
    // Refill only follows a move, and a move needs candies: a board of holes, empty cells and
    // blockers never fills and regenerates for ever.
    const bool anyCandy = std::any_of(level.tiles.begin(), level.tiles.end(), [](const auto& tile) {
        return As<CandyTile>(tile.get()) != nullptr ||
               As<SpecialCandyTile>(tile.get()) != nullptr;
    });
    if (!anyCandy) {
        root.Key("tiles").Fail("expected at least one cell that starts with a candy, found none");
    }
    const engine::JsonPath goals = root.Key("goals");
    for (std::size_t i = 0; i < level.goals.size(); ++i) {
        if (!level.goals[i]) {
            goals.Index(i).Fail("expected a goal, found null");
        }
    }
}

}  // namespace

void ReadJson(std::string_view text, Level& level) {
    engine::FromJson(engine::ParseJson(text), level);
    Validate(level);
}

}  // namespace Gemwick::Game::Common
