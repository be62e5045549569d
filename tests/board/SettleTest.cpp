#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "board/BoardText.h"
#include "board/GameBoard.h"
#include "board/Tile.h"
#include "engine/Animator.h"
#include "fixtures/BoardFixture.h"

namespace {

using namespace Gemwick::Testing;
using Gemwick::Game::UI::ComplimentType;

// A level of columns given bottom-up, under a roof of unbreakable blocks that keeps refill
// out, so that only the layout decides what falls and matches.
std::string ColumnsUnderARoof(const std::vector<std::string>& bottomUp) {
    const std::size_t height = bottomUp[0].size();
    std::vector<std::string> rows(1, std::string(bottomUp.size(), 'U'));
    for (std::size_t y = 0; y < height; ++y) {
        std::string row;
        for (const std::string& column : bottomUp) {
            row += column[height - 1 - y];
        }
        rows.push_back(row);
    }
    return LevelFromRows(rows);
}

const std::string& LastTrigger(const Tile* tile) {
    return tile->gameObject().GetComponent<engine::Animator>()->lastTrigger();
}

TEST(Settle, SixCascadesShowTheComplimentsAndKeepInputLockedToTheEnd) {
    // Swapping the yellow in the first column for the red beside it clears three reds; each
    // clear then closes the column over the next group of three, six times. Two columns
    // cannot line up across, so nothing else matches.
    BoardWorld w(ColumnsUnderARoof({"BGBGBGRRYGGBBGGBBGGBB", "POPOPOPORPOPOPOPOPOPO"}));
    GameBoard& b = w.board();
    const int yellowRow = 21 - 8;
    w.PressCell(0, yellowRow);
    w.DragToCell(1, yellowRow);
    w.ReleaseCell(1, yellowRow);

    const ComplimentType expected[] = {ComplimentType::Good, ComplimentType::Super, ComplimentType::Yummy};
    const int atCascade[] = {2, 4, 6};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(w.world.RunUntil([&] { return w.scene.compliments.size() > i; }, 20)) << i;
        EXPECT_EQ(w.scene.compliments[i], expected[i]);
        EXPECT_EQ(b.consecutiveCascades(), atCascade[i]);
        EXPECT_TRUE(b.inputLocked());
    }
    ASSERT_TRUE(w.world.RunUntil([&] { return !b.inputLocked(); }, 20));
    EXPECT_EQ(b.consecutiveCascades(), 6);
    EXPECT_EQ(w.scene.compliments.size(), 3u);
    for (int y = 1; y < b.height(); ++y) {
        EXPECT_EQ(b.GetTile(0, y), nullptr) << y;
    }
    EXPECT_EQ(b.gameState().collectedCandies[CandyColor::Red], 3);
    EXPECT_EQ(b.gameState().collectedCandies[CandyColor::Green] + b.gameState().collectedCandies[CandyColor::Blue], 18);
    // The level is decided once, on the stable board, not after each of the seven settles.
    EXPECT_EQ(w.scene.endChecks, 1);
}

struct Column {
    const char* name;
    std::vector<std::string> before;  // top-down, one cell a row
    std::vector<std::string> after;
};

TEST(Settle, TilesFallThroughHolesAndStopAtBlockers) {
    const Column cases[] = {
        {"hole", {"U", "G", "#", ".", "."}, {"U", ".", "#", ".", "G"}},
        // Candies under the marshmallow fall to the bottom; nothing falls past it or refills below it.
        {"marshmallow", {"R", "G", "R", "G", "M", "B", "Y", ".", "."}, {"R", "G", "R", "G", "M", ".", ".", "B", "Y"}},
    };
    for (const Column& c : cases) {
        BoardWorld w(LevelFromRows(c.before));
        GameBoard& b = w.board();
        const int last = b.height() - 1;
        Tile* bottom = nullptr;
        for (int y = last; y >= 0 && bottom == nullptr; --y) {
            bottom = dynamic_cast<Candy*>(b.GetTile(0, y));
        }
        BoardTestAccess::ApplyGravityInternal(b);
        EXPECT_EQ(w.Rows(), c.after) << c.name;
        ASSERT_EQ(b.GetTile(0, last), bottom) << c.name;
        w.world.Step(0.25f);
        EXPECT_EQ(bottom->transform().position(), b.grid().CellPosition(last)) << c.name;
        EXPECT_EQ(bottom->y, last) << c.name;
        EXPECT_EQ(LastTrigger(bottom), "Falling") << c.name;
        EXPECT_EQ(w.SoundCount("CandyFalling"), 1) << c.name;
    }
}

TEST(Settle, NewCandiesEnterFromAboveInTheOrderTheyWillLie) {
    BoardWorld w(LevelFromRows({".", ".", "G"}, R"("availableColors": ["Red", "Blue", "Yellow"])"));
    GameBoard& b = w.board();
    BoardTestAccess::ApplyGravityInternal(b);
    Tile* first = b.GetTile(0, 0);
    Tile* second = b.GetTile(0, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const engine::Vec3 top = b.grid().cellPositions()[0];
    EXPECT_FLOAT_EQ(first->transform().position().y, top.y + 2 * b.grid().cellSize().y);
    EXPECT_FLOAT_EQ(second->transform().position().y, top.y + 1 * b.grid().cellSize().y);
    w.world.Step(0.25f);
    EXPECT_EQ(first->transform().position(), b.grid().cellPositions()[0]);
    EXPECT_EQ(second->transform().position(), b.grid().cellPositions()[1]);
}

TEST(Settle, DesignedEmptyCellsAreRefilledWhenPlayStartsAndHolesStayEmpty) {
    BoardWorld w(LevelFromRows({"R..#", "GBYG", "BYGB"}, R"("limit": 9)"));
    GameBoard& b = w.board();
    ASSERT_EQ(w.Rows()[0], "R..#");
    b.StartGame();
    ASSERT_TRUE(w.world.RunUntil([&] { return !b.inputLocked(); }, 10));
    const std::string top = w.Rows()[0];
    EXPECT_EQ(top[0], 'R');
    EXPECT_NE(std::string("RGBYOP").find(top[1]), std::string::npos) << top;
    EXPECT_NE(std::string("RGBYOP").find(top[2]), std::string::npos) << top;
    EXPECT_EQ(top[3], '#');
    EXPECT_EQ(b.currentLimit(), 9) << "the refill costs no move";
    EXPECT_EQ(b.gameState().stepsTaken, 0);
}

struct Landing {
    const char* name;
    std::vector<std::string> rows;
    bool collected;
};

TEST(Settle, ACollectableThatReachesTheBottomIsCollectedAndTheBoardFallsAgain) {
    const Landing cases[] = {
        // The candies of the second column only make the level a board a move could be made on.
        {"bottom row", {"UU", "cR", ".G", ".B"}, true},
        {"on an unbreakable block", {"UU", "cR", ".G", "UB"}, true},
        {"on a marshmallow", {"UU", "cR", ".G", "MB"}, false},
    };
    for (const Landing& c : cases) {
        BoardWorld w(LevelFromRows(c.rows, R"("goals": [{"$type": "Gemwick.Game.Common.CollectCollectableGoal",
                                                        "collectableType": "Cherry", "amount": 1}])"));
        GameBoard& b = w.board();
        BoardTestAccess::ApplyGravity(b);
        w.world.Step(3);
        EXPECT_FALSE(b.inputLocked()) << c.name;
        EXPECT_EQ(b.gameState().collectedCollectables[CollectableType::Cherry], c.collected ? 1 : 0) << c.name;
        EXPECT_EQ(w.SoundCount("Collectable"), c.collected ? 1 : 0) << c.name;
        EXPECT_EQ(b.gameState().score, c.collected ? b.gameConfig().GetTileScore(TileScoreType::Collectable) : 0) << c.name;
        // The fall after a collectable was taken settles the board; only then is the level decided.
        EXPECT_EQ(w.scene.endChecks, 1) << c.name;
        int cherries = 0;
        for (const Tile* tile : b.grid().tiles()) {
            cherries += dynamic_cast<const Collectable*>(tile) != nullptr ? 1 : 0;
        }
        EXPECT_EQ(cherries, c.collected ? 0 : 1) << c.name;
    }
}

TEST(Settle, AnIdleBoardHintsItsMoveAndAMoveClearsTheHint) {
    BoardWorld w(LevelFromRows({"RBYG", "GYRB", "RBYG"}));
    GameBoard& b = w.board();
    BoardTestAccess::ApplyGravity(b);
    w.world.Step(1);
    ASSERT_FALSE(b.inputLocked());
    EXPECT_TRUE(b.suggestedMatch().empty());
    w.world.Step(4.8f);
    // The yellow that would move right, and the two yellows it would line up with.
    const std::vector<Tile*> hint = {b.GetTile(1, 1), b.GetTile(2, 0), b.GetTile(2, 2)};
    EXPECT_EQ(b.suggestedMatch(), hint);
    for (const Tile* tile : hint) {
        EXPECT_EQ(LastTrigger(tile), "SuggestedMatch");
    }
    w.PressCell(1, 1);
    w.DragToCell(2, 1);
    EXPECT_TRUE(b.suggestedMatch().empty());
    EXPECT_EQ(LastTrigger(hint[1]), "Reset");
}

TEST(Settle, AMoveBeforeTheHintStartsItsWaitAgain) {
    BoardWorld w(LevelFromRows({"RBYG", "GYRB", "RBYG", "BGBO"}));
    GameBoard& b = w.board();
    BoardTestAccess::ApplyGravity(b);
    w.world.Step(3);
    ASSERT_FALSE(b.inputLocked());
    w.PressCell(1, 1);
    w.DragToCell(2, 1);
    ASSERT_TRUE(w.world.RunUntil([&] { return b.inputLocked(); }, 1));
    ASSERT_TRUE(w.world.RunUntil([&] { return !b.inputLocked(); }, 10));
    // The first wait would have ended by now; the hint waits five seconds from the new settle.
    w.world.Step(4);
    EXPECT_TRUE(b.suggestedMatch().empty());
}

TEST(Settle, ABoardWithoutAMoveIsRegenerated) {
    BoardWorld w(LevelFromRows({"RGBY", "BYMG", "RGBY"}));
    GameBoard& b = w.board();
    Tile* striped = w.Place(0, 0, PlacedKind::HorizontalStriped);
    Tile* marshmallow = b.GetTile(2, 1);
    const std::vector<Tile*> before = Tiles(b);
    BoardTestAccess::ApplyGravity(b);

    // The board settles in 0.6 s; five seconds later it finds no move to hint.
    w.world.Step(5.5f);
    EXPECT_TRUE(w.scene.popups.empty());
    w.world.Step(0.2f);
    EXPECT_EQ(w.scene.popups, (std::vector<std::string>{"Popups/RegenLevelPopup"}));
    w.world.Step(1.8f);
    EXPECT_EQ(Tiles(b), before);
    w.world.Step(0.2f);
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == striped || before[i] == marshmallow) {
            EXPECT_EQ(b.grid().tiles()[i], before[i]) << i;
        } else {
            EXPECT_NE(b.grid().tiles()[i], before[i]) << i;
            EXPECT_TRUE(IsNormalCandy(b.grid().tiles()[i])) << i;
            EXPECT_EQ(b.grid().tiles()[i]->transform().position(), b.grid().cellPositions()[i]) << i;
        }
    }
    MatchFinder finder(b.grid());
    finder.MarkSwapsStale();
    EXPECT_EQ(b.possibleSwaps().size(), finder.PossibleSwaps().size());
}

TEST(Settle, ARegenerationDropsTheSelectionAndItsMarker) {
    // The selected candy goes back to its pool when the board regenerates, and the pool may
    // hand the object out again in another cell: the selection cannot outlive it.
    BoardWorld w(LevelFromRows({"RGBY", "BYMG", "RGBY"}));
    GameBoard& b = w.board();
    engine::GameObject& marker = w.engineWorld().CreateObject("Marker");
    b.links.markerObject = &marker;
    b.StartGame();
    w.PressCell(0, 1);
    w.ReleaseCell(0, 1);
    ASSERT_EQ(b.selectedTile(), b.GetTile(0, 1));
    ASSERT_TRUE(marker.activeSelf());

    w.world.Step(7.5f);  // the hint finds no move after 5 s; 2 s later the board regenerates
    ASSERT_EQ(w.scene.popups, (std::vector<std::string>{"Popups/RegenLevelPopup"}));
    EXPECT_EQ(b.selectedTile(), nullptr);
    EXPECT_FALSE(marker.activeSelf());
}

TEST(Settle, TheHintPassesOverSwapsWithABlockerOrAnIcedCandy) {
    // Any tile may move in the list of possible swaps, since only the candies have to match:
    // the marshmallow beside the reds and the iced green under the blue are listed too, though
    // no player can make those swaps. The purple at the right end is the one move.
    BoardWorld w(LevelWithLayers({"RRMRYOP", "GBGRBPO", "YGBYOPG"}, {".......", ".......", ".i....."}));
    GameBoard& b = w.board();
    // Each listed swap as its two cells and whether a player can make it.
    std::vector<std::tuple<int, int, int, int, bool>> listed;
    for (const TileSwap& swap : b.possibleSwaps()) {
        const TileDef a = b.grid().GetTileDef(b.grid().GetTileIdx(swap.tileA));
        const TileDef other = b.grid().GetTileDef(b.grid().GetTileIdx(swap.tileB));
        listed.emplace_back(a.x, a.y, other.x, other.y, b.IsPlayableSwap(swap));
    }
    EXPECT_EQ(listed, (std::vector<std::tuple<int, int, int, int, bool>>{
                          {2, 0, 3, 0, false}, {5, 0, 6, 0, true}, {1, 1, 1, 2, false}}));
    b.StartGame();
    w.world.Step(5.1f);
    ASSERT_FALSE(b.suggestedMatch().empty());
    EXPECT_EQ(b.suggestedMatch()[0], b.GetTile(6, 0));
}

TEST(Settle, WithoutASwapAColourBombBesideACandyIsTheHint) {
    BoardWorld w(LevelFromRows({"RGBY", "BYRG", "RGBY"}));
    GameBoard& b = w.board();
    Tile* bomb = w.Place(2, 1, PlacedKind::ColorBomb);
    BoardTestAccess::ApplyGravity(b);
    w.world.Step(6);
    EXPECT_EQ(b.suggestedMatch(), (std::vector<Tile*>{bomb, b.GetTile(1, 1)}));
    EXPECT_TRUE(w.scene.popups.empty());
}

TEST(Settle, ChocolateEatsOneNeighbourPerStableBoardUnlessOneWasDestroyed) {
    for (bool destroyed : {false, true}) {
        // A second chocolate, destroyed before the settle, or none.
        BoardWorld w(LevelFromRows({"CRGB", "GBYR", destroyed ? "RGBC" : "RGBY"}));
        GameBoard& b = w.board();
        if (destroyed) {
            BoardTestAccess::explosions(b).DestroyElements(3, 2);
        }
        BoardTestAccess::ApplyGravity(b);
        w.world.Step(1);
        int chocolates = 0;
        for (const Tile* tile : b.grid().tiles()) {
            chocolates += dynamic_cast<const Chocolate*>(tile) != nullptr ? 1 : 0;
        }
        EXPECT_EQ(chocolates, destroyed ? 1 : 2) << destroyed;
        EXPECT_EQ(w.SoundCount("ChocolateExpand"), destroyed ? 0 : 1) << destroyed;
        EXPECT_FALSE(BoardTestAccess::explosions(b).explodedChocolate());
    }
}

// The chocolate looks left, right, below and above, and eats the first candy it finds.
TEST(Settle, ChocolateEatsItsFirstCandyNeighbourLeftRightBelowThenAbove) {
    struct Case {
        std::vector<std::string> rows;
        std::pair<int, int> eaten;
    };
    const Case cases[] = {
        {{"RGB", "YCR", "GBY"}, {0, 1}},
        {{"RGB", "MCR", "GBY"}, {2, 1}},
        {{"RGB", "MCM", "GBY"}, {1, 2}},
        {{"RGB", "MCM", "GMY"}, {1, 0}},
    };
    for (const Case& c : cases) {
        BoardWorld w(LevelFromRows(c.rows));
        GameBoard& b = w.board();
        BoardTestAccess::ApplyGravity(b);
        w.world.Step(1);
        EXPECT_NE(dynamic_cast<const Chocolate*>(b.GetTile(c.eaten.first, c.eaten.second)), nullptr)
            << c.rows[0] << "/" << c.rows[1] << "/" << c.rows[2];
    }
}

TEST(Settle, TapSpecialsGlowWhereATapWouldCombine) {
    BoardWorld w(LevelFromRows({"RGBYR", "GBYRG"}), /*tapBoosters=*/true);
    GameBoard& b = w.board();
    // A line bomb beside a dynamite, and a dynamite beside only a drone, which never combines.
    w.PlaceSpecials({"-@...", "...^@"});
    Tile* lineBomb = b.GetTile(0, 0);
    Tile* dynamite = b.GetTile(1, 0);
    Tile* alone = b.GetTile(4, 1);
    // Every settle ends by showing the glow.
    BoardTestAccess::ApplyGravity(b);
    w.world.Step(1);
    auto glowing = [](Tile* tile) { return tile->transform().Find("Glow")->activeSelf(); };
    EXPECT_TRUE(glowing(lineBomb));
    EXPECT_TRUE(glowing(dynamite));
    EXPECT_FALSE(glowing(alone));
}

}  // namespace

namespace {

TEST(Settle, InputStaysLockedUntilTheLastOfOverlappingSettlesEnds) {
    // Two settles at once, as a combo and a tap can start them: the quick one finds nothing to
    // do while the other still waits out its delay, so the board is not stable yet.
    BoardWorld w(LevelFromRows({"RGB", "G.R", "BRG"}));
    GameBoard& b = w.board();
    BoardTestAccess::ApplyGravityAfter(b, 1.5f);
    BoardTestAccess::ApplyGravity(b);
    w.world.Step(1.0f);
    EXPECT_TRUE(b.inputLocked());
    EXPECT_EQ(w.scene.endChecks, 0);
    w.world.Step(1.5f);
    EXPECT_FALSE(b.inputLocked());
    EXPECT_EQ(w.scene.endChecks, 1);
    EXPECT_NE(b.GetTile(1, 1), nullptr);
}

TEST(Settle, ALineSweepLeavesACollectableForTheBottom) {
    BoardWorld w(LevelFromRows({"GBGB", "RcRB", "BGBG"}, R"("collectableChance": 0)"));
    GameBoard& b = w.board();
    w.Place(0, 1, PlacedKind::HorizontalStriped);
    w.Explode(0, 1);
    EXPECT_NE(dynamic_cast<const Collectable*>(b.GetTile(1, 1)), nullptr);
    EXPECT_EQ(b.GetTile(2, 1), nullptr);
    EXPECT_EQ(b.GetTile(3, 1), nullptr);
}

}  // namespace
