#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "board/BoardCamera.h"
#include "board/FxPool.h"
#include "board/GameBoard.h"
#include "board/Tile.h"
#include "board/PuzzleMatchManager.h"
#include "board/TilePool.h"
#include "board/BoardText.h"
#include "core/FileUtils.h"
#include "engine/Camera.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "services/GameEvents.h"
#include "tests/support/BoardFixture.h"

namespace {

using namespace Gemwick::Testing;

int ActiveBackgrounds(BoardWorld& w) {
    return w.objects.tilePool->lightBgTilePool->activeCount() + w.objects.tilePool->darkBgTilePool->activeCount();
}

int ActiveInPools(BoardWorld& w) {
    int count = 0;
    for (auto* pool : w.objects.tilePool->Pools()) {
        count += pool->activeCount();
    }
    return count;
}

int CreatedInPools(BoardWorld& w) {
    int count = 0;
    for (auto* pool : w.objects.tilePool->Pools()) {
        count += pool->createdCount();
    }
    return count;
}

TEST(BoardBuild, AllRandomBoardsNeverStartWithARunOfThree) {
    const std::vector<std::string> rows(9, std::string(9, '*'));
    const std::vector<std::string> palettes = {
        R"("availableColors": ["Red", "Green", "Blue"])",
        R"("availableColors": ["Red", "Green", "Blue", "Yellow"])",
        R"("availableColors": ["Red", "Green", "Blue", "Yellow", "Orange", "Purple"])",
    };
    for (const std::string& palette : palettes) {
        BoardWorld w(LevelFromRows(rows, palette));
        for (int attempt = 0; attempt < 40; ++attempt) {
            const auto grid = w.Rows();
            for (int y = 0; y < 9; ++y) {
                for (int x = 0; x < 9; ++x) {
                    const char c = grid[y][x];
                    if (x >= 2) {
                        ASSERT_FALSE(grid[y][x - 1] == c && grid[y][x - 2] == c) << palette << " row " << y;
                    }
                    if (y >= 2) {
                        ASSERT_FALSE(grid[y - 1][x] == c && grid[y - 2][x] == c) << palette << " column " << x;
                    }
                }
            }
            w.board().ResetLevelData();  // a restart draws new colours
        }
    }
}

TEST(BoardBuild, FixedCellsKeepTheirColourEvenOutsideThePalette) {
    BoardWorld w(LevelFromRows({"RRR", "***"}, R"("availableColors": ["Blue", "Green", "Yellow"])"));
    EXPECT_EQ(w.Rows()[0], "RRR");
}

TEST(BoardBuild, HolesHaveNoBackgroundWhileEmptyCellsDo) {
    BoardWorld w(LevelFromRows({"R#.", "GBY"}));
    GameBoard& board = w.board();
    EXPECT_EQ(board.GetTile(1, 0), nullptr);
    EXPECT_EQ(board.GetTile(2, 0), nullptr);
    ASSERT_EQ(board.tilePositions.size(), 6u);
    EXPECT_EQ(ActiveBackgrounds(w), 5);
    // The hole's position is still recorded, one cell right of the first.
    EXPECT_FLOAT_EQ(board.tilePositions[1].x - board.tilePositions[0].x, board.tileW);
    for (auto* pool : {w.objects.tilePool->lightBgTilePool, w.objects.tilePool->darkBgTilePool}) {
        for (engine::GameObject* background : pool->ActiveObjects()) {
            EXPECT_NE(background->transform().position(), board.tilePositions[1]);
        }
    }
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"R#.", "GBY"}));
}

TEST(BoardBuild, CellsAreCentredOnTheBoardCentre) {
    BoardWorld w(LevelFromRows({"RGB", "GBR", "BRG"}));
    GameBoard& board = w.board();
    EXPECT_FLOAT_EQ(board.tileW, 1.0f);
    EXPECT_EQ(board.tilePositions[0], (engine::Vec3{-1, 1, 0}));
    EXPECT_EQ(board.tilePositions[4], (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(board.tilePositions[8], (engine::Vec3{1, -1, 0}));
    EXPECT_EQ(board.GetTile(2, 2)->transform().position(), board.tilePositions[8]);
    EXPECT_EQ(board.GetTile(2, 1)->x, 2);
    EXPECT_EQ(board.GetTile(2, 1)->y, 1);
}

TEST(BoardBuild, GridLookupsOutsideTheBoardGiveNothing) {
    BoardWorld w(LevelFromRows({"RGB", "GBR"}));
    GameBoard& board = w.board();
    EXPECT_EQ(board.GetTile(-1, 0), nullptr);
    EXPECT_EQ(board.GetTile(3, 0), nullptr);
    EXPECT_EQ(board.GetTile(0, 2), nullptr);
    EXPECT_EQ(board.GetTileIdx(3, 0), -1);
    EXPECT_EQ(board.GetTileIdx(2, 1), 5);
    EXPECT_EQ(board.GetTileDef(5), (TileDef{2, 1}));
    EXPECT_EQ(board.GetTileDef(-1), (TileDef{-1, -1}));
    Tile* tile = board.GetTile(0, 0);
    EXPECT_EQ(board.GetTileIdx(tile), 0);
    EXPECT_EQ(board.GetTileIdx(nullptr), -1);
    board.SetTile(tile, 3, 0);
    board.SetTile(tile, 0, -1);
    EXPECT_EQ(board.tiles.size(), 6u);
    board.SetTile(nullptr, 0, 0);
    EXPECT_EQ(board.GetTile(0, 0), nullptr);
}

struct Substitution {
    const char* specialCandyType;
    const char* flagOff;  // CellText of the built tile
    const char* flagOn;
};

TEST(BoardBuild, TapBoostersFlagSubstitutesTheSpecials) {
    const Substitution cases[] = {
        {"BlueCandyHorizontalStriped", "B-", "=-"},
        {"PurpleCandyVerticalStriped", "P|", "=|"},
        {"GreenCandyWrapped", "G@", "D@"},  // value 13: green wrapped
        {"BlueCandyWrapped", "B@", "D@"},
    };
    for (const Substitution& c : cases) {
        const std::string level = LevelFromRows({"R"}, std::string(R"("tiles": [{"$type": "Gemwick.Game.Common.SpecialCandyTile", "type": ")") +
                                                           c.specialCandyType + R"("}])");
        BoardWorld off(level, /*tapBoosters=*/false);
        EXPECT_EQ(CellText(off.board(), 0, 0), c.flagOff) << c.specialCandyType;
        BoardWorld on(level, /*tapBoosters=*/true);
        EXPECT_EQ(CellText(on.board(), 0, 0), c.flagOn) << c.specialCandyType;
    }
    const std::string bomb =
        LevelFromRows({"R"}, R"("tiles": [{"$type": "Gemwick.Game.Common.SpecialCandyTile", "type": "ColorBomb"}])");
    EXPECT_NE(dynamic_cast<ColorBomb*>(BoardWorld(bomb, false).board().GetTile(0, 0)), nullptr);
    BoardWorld on(bomb, true);
    auto* tapBomb = dynamic_cast<TapColorBomb*>(on.board().GetTile(0, 0));
    ASSERT_NE(tapBomb, nullptr);
    int shown = 0;
    for (const auto& inner : tapBomb->innerColor) {
        shown += inner.colorObject->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);
}

TEST(BoardBuild, PlacedSpecialsFollowTheFlagAndReplaceTheCell) {
    BoardWorld off(LevelFromRows({"RGB", "GBR"}), false);
    BoardWorld on(LevelFromRows({"RGB", "GBR"}), true);
    for (BoardWorld* w : {&off, &on}) {
        GameBoard& b = w->board();
        b.CreateHorizontalStripedTile(0, 0, CandyColor::Red);
        b.CreateVerticalStripedTile(1, 0, CandyColor::Green);
        b.CreateWrappedTile(2, 0, CandyColor::Blue);
        b.CreateColorBomb(0, 1, CandyColor::Yellow);
        b.CreateDroneTile(1, 1, CandyColor::Orange);
        b.CreateChocolate(2, 1);
        EXPECT_EQ(b.GetTile(2, 0)->transform().position(), b.tilePositions[2]);
        EXPECT_GE(w->objects.fxPool->spawnParticles->activeCount(), 6);
    }
    EXPECT_EQ(off.Rows(), (std::vector<std::string>{"R-G|B@", "**QC"}));
    EXPECT_EQ(on.Rows(), (std::vector<std::string>{"=-=|D@", "*YQC"}));
}

TEST(BoardBuild, ElementLayersLieUnderOrOverTheirTile) {
    BoardWorld w(LevelFromRows({"RGBY"}, R"("tiles": [
        {"$type": "Gemwick.Game.Common.CandyTile", "type": "RedCandy", "elementType": "Honey"},
        {"$type": "Gemwick.Game.Common.CandyTile", "type": "GreenCandy", "elementType": "Ice"},
        {"$type": "Gemwick.Game.Common.CandyTile", "type": "BlueCandy", "elementType": "Syrup1"},
        {"$type": "Gemwick.Game.Common.CandyTile", "type": "YellowCandy", "elementType": "Syrup2"}])"));
    GameBoard& b = w.board();
    auto order = [](engine::GameObject* o) { return o->GetComponent<engine::SpriteRenderer>()->sortingOrder(); };
    ASSERT_NE(b.honeys[0], nullptr);
    ASSERT_NE(b.ices[1], nullptr);
    ASSERT_NE(b.syrups1[2], nullptr);
    ASSERT_NE(b.syrups2[3], nullptr);
    EXPECT_EQ(order(b.honeys[0]), -1);
    EXPECT_EQ(order(b.ices[1]), 1);
    EXPECT_EQ(order(b.syrups1[2]), -1);
    EXPECT_EQ(b.ices[0], nullptr);
    EXPECT_EQ(b.honeys[1], nullptr);
    EXPECT_EQ(b.syrups2[3]->transform().position(), b.tilePositions[3]);
}

TEST(BoardBuild, RestartReturnsEveryObjectToItsPoolAndRebuildsTheLayout) {
    BoardWorld w(LevelFromRows({"RM*", "*#C", "c.*"}, R"("availableColors": ["Blue", "Green", "Yellow"])"));
    const auto firstRows = w.Rows();
    w.board().CreateWrappedTile(0, 0, CandyColor::Blue);
    const int activeAfterBuild = ActiveInPools(w) - 1;  // the wrapped candy is extra
    const int created = CreatedInPools(w);
    for (int i = 0; i < 5; ++i) {
        w.board().ResetLevelData();
        EXPECT_EQ(ActiveInPools(w), activeAfterBuild);
    }
    EXPECT_EQ(CreatedInPools(w), created);  // nothing new was made: the pools were reused
    EXPECT_EQ(w.objects.fxPool->spawnParticles->activeCount(), 0);
    GameBoard& b = w.board();
    for (auto [x, y, text] : {std::tuple{0, 0, "R "}, {1, 0, "M "}, {1, 1, "  "}, {2, 1, "C "}, {0, 2, "ch"}, {1, 2, ". "}}) {
        EXPECT_EQ(CellText(b, x, y), text) << x << "," << y;
    }
    EXPECT_EQ(firstRows[0].substr(0, 2), "RM");
}

TEST(BoardBuild, RefillRarelyBringsACollectableEvenAtChanceZero) {
    BoardWorld w(LevelFromRows({"***", "***"}, R"("collectableChance": 0,
        "goals": [{"$type": "Gemwick.Game.Common.CollectCollectableGoal", "collectableType": "Cherry", "amount": 1000}])"));
    GameBoard& b = w.board();
    int collectables = 0;
    for (int i = 0; i < 5000; ++i) {
        Tile* tile = b.CreateTile(1, 1, /*runtime=*/true);
        collectables += dynamic_cast<Collectable*>(tile) != nullptr ? 1 : 0;
        b.ReturnToPool(*tile);
    }
    // r = 0 out of 0 … 99 lets one in a hundred through.
    EXPECT_GT(collectables, 20);
    EXPECT_LT(collectables, 90);
    EXPECT_EQ(b.eligibleCollectables.size(), 1000u - static_cast<std::size_t>(collectables));

    // Without a goal that needs one, never.
    BoardWorld plain(LevelFromRows({"***"}, R"("collectableChance": 100)"));
    for (int i = 0; i < 200; ++i) {
        Tile* tile = plain.board().CreateTile(0, 0, true);
        ASSERT_EQ(dynamic_cast<Collectable*>(tile), nullptr);
        plain.board().ReturnToPool(*tile);
    }
}

TEST(BoardBuild, CollectablesOnTheBoardCountAgainstTheGoal) {
    BoardWorld w(LevelFromRows({"c*w", "***"}, R"("goals": [
        {"$type": "Gemwick.Game.Common.CollectCollectableGoal", "collectableType": "Cherry", "amount": 3},
        {"$type": "Gemwick.Game.Common.CollectCollectableGoal", "collectableType": "Watermelon", "amount": 1}])"));
    EXPECT_EQ(w.board().eligibleCollectables, (std::vector<CollectableType>{CollectableType::Cherry, CollectableType::Cherry}));
}

TEST(BoardBuild, TheInterfaceAndCameraAreSetForTheLevel) {
    BoardWorld w(LevelFromRows({"***"}, R"("limitType": "Time", "limit": 90, "score1": 10, "score2": 20, "score3": 30)"));
    EXPECT_EQ(w.ui.limitType, LimitType::Time);
    EXPECT_EQ(w.ui.limit, "01:30");
    EXPECT_EQ(w.ui.goals, 1u);
    EXPECT_EQ(w.ui.stars[2], 30);
    EXPECT_EQ(w.ui.score, 0);
    EXPECT_EQ(w.board().currentLimit, 90);
    // The headless screen is 1080 x 1920.
    EXPECT_NEAR(w.objects.camera->orthographicSize, 10.86f, 0.01f);
}

// The window gives the camera the box beside its display; building the level again for a
// replay keeps the board in that box instead of zooming for the whole screen.
TEST(BoardBuild, ABoardBuiltAgainStaysInTheBoxItWasFittedTo) {
    BoardWorld w(LevelFromRows({"*****", "*****", "*****"}));
    const engine::Rect box{{700, 1200}, {600, 400}};
    w.objects.boardCamera->FitTo(box);
    const float size = w.objects.camera->orthographicSize;
    auto inBox = [&](engine::Vec3 cell) {
        const engine::Vec2 at = w.objects.camera->WorldToScreenPoint(cell);
        return std::abs(at.x - box.center.x) < box.size.x / 2 && std::abs(at.y - box.center.y) < box.size.y / 2;
    };
    EXPECT_TRUE(inBox(w.CellPosition(0, 0)));
    EXPECT_TRUE(inBox(w.CellPosition(4, 2)));
    w.board().ResetLevelData();
    EXPECT_FLOAT_EQ(w.objects.camera->orthographicSize, size);
    EXPECT_TRUE(inBox(w.CellPosition(0, 0)));
    EXPECT_TRUE(inBox(w.CellPosition(4, 2)));
}

TEST(BoardBuild, LevelStartEventsInOrderWithTheUniqueStartOnlyOnTheFirstAttempt) {
    std::vector<std::string> events;
    std::vector<Tandry::EventData_Level> records;
    std::vector<Tandry::Subscription> tokens;
    BoardWorld w(LevelFromRows({"***"}), false, 1, [&](engine::World& world) {
        Tandry::GameEvents& hub = world.Get<Tandry::GameEvents>();
        tokens.push_back(hub.cb_LevelStarted.Subscribe([&](const Tandry::EventData_Level& d) {
            events.push_back("LevelStarted");
            records.push_back(d);
        }));
        tokens.push_back(hub.cb_LevelStartCoinsBalance.Subscribe(
            [&](const Tandry::EventData_Level&) { events.push_back("LevelStartCoinsBalance"); }));
        tokens.push_back(hub.cb_LevelProgress.Subscribe([&](float p) { events.push_back("LevelProgress " + std::to_string(p)); }));
        tokens.push_back(hub.cb_UniqueLevelStart.Subscribe(
            [&](const Tandry::EventData_Level&) { events.push_back("UniqueLevelStart"); }));
    });
    EXPECT_EQ(events, (std::vector<std::string>{"LevelStarted", "LevelStartCoinsBalance", "LevelProgress 0.000000",
                                                "UniqueLevelStart"}));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].levelID, 1);
    EXPECT_EQ(records[0].levelRetries, 1);
    EXPECT_EQ(records[0].coins, 250);
    EXPECT_EQ(records[0].boosterStartedWith, 3);
    EXPECT_EQ(records[0].lives, 5);
    events.clear();
    w.board().ResetLevelData();
    EXPECT_EQ(events, (std::vector<std::string>{"LevelStarted", "LevelStartCoinsBalance", "LevelProgress 0.000000"}));
    EXPECT_EQ(records.back().levelRetries, 2);
}

TEST(BoardBuild, AMissingLevelIsAClearError) {
    BoardWorld w(LevelFromRows({"***"}));
    w.world.Find<Gemwick::Game::Common::PuzzleMatchManager>()->lastSelectedLevel = 999;
    try {
        w.board().ResetLevelData();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Levels/999"), std::string::npos) << e.what();
    }
}

TEST(BoardBuild, ALevelThatCouldNeverBePlayedIsRefusedNamingTheFileAndTheReason) {
    const struct {
        const char* name;
        std::string level;
        const char* reason;
    } cases[] = {
        // One colour cascades for ever; two line up as soon as the refill has no third.
        {"one colour", LevelFromRows({"RRG", "GBB"}, R"("availableColors": ["Red"])"),
         "availableColors: expected at least three different colours"},
        {"two colours", LevelFromRows({"RRG", "GBB"}, R"("availableColors": ["Red", "Green", "Red"])"),
         "availableColors: expected at least three different colours"},
        // Nothing to move, so nothing ever falls in: the board would regenerate for ever.
        {"holes and empty cells", LevelFromRows({"#.#", ".#."}), "tiles: expected at least one cell that starts with a candy"},
        {"blockers", LevelFromRows({"MUC", "c.#"}), "tiles: expected at least one cell that starts with a candy"},
    };
    for (const auto& c : cases) {
        try {
            BoardWorld w(c.level);
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const Gemwick::Core::DataError& e) {
            EXPECT_EQ(e.resource(), "Levels/1") << c.name;
            EXPECT_TRUE(std::string_view(e.what()).starts_with(std::string("Levels/1: ") + c.reason)) << e.what();
        }
    }
}

TEST(BoardBuild, APressOnACellReachesItsTileThroughTheCamera) {
    BoardWorld w(LevelFromRows({"RGB", "GBR", "BRG"}));
    w.PressCell(2, 1);
    auto& input = w.engineWorld().input();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    const engine::Vec3 point = w.objects.camera->ScreenToWorldPoint(input.mousePosition());
    const auto hit = w.engineWorld().physics().Raycast({point.x, point.y});
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit.gameObject->CompareTag("Tile"));
    EXPECT_EQ(hit.gameObject->GetComponent<Tile>(), w.board().GetTile(2, 1));
    w.ReleaseCell(2, 1);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
}

TEST(BoardBuild, TileScoresFollowTheKind) {
    BoardWorld w(LevelFromRows({"RM"}));
    GameBoard& b = w.board();
    const auto& config = b.gameConfig;
    EXPECT_EQ(b.GetTileScore(*b.GetTile(0, 0)), config.GetTileScore(TileScoreType::NormalCandy));
    EXPECT_EQ(b.GetTileScore(*b.GetTile(1, 0)), config.GetTileScore(TileScoreType::SpecialBlock));
    b.CreateWrappedTile(0, 0, CandyColor::Red);
    EXPECT_EQ(b.GetTileScore(*b.GetTile(0, 0)), config.GetTileScore(TileScoreType::SpecialCandy));
    BoardWorld tap(LevelFromRows({"R"}), true);
    tap.board().CreateWrappedTile(0, 0, CandyColor::Red);  // dynamite scores the default
    EXPECT_EQ(tap.board().GetTileScore(*tap.board().GetTile(0, 0)), config.defaultTileScore);
}

}  // namespace
