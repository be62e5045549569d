/*
 * Loads the level files and the game configuration that ship with the game and checks that they
 * can be played. The levels are read in order of their number, each checked by itself, while the
 * kinds of goals and cells met are gathered across all of them. Only after the last level are
 * these collections compared with the full lists, so a kind that no level uses any more is
 * noticed. The configuration is checked mostly for sensible relations, not exact amounts.
 */
#include "core/FileUtils.h"

#include "records/GameConfiguration.h"
#include "records/GameState.h"
#include "records/Level.h"
#include "records/LevelCheck.h"
#include "records/LevelText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <typeinfo>

namespace Gemwick::Core {
namespace {

using Game::Common::GameConfiguration;
using Game::Common::HoleTile;
using Game::Common::Level;

TEST(ShippedData, EveryLevelIsPlayable) {
    const engine::Resources resources;
    std::set<std::string> goalKinds;
    std::set<std::string> cellKinds;
    bool anyTimeLimit = false;
    int id = 1;
    // Stops at the first number without a file, so id ends one past the last level: with 120
    // levels it is 121, and id - 1 is checked below. A gap in the numbers would end the loop early
    // and show there.
    for (; resources.LoadText("Levels/" + std::to_string(id)); ++id) {
        SCOPED_TRACE("level " + std::to_string(id));
        const auto level = LoadJsonFile<Level>(resources, "Levels/" + std::to_string(id));
        ASSERT_TRUE(level.has_value());
        // The generator writes this form, so a level rebuilt from its recipe diffs cleanly.
        EXPECT_EQ(Game::Common::LevelFileText(*level), *resources.LoadText("Levels/" + std::to_string(id)));
        for (const std::string& fault : Game::Common::LevelFaults(*level)) ADD_FAILURE() << fault;
        EXPECT_EQ(level->id, id);
        EXPECT_EQ(level->tiles.size(), static_cast<std::size_t>(level->width * level->height));
        EXPECT_GE(level->width, 7);
        EXPECT_LE(level->width, 9);
        EXPECT_GT(level->limit, 0);
        EXPECT_LT(0, level->score1);
        EXPECT_LT(level->score1, level->score2);
        EXPECT_LT(level->score2, level->score3);
        EXPECT_GE(level->availableColors.size(), 4u);
        // A set drops duplicates, so equal sizes mean that no colour is listed twice.
        EXPECT_EQ(std::set(level->availableColors.begin(), level->availableColors.end()).size(),
                  level->availableColors.size());
        EXPECT_EQ(level->availableBoosters.size(), 4u);
        ASSERT_FALSE(level->goals.empty());
        for (const auto& goal : level->goals) {
            // typeid on a reference to a polymorphic object gives its actual class, so each kind
            // of goal adds one name to the set.
            const Game::Common::Goal& kind = *goal;
            goalKinds.insert(typeid(kind).name());
            // A goal already met by a fresh state would be won before the first move.
            EXPECT_FALSE(goal->IsComplete(Game::Common::GameState{})) << goal->ToString();
        }
        for (const auto& cell : level->tiles) {
            // A tile may be null; it has no element or type to collect.
            if (cell == nullptr) continue;
            // The element and the tile's own type are gathered separately, so one tile can add two
            // names.
            if (cell->elementType != Game::Common::ElementType::None) {
                cellKinds.insert(std::string(engine::EnumToName(cell->elementType)));
            }
            if (const auto* block = Game::Common::As<Game::Common::SpecialBlockTile>(cell.get())) {
                cellKinds.insert(std::string(engine::EnumToName(block->type)));
            } else if (const auto* collectable = Game::Common::As<Game::Common::CollectableTile>(cell.get())) {
                cellKinds.insert(std::string(engine::EnumToName(collectable->type)));
            }
        }
        anyTimeLimit = anyTimeLimit || level->limitType == Game::Common::LimitType::Time;
        const auto holes = std::count_if(level->tiles.begin(), level->tiles.end(), [](const auto& tile) {
            return Game::Common::As<HoleTile>(tile.get()) != nullptr;
        });
        // The division drops the remainder: 81 tiles give 20, so at most 19 may be holes.
        EXPECT_LT(holes, static_cast<long>(level->tiles.size()) / 4);
    }
    EXPECT_GE(id - 1, 120) << "the levels run without a gap from 1";
    EXPECT_EQ(goalKinds.size(), 6u) << "every kind of goal is played somewhere";
    EXPECT_EQ(cellKinds, (std::set<std::string>{"Chocolate", "Cherry", "Honey", "Ice", "Marshmallow", "Syrup1", "Syrup2",
                                                "Unbreakable", "Watermelon"}))
        << "every blocker, layer and collectable is played somewhere";
    EXPECT_TRUE(anyTimeLimit);
}

TEST(ShippedData, ConfigurationHoldsTheEconomy) {
    const auto config = LoadJsonFile<GameConfiguration>(engine::Resources(), "game_configuration");
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->maxLives, 5);
    EXPECT_GT(config->timeToNextLife, 0);
    EXPECT_GT(config->initialCoins, 0);
    EXPECT_GT(config->numExtraMoves, 0);
    EXPECT_GT(config->numExtraTime, 0);
    EXPECT_GT(config->GetTileScore(Game::Common::TileScoreType::SpecialCandy),
              config->GetTileScore(Game::Common::TileScoreType::NormalCandy));
    EXPECT_EQ(config->dailyBonus.size(), 7u);
    ASSERT_EQ(config->iapItems.size(), 6u);
    // Starts at 1 because each item is compared with the one before it: coins and price must both
    // rise strictly, with no two items alike.
    for (std::size_t i = 1; i < config->iapItems.size(); ++i) {
        EXPECT_GT(config->iapItems[i].numCoins, config->iapItems[i - 1].numCoins);
        EXPECT_GT(config->iapItems[i].PriceInDollars, config->iapItems[i - 1].PriceInDollars);
    }
}

}  // namespace
}  // namespace Gemwick::Core
