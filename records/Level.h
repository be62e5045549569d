#pragma once

#include "records/Enums.h"
#include "records/Goals.h"
#include "records/LevelTiles.h"

#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace Gemwick::Game::Common {

// One level file, "Levels/{id}".
struct Level {
    // Level number, 1-based as on the map.
    int id = 0;
    int width = 0;
    int height = 0;
    // width × height cells, row-major: cell (x, y) is entry x + y × width, row 0 at the top.
    // A null entry is an empty cell of the board.
    std::vector<std::shared_ptr<const LevelTile>> tiles;
    LimitType limitType = LimitType::Moves;
    // Moves or seconds.
    int limit = 0;
    // Shared with the level state while the level is played: the chocolate goal's flag is set
    // during play.
    std::vector<std::shared_ptr<Goal>> goals;
    // The colours random candies are drawn from.
    std::vector<CandyColor> availableColors;
    int score1 = 0;
    int score2 = 0;
    int score3 = 0;
    // Whether the moves left at the end of a won moves level become special candies.
    bool awardSpecialCandies = false;
    AwardedSpecialCandyType awardedSpecialCandyType = AwardedSpecialCandyType::Striped;
    // Percentage for a refill candy to become a collectable.
    int collectableChance = 0;
    // The in-level boosters offered; level files list all four.
    std::map<BoosterType, bool> availableBoosters;
};

// Reads a level file into `level` (keys missing from the file keep the values already there)
// and checks that the grid is whole. Throws engine::JsonError naming the offending key.
void ReadJson(std::string_view text, Level& level);

}  // namespace Gemwick::Game::Common
