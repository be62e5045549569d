/*
 * Tests how a board is built from level text: which tiles, backgrounds, layers and specials end up
 * in which cell, what the interface and camera are given, and which levels are refused. A
 * BoardWorld is made from the output of LevelFromRows, whose rows run from the top of the board
 * down; Rows and CellText turn the built board back into text for comparison. ResetLevelData
 * builds the level again, which serves to draw new random boards and to show that pooled objects
 * are reused. The refill tests run a TileSpawner of their own on a separate grid, over the pools
 * of the board.
 */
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
#include "fixtures/BoardFixture.h"

namespace {

using namespace Gemwick::Testing;

// A background comes from the light or the dark pool, so only the sum of both can be compared with
// the number of cells.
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

// Counts what the pools have made so far, in use or not. A number that stays the same over a
// rebuild shows that the objects were reused.
int CreatedInPools(BoardWorld& w) {
    int count = 0;
    for (auto* pool : w.objects.tilePool->Pools()) {
        count += pool->createdCount();
    }
    return count;
}

TEST(BoardBuild, AllRandomBoardsNeverStartWithARunOfThree) {
    const std::vector<std::string> rows(9, std::string(9, '*'));
    // Three colours are the fewest a level may have and the tightest case: with two reds to the
    // left of a cell and two greens above it, only blue is left.
    const std::vector<std::string> palettes = {
        R"("availableColors": ["Red", "Green", "Blue"])",
        R"("availableColors": ["Red", "Green", "Blue", "Yellow"])",
        R"("availableColors": ["Red", "Green", "Blue", "Yellow", "Orange", "Purple"])",
    };
    for (const std::string& palette : palettes) {
        BoardWorld w(LevelFromRows(rows, palette));
        // The boards are random, so a single one would prove little. Three palettes with 40
        // attempts each give 120 checked boards.
        for (int attempt = 0; attempt < 40; ++attempt) {
            const auto grid = w.Rows();
            for (int y = 0; y < 9; ++y) {
                for (int x = 0; x < 9; ++x) {
                    const char c = grid[y][x];
                    // Looking back to the left and up is enough, since a run of three is found at
                    // its last cell. The first two cells of a row or column have no two neighbours
                    // on that side, and the bounds keep the index from going below zero.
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
    // The row is also a run of three, so fixed cells are neither recoloured to suit the palette
    // nor to avoid a match.
    EXPECT_EQ(w.Rows()[0], "RRR");
}

TEST(BoardBuild, HolesHaveNoBackgroundWhileEmptyCellsDo) {
    BoardWorld w(LevelFromRows({"R#.", "GBY"}));
    GameBoard& board = w.board();
    EXPECT_EQ(board.GetTile(1, 0), nullptr);
    EXPECT_EQ(board.GetTile(2, 0), nullptr);
    ASSERT_EQ(board.grid().cellPositions().size(), 6u);
    // Both cells 1 and 2 of the top row are without a tile, but only the hole, written #, lacks a
    // background: 6 positions, 5 backgrounds.
    EXPECT_EQ(ActiveBackgrounds(w), 5);
    // The hole's position is still recorded, one cell right of the first.
    EXPECT_FLOAT_EQ(board.grid().cellPositions()[1].x - board.grid().cellPositions()[0].x, board.grid().cellSize().x);
    // The number alone could be right with a background on the hole and another cell left bare, so
    // the positions are compared too.
    for (auto* pool : {w.objects.tilePool->lightBgTilePool, w.objects.tilePool->darkBgTilePool}) {
        for (engine::GameObject* background : pool->ActiveObjects()) {
            EXPECT_NE(background->transform().position(), board.grid().cellPositions()[1]);
        }
    }
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"R#.", "GBY"}));
}

TEST(BoardBuild, CellsAreCentredOnTheBoardCentre) {
    BoardWorld w(LevelFromRows({"RGB", "GBR", "BRG"}));
    GameBoard& board = w.board();
    EXPECT_FLOAT_EQ(board.grid().cellSize().x, 1.0f);
    // Cells are numbered row by row from the top left, and rows count downwards while the world's
    // y grows upwards. On this 3 x 3 board with cells 1 wide, index 0 is at (-1, 1), index 4 in
    // the middle, and index 8 = 2 * 3 + 2 at (1, -1).
    EXPECT_EQ(board.grid().cellPositions()[0], (engine::Vec3{-1, 1, 0}));
    EXPECT_EQ(board.grid().cellPositions()[4], (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(board.grid().cellPositions()[8], (engine::Vec3{1, -1, 0}));
    EXPECT_EQ(board.GetTile(2, 2)->transform().position(), board.grid().cellPositions()[8]);
    EXPECT_EQ(board.GetTile(2, 1)->x, 2);
    EXPECT_EQ(board.GetTile(2, 1)->y, 1);
}

TEST(BoardBuild, GridLookupsOutsideTheBoardGiveNothing) {
    BoardWorld w(LevelFromRows({"RGB", "GBR"}));
    GameBoard& board = w.board();
    EXPECT_EQ(board.GetTile(-1, 0), nullptr);
    EXPECT_EQ(board.GetTile(3, 0), nullptr);
    EXPECT_EQ(board.GetTile(0, 2), nullptr);
    // The column has to be checked by itself: y * 3 + x would give 3 for (3, 0), which is the
    // valid index of cell (0, 1). For (2, 1) it gives 1 * 3 + 2 = 5.
    EXPECT_EQ(board.grid().GetTileIdx(3, 0), -1);
    EXPECT_EQ(board.grid().GetTileIdx(2, 1), 5);
    EXPECT_EQ(board.grid().GetTileDef(5), (TileDef{2, 1}));
    // An index outside the grid turns into (-1, -1), the counterpart of the -1 that a lookup of a
    // cell outside gives.
    EXPECT_EQ(board.grid().GetTileDef(-1), (TileDef{-1, -1}));
    Tile* tile = board.GetTile(0, 0);
    EXPECT_EQ(board.grid().GetTileIdx(tile), 0);
    EXPECT_EQ(board.grid().GetTileIdx(nullptr), -1);
    // The grid itself ignores a tile put outside it.
    BoardGrid grid;
    // Works on a second grid of the same size, so that the writes below leave the board's own grid
    // alone.
    grid.Reset(*board.level());
    grid.SetTile(tile, 3, 0);
    grid.SetTile(tile, 0, -1);
    // Finding the tile nowhere shows that neither write was stored, not even the one to (3, 0),
    // which could have slipped into the next row.
    EXPECT_EQ(grid.GetTileIdx(tile), -1);
    grid.SetTile(tile, 1, 1);
    EXPECT_EQ(grid.GetTileIdx(tile), 4);
    EXPECT_EQ(grid.TileAt(4), tile);
    // Writing null empties the cell, while the list keeps its length of 6 for the 2 rows of 3.
    grid.SetTile(nullptr, 1, 1);
    EXPECT_EQ(grid.GetTile(1, 1), nullptr);
    EXPECT_EQ(grid.tiles().size(), 6u);
}

// One special as the level file names it, with the text expected for each setting of the flag.
// With the flag on, the colour letter gives way to a mark of the booster: = for stripes and D for
// wrapped. The second character, which tells the kind, stays.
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
        EXPECT_EQ(CellText(off.board().grid(), 0, 0), c.flagOff) << c.specialCandyType;
        BoardWorld on(level, /*tapBoosters=*/true);
        EXPECT_EQ(CellText(on.board().grid(), 0, 0), c.flagOn) << c.specialCandyType;
    }
    const std::string bomb =
        LevelFromRows({"R"}, R"("tiles": [{"$type": "Gemwick.Game.Common.SpecialCandyTile", "type": "ColorBomb"}])");
    // The temporary world lives until the end of the statement, which is long enough for the cast
    // and the comparison. The second world has a name because its bomb is used in several
    // statements below.
    EXPECT_NE(dynamic_cast<ColorBomb*>(BoardWorld(bomb, false).board().GetTile(0, 0)), nullptr);
    BoardWorld on(bomb, true);
    auto* tapBomb = dynamic_cast<TapColorBomb*>(on.board().GetTile(0, 0));
    ASSERT_NE(tapBomb, nullptr);
    // A TapColorBomb carries several inner colour objects, of which exactly one may be switched
    // on.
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
        // Taken before the placing. Each Place takes one tile out of a pool and must give the
        // replaced one back, so the number has to be the same after six of them.
        const int active = ActiveInPools(*w);
        w->Place(0, 0, PlacedKind::HorizontalStriped, CandyColor::Red);
        w->Place(1, 0, PlacedKind::VerticalStriped, CandyColor::Green);
        w->Place(2, 0, PlacedKind::Wrapped, CandyColor::Blue);
        w->Place(0, 1, PlacedKind::ColorBomb, CandyColor::Yellow);
        w->Place(1, 1, PlacedKind::Drone, CandyColor::Orange);
        w->Place(2, 1, PlacedKind::Chocolate);
        GameBoard& b = w->board();
        EXPECT_EQ(b.GetTile(2, 0)->transform().position(), b.grid().cellPositions()[2]);
        // Placing a special also plays a spawn effect, at least one for each of the six cells.
        EXPECT_GE(w->objects.fxPool->spawnParticles->activeCount(), 6);
        // The candies they replaced went back to their pools.
        EXPECT_EQ(ActiveInPools(*w), active);
    }
    // A special takes two characters, here R- for a red horizontal stripe. With the flag on the
    // stripes lose their colour, while the bomb shows the yellow it was placed with, *Y instead of
    // **. The drone Q and the chocolate C are the same for both.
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
    // Objects with a lower sorting order are drawn first, so -1 puts honey and syrup beneath the
    // tile and 1 puts ice on top of it.
    auto order = [](engine::GameObject* o) { return o->GetComponent<engine::SpriteRenderer>()->sortingOrder(); };
    const BoardGrid& grid = b.grid();
    ASSERT_NE(grid.LayerObject(ElementType::Honey, 0), nullptr);
    ASSERT_NE(grid.LayerObject(ElementType::Ice, 1), nullptr);
    ASSERT_NE(grid.LayerObject(ElementType::Syrup1, 2), nullptr);
    ASSERT_NE(grid.LayerObject(ElementType::Syrup2, 3), nullptr);
    EXPECT_EQ(order(grid.LayerObject(ElementType::Honey, 0)), -1);
    EXPECT_EQ(order(grid.LayerObject(ElementType::Ice, 1)), 1);
    EXPECT_EQ(order(grid.LayerObject(ElementType::Syrup1, 2)), -1);
    EXPECT_EQ(grid.GetElementType(0), ElementType::Honey);
    EXPECT_EQ(grid.GetElementType(1), ElementType::Ice);
    EXPECT_EQ(grid.GetElementType(3), ElementType::Syrup2);
    // The lookup goes by kind as well as by cell: cell 0 has honey, so asking it for ice gives
    // null.
    EXPECT_EQ(grid.LayerObject(ElementType::Ice, 0), nullptr);
    EXPECT_EQ(grid.LayerObject(ElementType::Honey, 1), nullptr);
    EXPECT_EQ(grid.LayerObject(ElementType::Syrup2, 3)->transform().position(), grid.cellPositions()[3]);
}

TEST(BoardBuild, RestartReturnsEveryObjectToItsPoolAndRebuildsTheLayout) {
    BoardWorld w(LevelFromRows({"RM*", "*#C", "c.*"}, R"("availableColors": ["Blue", "Green", "Yellow"])"));
    const auto firstRows = w.Rows();
    // Taken before the wrapped candy is placed, because the restarts must come back to the number
    // of the level as built.
    const int activeAfterBuild = ActiveInPools(w);
    w.Place(0, 0, PlacedKind::Wrapped, CandyColor::Blue);
    // Counted only after the placing, since the wrapped candy may itself have made a pool grow.
    const int created = CreatedInPools(w);
    for (int i = 0; i < 5; ++i) {
        w.board().ResetLevelData();
        // The free cells, written *, get new colours at each restart, but a cell still takes one
        // tile, so the number in use does not depend on the draw.
        EXPECT_EQ(ActiveInPools(w), activeAfterBuild);
    }
    EXPECT_EQ(CreatedInPools(w), created);  // nothing new was made: the pools were reused
    // The effect started by placing the wrapped candy has to be back in its pool as well.
    EXPECT_EQ(w.objects.fxPool->spawnParticles->activeCount(), 0);
    GameBoard& b = w.board();
    // Only cells with fixed contents are compared, as the others are random. Cell (0, 0) shows a
    // plain red again, so the wrapped candy placed there is gone; the hole gives two spaces, the
    // empty cell a dot.
    for (auto [x, y, text] : {std::tuple{0, 0, "R "}, {1, 0, "M "}, {1, 1, "  "}, {2, 1, "C "}, {0, 2, "ch"}, {1, 2, ". "}}) {
        EXPECT_EQ(CellText(b.grid(), x, y), text) << x << "," << y;
    }
    EXPECT_EQ(firstRows[0].substr(0, 2), "RM");
}

TEST(BoardBuild, RefillRarelyBringsACollectableEvenAtChanceZero) {
    // The goal asks for 1000 cherries, far more than the draws below are likely to bring, so that
    // the limit set by the goal does not distort the count.
    BoardWorld w(LevelFromRows({"***", "***"}, R"("collectableChance": 0,
        "goals": [{"$type": "Gemwick.Game.Common.CollectCollectableGoal", "collectableType": "Cherry", "amount": 1000}])"));
    // The refill's draws, by a spawner of its own over the board's pools.
    auto draw = [](BoardWorld& world, int times) {
        BoardGrid grid;
        grid.Reset(*world.board().level());
        TileSpawner spawner(grid, world.board().links, false);
        spawner.StartLevel(*world.board().level(), world.engineWorld().random());
        int collectables = 0;
        for (int i = 0; i < times; ++i) {
            Tile* tile = spawner.CreateTile(0, 0, /*runtime=*/true);
            collectables += As<Collectable>(tile) != nullptr ? 1 : 0;
            // The tile is given back at once, so thousands of draws need no more than a few pooled
            // objects.
            TileSpawner::ReturnToPool(*tile);
        }
        return collectables;
    };
    // One in a hundred of 5000 draws is 50 on average, with a standard deviation of about 7. The
    // bounds of 20 and 90 lie more than four deviations away, so a failure by mere chance is very
    // unlikely.
    const int collectables = draw(w, 5000);
    // r = 0 out of 0 … 99 lets one in a hundred through.
    EXPECT_GT(collectables, 20);
    EXPECT_LT(collectables, 90);

    // Without a goal that needs one, never.
    BoardWorld plain(LevelFromRows({"***"}, R"("collectableChance": 100)"));
    // Here the chance is 100, so the missing goal alone must be what keeps the collectables away.
    EXPECT_EQ(draw(plain, 200), 0);
}

TEST(BoardBuild, TheRefillBringsNoMoreCollectablesThanTheGoalsNeed) {
    BoardWorld w(LevelFromRows({"***"}, R"("collectableChance": 100,
        "goals": [{"$type": "Gemwick.Game.Common.CollectCollectableGoal", "collectableType": "Cherry", "amount": 3}])"));
    BoardGrid grid;
    grid.Reset(*w.board().level());
    TileSpawner spawner(grid, w.board().links, false);
    spawner.StartLevel(*w.board().level(), w.engineWorld().random());
    int collectables = 0;
    for (int i = 0; i < 100; ++i) {
        // With the chance at 100 the stop can only come from the goal: 3 of the 100 draws bring a
        // cherry, the others something else. The tiles are not given back, so the count covers
        // collectables still in use.
        collectables += As<Collectable>(spawner.CreateTile(0, 0, /*runtime=*/true)) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(collectables, 3);
}

TEST(BoardBuild, CollectablesOnTheBoardCountAgainstTheGoal) {
    BoardWorld w(LevelFromRows({"c*w", "***"}, R"("goals": [
        {"$type": "Gemwick.Game.Common.CollectCollectableGoal", "collectableType": "Cherry", "amount": 3},
        {"$type": "Gemwick.Game.Common.CollectCollectableGoal", "collectableType": "Watermelon", "amount": 1}])"));
    // At every chance the refill brings only the two cherries still missing.
    BoardGrid grid;
    grid.Reset(*w.board().level());
    TileSpawner spawner(grid, w.board().links, false);
    spawner.StartLevel(*w.board().level(), w.engineWorld().random());
    // This spawner did not build the board, so it has to be told what lies there already. One
    // cherry of 3 leaves two to bring, and one watermelon of 1 leaves none. Cells without a tile
    // hold null and are skipped.
    for (const Tile* tile : w.board().grid().tiles()) {
        if (tile != nullptr) spawner.CountPlaced(*tile);
    }
    std::vector<CollectableType> brought;
    // Even at the lowest chance, one in a hundred, 2000 draws would offer about 20 collectables,
    // so both missing cherries are as good as certain to come.
    for (int i = 0; i < 2000; ++i) {
        if (const auto* collectable = As<Collectable>(spawner.CreateTile(1, 1, /*runtime=*/true))) {
            brought.push_back(collectable->type);
        }
    }
    EXPECT_EQ(brought, (std::vector<CollectableType>{CollectableType::Cherry, CollectableType::Cherry}));
}

TEST(BoardBuild, TheInterfaceAndCameraAreSetForTheLevel) {
    BoardWorld w(LevelFromRows({"***"}, R"("limitType": "Time", "limit": 90, "score1": 10, "score2": 20, "score3": 30)"));
    EXPECT_EQ(w.ui.limitType, LimitType::Time);
    // The interface gets the 90 seconds as text, 1 minute and 30 seconds, while the board keeps
    // the plain number.
    EXPECT_EQ(w.ui.limit, "01:30");
    EXPECT_EQ(w.ui.goals, 1u);
    EXPECT_EQ(w.ui.stars[2], 30);
    EXPECT_EQ(w.ui.score, 0);
    EXPECT_EQ(w.board().currentLimit(), 90);
    // The headless screen is 1080 x 1920.
    EXPECT_NEAR(w.objects.camera->orthographicSize, 10.86f, 0.01f);
}

// The window gives the camera the box beside its display; building the level again for a
// replay keeps the board in that box instead of zooming for the whole screen.
TEST(BoardBuild, ABoardBuiltAgainStaysInTheBoxItWasFittedTo) {
    BoardWorld w(LevelFromRows({"*****", "*****", "*****"}));
    // Given as centre and size, the box covers 400 to 1000 across and 1000 to 1400 in height. The
    // middle of the 1080 x 1920 screen, (540, 960), lies outside it, so a board centred on the
    // screen would not pass.
    const engine::Rect box{{700, 1200}, {600, 400}};
    w.objects.boardCamera->FitTo(box);
    // Remembered before the rebuild, which must not change the zoom.
    const float size = w.objects.camera->orthographicSize;
    auto inBox = [&](engine::Vec3 cell) {
        const engine::Vec2 at = w.objects.camera->WorldToScreenPoint(cell);
        return std::abs(at.x - box.center.x) < box.size.x / 2 && std::abs(at.y - box.center.y) < box.size.y / 2;
    };
    // These two cells are opposite corners of the 5 x 3 board; with both inside the box, the
    // centres of the cells between them are inside too.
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
    // The first level start is raised while the BoardWorld is being constructed, so the listeners
    // are attached through this callback; after the constructor they would be too late. The lists
    // are declared before the board and therefore outlive it.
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
    // The count includes the attempt just begun: 1 on the first start and 2 after the restart
    // below.
    EXPECT_EQ(records[0].levelRetries, 1);
    EXPECT_EQ(records[0].coins, 250);
    EXPECT_EQ(records[0].boosterStartedWith, 3);
    EXPECT_EQ(records[0].lives, 5);
    // Emptied so that the next comparison sees the second attempt alone, which has the same three
    // events but no UniqueLevelStart.
    events.clear();
    w.board().ResetLevelData();
    EXPECT_EQ(events, (std::vector<std::string>{"LevelStarted", "LevelStartCoinsBalance", "LevelProgress 0.000000"}));
    EXPECT_EQ(records.back().levelRetries, 2);
}

TEST(BoardBuild, AMissingLevelIsAClearError) {
    BoardWorld w(LevelFromRows({"***"}));
    // The level number is read again at each reset, so changing it on the finished board is enough
    // to ask for a level that does not exist.
    w.world.Find<Gemwick::Game::Common::PuzzleMatchManager>()->lastSelectedLevel = 999;
    try {
        w.board().ResetLevelData();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Levels/999"), std::string::npos) << e.what();
    }
}

TEST(BoardBuild, ALevelThatCouldNeverBePlayedIsRefusedNamingTheFileAndTheReason) {
    // The case with two colours lists three entries, but red twice, so it is different colours
    // that count. The last case has only blockers, a collectable, an empty cell and a hole, and
    // none of them is a candy.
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
            // ADD_FAILURE notes the failure and goes on, so the remaining cases are still tried;
            // FAIL would leave the test.
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const Gemwick::Core::DataError& e) {
            EXPECT_EQ(e.resource(), "Levels/1") << c.name;
            // The text has to begin with the resource and the reason; details may follow.
            EXPECT_TRUE(std::string_view(e.what()).starts_with(std::string("Levels/1: ") + c.reason)) << e.what();
        }
    }
}

TEST(BoardBuild, APressOnACellReachesItsTileThroughTheCamera) {
    BoardWorld w(LevelFromRows({"RGB", "GBR", "BRG"}));
    w.PressCell(2, 1);
    auto& input = w.engineWorld().input();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    // Takes the way of a real press: screen point to world point, a raycast there, then the tag
    // and the Tile component of the object hit. It ends at the tile the grid holds for the cell
    // only if camera, collider and grid agree.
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
    const auto& config = b.gameConfig();
    // Scores are compared through the configuration instead of fixed numbers, so the test holds
    // when the values are changed.
    auto score = [&](const Tile* tile) { return config.GetTileScore(tile->scoreType()); };
    EXPECT_EQ(score(b.GetTile(0, 0)), config.GetTileScore(TileScoreType::NormalCandy));
    EXPECT_EQ(score(b.GetTile(1, 0)), config.GetTileScore(TileScoreType::SpecialBlock));
    // Place returns the new tile, which is scored directly.
    EXPECT_EQ(score(w.Place(0, 0, PlacedKind::Wrapped)), config.GetTileScore(TileScoreType::SpecialCandy));
    BoardWorld tap(LevelFromRows({"R"}), true);
    // The same kind placed with the flag on becomes a different tile, so it no longer gets the
    // score of a special candy.
    EXPECT_EQ(score(tap.Place(0, 0, PlacedKind::Wrapped)), config.defaultTileScore);  // dynamite scores the default
}

}  // namespace
