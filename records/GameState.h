#pragma once

#include "records/Enums.h"
#include "records/Goals.h"

#include <chrono>
#include <memory>
#include <vector>

namespace Gemwick::Game::Common {

struct Level;

// The counters of the level being played: what the goals read and what gives the stars.
class GameState {
public:
    int score = 0;
    engine::EnumMap<CandyColor, int> collectedCandies;
    // Syrup2 counts the first hit on a double syrup, Syrup1 every removal of a single one.
    engine::EnumMap<ElementType, int> collectedElements;
    engine::EnumMap<SpecialBlockType, int> collectedSpecialBlocks;
    engine::EnumMap<CollectableType, int> collectedCollectables;
    bool destroyedAllChocolates = false;
    // When the level started, on the board's clock (microseconds since the clock began).
    std::chrono::microseconds timeStamp_levelStart{0};
    int stepsTaken = 0;
    std::vector<std::shared_ptr<Goal>> goals;

    // Starts a level: every counter back to 0, the level's goals, the start time `now`.
    void Reset(const std::vector<std::shared_ptr<Goal>>& goals, std::chrono::microseconds now);

    void AddCandy(CandyColor candy) { ++collectedCandies[candy]; }
    void AddElement(ElementType element) { ++collectedElements[element]; }
    void AddSpecialBlock(SpecialBlockType block) { ++collectedSpecialBlocks[block]; }
    void AddCollectable(CollectableType collectable) { ++collectedCollectables[collectable]; }

    // The mean progression of the goals; 0 for a level without goals.
    float GetAllGoalsStatus() const;
    // 0 to 3, by the level's three star scores.
    int GetNumberOfStars(const Level& level) const;
    // Whole seconds from the level start to `now`, rounded to the nearest (halves to even).
    int GetTotalSecondsPlayed(std::chrono::microseconds now) const;
};

}  // namespace Gemwick::Game::Common
