#include "records/LevelCheck.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/Json.h"

namespace Gemwick::Game::Common {

namespace {

// What the cells of a level start with, counted per kind.
struct Holdings {
    // The enum values index these arrays directly, so a new enumerator needs a larger array here.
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

bool IsUnbreakable(const LevelTile* cell) {
    const auto* block = dynamic_cast<const SpecialBlockTile*>(cell);
    return block != nullptr && block->type == SpecialBlockType::Unbreakable;
}

// Refill enters each column at the top and stops at its first blocker; an unbreakable block
// is never destroyed, so the cells from the first one down are never refilled. Per column, the
// row of that block (the height where there is none).
std::vector<int> RefillFloors(const Level& level) {
    std::vector<int> floors(static_cast<std::size_t>(std::max(level.width, 0)), level.height);
    for (int x = 0; x < level.width; ++x) {
        for (int y = 0; y < level.height; ++y) {
            const std::size_t idx = static_cast<std::size_t>(x + y * level.width);
            if (idx < level.tiles.size() && IsUnbreakable(level.tiles[idx].get())) {
                floors[static_cast<std::size_t>(x)] = y;
                break;
            }
        }
    }
    return floors;
}

// The columns whose refill reaches no cell at all: an unbreakable block stands above every
// cell of theirs that is not a hole.
std::vector<int> ClosedColumns(const Level& level, const std::vector<int>& floors) {
    std::vector<int> closed;
    for (int x = 0; x < level.width; ++x) {
        bool reached = false;
        for (int y = 0; y < floors[static_cast<std::size_t>(x)] && !reached; ++y) {
            const std::size_t idx = static_cast<std::size_t>(x + y * level.width);
            reached = idx < level.tiles.size() && level.tiles[idx] != nullptr &&
                      dynamic_cast<const HoleTile*>(level.tiles[idx].get()) == nullptr;
        }
        if (!reached) closed.push_back(x);
    }
    return closed;
}

std::string Columns(const std::vector<int>& columns) {
    std::string text = columns.size() == 1 ? "column " : "columns ";
    for (std::size_t i = 0; i < columns.size(); ++i) text += (i == 0 ? "" : ", ") + std::to_string(columns[i]);
    return text;
}

}  // namespace

std::vector<std::string> LevelFaults(const Level& level) {
    std::vector<std::string> faults;
    if (level.limit <= 0) {
        faults.push_back("limit: " + std::to_string(level.limit) + " " +
                         (level.limitType == LimitType::Moves ? "moves" : "seconds") + " leave no play");
    }
    if (level.goals.empty()) faults.push_back("goals: the level has no goal, so it is won before the first move");
    const Holdings held = Count(level);
    const std::vector<int> closed = ClosedColumns(level, RefillFloors(level));
    const bool noRefill = level.width > 0 && static_cast<int>(closed.size()) == level.width;
    for (const auto& goal : level.goals) {
        if (goal == nullptr) continue;
        // Points, candies and falling collectables all come with new candies.
        if (noRefill && (As<ReachScoreGoal>(goal.get()) != nullptr || As<CollectCandyGoal>(goal.get()) != nullptr ||
                         As<CollectCollectableGoal>(goal.get()) != nullptr)) {
            faults.push_back(Quoted(*goal) + " cannot be met: refill never reaches " + Columns(closed) +
                             ", each closed at the top by an unbreakable block");
            continue;
        }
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
