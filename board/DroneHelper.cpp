/*
 * Picks the tile a drone flies to. GetGoalTile walks the level's unfinished goals and collects the
 * tiles that help each one, falls back to candies when that yields nothing, and draws one at
 * random. The candidates stay in a member list until the next call, and Add is the one way into
 * it.
 */
#include "board/DroneHelper.h"

#include <algorithm>

#include "board/BoardGrid.h"
#include "records/GameState.h"
#include "records/Level.h"
#include "board/Tile.h"
#include "engine/Random.h"

namespace Gemwick::Game::Common {

// Drops nulls, the drone itself and repeats. A tile that helps two goals is thus listed once and
// is no likelier to be drawn than another.
void DroneHelper::Add(Tile* tile, const Tile* drone) {
    if (tile != nullptr && tile != drone && std::find(candidates_.begin(), candidates_.end(), tile) == candidates_.end()) {
        candidates_.push_back(tile);
    }
}

Tile* DroneHelper::GetGoalTile(const BoardGrid& board, const Level& level, const GameState& state,
                              engine::Random& random, const Tile* drone) {
    candidates_.clear();
    const int w = board.width();
    const int h = board.height();
    // Every scan runs column by column, top to bottom.
    auto scan = [&](auto&& wanted) {
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) {
                if (wanted(x, y)) {
                    // The test sees only the cell, so a matching cell without a tile passes null
                    // to Add, which drops it.
                    Add(board.GetTile(x, y), drone);
                }
            }
        }
    };
    for (const auto& goal : level.goals) {
        if (goal == nullptr || goal->GetProgression(state) >= 1.0f) {
            continue;
        }
        if (const auto* candyGoal = As<CollectCandyGoal>(goal.get())) {
            scan([&](int x, int y) {
                const auto* candy = As<Candy>(board.GetTile(x, y));
                return candy != nullptr && candy->color == candyGoal->candyType;
            });
        } else if (const auto* elementGoal = As<CollectElementGoal>(goal.get())) {
            scan([&](int x, int y) {
                const ElementType element = board.GetElementType(board.GetTileIdx(x, y));
                // A goal for Syrup1 also accepts cells with Syrup2, but a goal for Syrup2 does not
                // accept Syrup1.
                return element == elementGoal->elementType ||
                       (elementGoal->elementType == ElementType::Syrup1 && element == ElementType::Syrup2);
            });
        } else if (const auto* blockGoal = As<CollectSpecialBlockGoal>(goal.get())) {
            scan([&](int x, int y) {
                const auto* block = As<SpecialBlock>(board.GetTile(x, y));
                return block != nullptr && block->type == blockGoal->specialBlockType;
            });
        } else if (const auto* collectGoal = As<CollectCollectableGoal>(goal.get())) {
            // Clearing a collectable's way down: every tile below it but unbreakable blocks.
            for (int x = 0; x < w; ++x) {
                for (int y = 0; y < h; ++y) {
                    const auto* collectable = As<Collectable>(board.GetTile(x, y));
                    if (collectable == nullptr || collectable->type != collectGoal->collectableType) {
                        continue;
                    }
                    // Rows grow downwards: a collectable at row 2 of a board 9 high offers rows 3
                    // to 8 of its column. Two in one column overlap, and Add removes the repeats.
                    for (int below = y + 1; below < h; ++below) {
                        Tile* tile = board.GetTile(x, below);
                        if (As<Unbreakable>(tile) == nullptr) {
                            Add(tile, drone);
                        }
                    }
                }
            }
        } else if (As<DestroyAllChocolateGoal>(goal.get()) != nullptr) {
            scan([&](int x, int y) { return As<Chocolate>(board.GetTile(x, y)) != nullptr; });
        }
    }
    // Reached when all goals are complete, and also when an unfinished one has no matching tile on
    // the board.
    if (candidates_.empty()) {
        scan([&](int x, int y) { return As<Candy>(board.GetTile(x, y)) != nullptr; });
    }
    if (candidates_.empty()) {
        return nullptr;
    }
    // The upper bound is exclusive, so five candidates give 0 to 4; the empty list has to be ruled
    // out first.
    const int pick = random.Range(0, static_cast<int>(candidates_.size()));
    return candidates_[static_cast<std::size_t>(pick)];
}

}  // namespace Gemwick::Game::Common
