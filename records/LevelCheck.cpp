#include "records/LevelCheck.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/Json.h"

namespace Gemwick::Game::Common {

namespace {

// What the cells of a level start with, counted per kind.
struct Holdings {
    std::array<int, 6> fixedCandies{};  // per CandyColor: plain and special candies of that colour
    std::array<int, 5> elements{};      // per ElementType
    std::array<int, 3> blocks{};        // per SpecialBlockType
};

Holdings Count(const Level& level) {
    Holdings held;
    for (const auto& cell : level.tiles) {
        if (cell == nullptr) continue;
        ++held.elements[static_cast<std::size_t>(cell->elementType)];
        if (const auto* candy = As<CandyTile>(cell.get())) {
            if (candy->type != CandyType::RandomCandy) ++held.fixedCandies[static_cast<std::size_t>(candy->type)];
        } else if (const auto* special = As<SpecialCandyTile>(cell.get())) {
            if (special->type != SpecialCandyType::ColorBomb) {
                ++held.fixedCandies[static_cast<std::size_t>(special->type) % 6];
            }
        } else if (const auto* block = As<SpecialBlockTile>(cell.get())) {
            ++held.blocks[static_cast<std::size_t>(block->type)];
        }
    }
    return held;
}

std::string Quoted(const Goal& goal) { return "goal \"" + goal.ToString() + "\""; }

}  // namespace

std::vector<std::string> LevelFaults(const Level& level) {
    std::vector<std::string> faults;
    if (level.limit <= 0) {
        faults.push_back("limit: " + std::to_string(level.limit) + " " +
                         (level.limitType == LimitType::Moves ? "moves" : "seconds") + " leave no play");
    }
    if (level.goals.empty()) faults.push_back("goals: the level has no goal, so it is won before the first move");
    const Holdings held = Count(level);
    for (const auto& goal : level.goals) {
        if (goal == nullptr) continue;
        if (const auto* candies = As<CollectCandyGoal>(goal.get())) {
            const bool spawns = std::find(level.availableColors.begin(), level.availableColors.end(),
                                          candies->candyType) != level.availableColors.end();
            const int fixed = held.fixedCandies[static_cast<std::size_t>(candies->candyType)];
            if (!spawns && candies->amount > fixed) {
                faults.push_back(Quoted(*goal) + " cannot be met: " + std::string(engine::EnumToName(candies->candyType)) +
                                 " is not among availableColors and the level holds " + std::to_string(fixed));
            }
        } else if (const auto* elements = As<CollectElementGoal>(goal.get())) {
            int present = held.elements[static_cast<std::size_t>(elements->elementType)];
            // A double syrup leaves a single one when it is first hit.
            if (elements->elementType == ElementType::Syrup1) present += held.elements[static_cast<std::size_t>(ElementType::Syrup2)];
            if (elements->elementType == ElementType::None) {
                faults.push_back(Quoted(*goal) + " cannot be met: None is no element");
            } else if (elements->amount > present) {
                faults.push_back(Quoted(*goal) + " cannot be met: the level holds " + std::to_string(present) + " " +
                                 std::string(engine::EnumToName(elements->elementType)));
            }
        } else if (const auto* blocks = As<CollectSpecialBlockGoal>(goal.get())) {
            const int present = held.blocks[static_cast<std::size_t>(blocks->specialBlockType)];
            if (blocks->specialBlockType == SpecialBlockType::Unbreakable) {
                faults.push_back(Quoted(*goal) + " cannot be met: unbreakable blocks are never destroyed");
            } else if (blocks->specialBlockType == SpecialBlockType::Chocolate ? present == 0 && blocks->amount > 0
                                                                                : blocks->amount > present) {
                // Chocolate spreads, so any chocolate at all can yield more.
                faults.push_back(Quoted(*goal) + " cannot be met: the level holds " + std::to_string(present) + " " +
                                 std::string(engine::EnumToName(blocks->specialBlockType)));
            }
        }
    }
    return faults;
}

}  // namespace Gemwick::Game::Common
