/*
 * Checks how one explosion sets off the specials it reaches, and how a drone picks its target and
 * flies to it. The chain tests build a board, put specials into it, fire once and compare what is
 * left without stepping time, so nothing has fallen or been refilled. The drone tests use levels
 * with goals, because the goals decide which cells are worth a visit. One taps a drone and steps
 * through its flight; the other asks DroneHelper for a target directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board/GameBoard.h"
#include "board/Tile.h"
#include "fixtures/BoardFixture.h"

namespace {

using namespace Gemwick::Testing;

// A column of three reds at x = 1; nothing else lines up.
const std::vector<std::string> kRedColumn = {"GBYGB", "YRBYG", "BRYBO", "GRBYG", "OYGOY"};

struct ChainCase {
    const char* name;
    bool tapBoosters;
    // The board, and the specials put into it (the letter under each names its colour).
    std::vector<std::string> board;
    // A dot leaves the plain candy. The same mark depends on the variant: a dash is a striped
    // candy in one and a line bomb with tapBoosters.
    std::vector<std::string> specials;
    // Sets off the explosion.
    std::function<void(BoardWorld&)> fire;
    std::vector<std::string> after;
};

TEST(ChainsAndDrones, ExplosionsChainThroughTheSpecialsTheyReach) {
    // The only match in kRedColumn is the three reds at (1, 1) to (1, 3). A failed ASSERT in this
    // lambda leaves just the lambda, so the loop still compares the rows and goes on to the next
    // case.
    auto matches = [](BoardWorld& w) { ASSERT_TRUE(BoardTestAccess::HandleMatches(w.board(), false)); };
    auto fireLineBomb = [](BoardWorld& w) { w.Explode(0, 2); };
    // In the first case the match takes (1, 1) to (1, 3), the striped candy at (1, 2) clears row
    // 2, and that row reaches the one at (3, 2), which clears column 3. In the last case the line
    // bomb at (0, 2) reaches the green colour bomb at (3, 2), which also takes the six greens
    // outside the row.
    const ChainCase cases[] = {
        {"a striped candy in a vertical match fires its row, a second striped candy its column", false, kRedColumn,
         {".....", ".....", ".-.|."}, matches, {"GBY.B", "Y.B.G", ".....", "G.B.G", "OYG.Y"}},
        {"a colour bomb in the row only disappears", false, kRedColumn, {".....", ".....", ".-..o"}, matches,
         {"GBYGB", "Y.BYG", ".....", "G.BYG", "OYGOY"}},
        {"a dynamite in a line bomb's row explodes its square", true, kRedColumn, {".....", ".....", "-..@."},
         fireLineBomb, {"GBYGB", "YR...", ".....", "GR...", "OYGOY"}},
        {"a tap colour bomb in a line bomb's row takes every candy of its colour", true,
         {"GBYGB", "YRBYG", "BRYGO", "GRBYG", "OYGOY"}, {".....", ".....", "-..o."}, fireLineBomb,
         {".BY.B", "YRBY.", ".....", ".RBY.", "OY.OY"}},
    };
    for (const ChainCase& c : cases) {
        BoardWorld w(LevelFromRows(c.board), c.tapBoosters);
        w.PlaceSpecials(c.specials);
        c.fire(w);
        EXPECT_EQ(w.Rows(), c.after) << c.name;
    }
}

// The tiles of one match are each a match's own tile: a striped candy of the match that sweeps
// the others leaves them to go off on their own turn, so each breaks the blockers beside it.
TEST(ChainsAndDrones, AMatchsOwnTilesBreakTheirBlockersThoughAStripedCandyOfTheMatchSweepsThem) {
    // The marshmallow at (2, 3) touches just one of the matched reds, the one at (1, 3). The
    // striped candy at (1, 1) sweeps that red in column 1, so the marshmallow breaks only if the
    // red still goes off as part of the match.
    BoardWorld w(LevelFromRows({"GBYGB", "YRBYG", "BRYBO", "GRMYG", "OYGOY"}));
    GameBoard& b = w.board();
    w.Place(1, 1, PlacedKind::VerticalStriped, CandyColor::Red);
    ASSERT_TRUE(BoardTestAccess::HandleMatches(b, false));
    EXPECT_EQ(b.gameState().collectedSpecialBlocks[SpecialBlockType::Marshmallow], 1);
    EXPECT_EQ(b.GetTile(2, 3), nullptr);
}

// Without an open goal for honey the drone would have no reason to choose that cell; this text is
// spliced into the level.
std::string HoneyGoal() {
    return R"("goals": [{"$type": "Gemwick.Game.Common.CollectElementGoal", "elementType": "Honey", "amount": 1}])";
}

TEST(ChainsAndDrones, ATappedDroneFliesToTheHoneyAndTakesOnlyTheHoney) {
    BoardWorld w(LevelWithLayers({"GBYG", "YRBY", "BYRB"}, {"....", "....", "...h"}, HoneyGoal()), true);
    GameBoard& b = w.board();
    Tile* drone = w.Place(0, 0, PlacedKind::Drone);
    // Kept to show later that the candy lying on the honey is the same object after the drone has
    // struck.
    Tile* target = b.GetTile(3, 2);
    w.PressCell(0, 0);
    w.ReleaseCell(0, 0);
    EXPECT_TRUE(b.inputLocked());
    // The drone arrives between 1.9 and 2.1 seconds after the tap, so the honey must still be
    // there after this step and gone after the next.
    w.world.Step(1.9f);
    // Index 11 is cell (3, 2) on a board four wide: 2 * 4 + 3.
    EXPECT_EQ(b.grid().GetElementType(11), ElementType::Honey);
    w.world.Step(0.2f);
    EXPECT_EQ(b.grid().GetElementType(11), ElementType::None);
    EXPECT_EQ(b.gameState().collectedElements[ElementType::Honey], 1);
    EXPECT_EQ(b.GetTile(3, 2), target);
    // A negative index means the tile is no longer on the grid; the drone is used up by its
    // flight.
    EXPECT_LT(b.grid().GetTileIdx(drone), 0);
    EXPECT_EQ(b.gameState().stepsTaken, 1);
    ASSERT_TRUE(w.world.RunUntil([&] { return !b.inputLocked(); }, 30));
}

struct TargetCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::string> layers;
    std::string goals;
    // The order is part of the check, since the lists are compared element by element.
    std::vector<TileDef> candidates;  // in the order they are found
};

TEST(ChainsAndDrones, TheDroneAimsAtWhatTheOpenGoalsNeed) {
    // The red case fixes the order of the search: going down each column gives (0, 0), (1, 1), (2,
    // 0), while going along the rows would give (2, 0) before (1, 1). In the cherry case the
    // column below it holds a block and then a green, so only (0, 2) is left.
    const TargetCase cases[] = {
        {"red candies, column by column", {"RGR", "GRG"}, {},
         R"("goals": [{"$type": "Gemwick.Game.Common.CollectCandyGoal", "candyType": "Red", "amount": 5}])",
         {{0, 0}, {1, 1}, {2, 0}}},
        {"single syrup also takes double syrup cells", {"GBY", "YRB"}, {"S..", "..s"},
         R"("goals": [{"$type": "Gemwick.Game.Common.CollectElementGoal", "elementType": "Syrup1", "amount": 5}])",
         {{0, 0}, {2, 1}}},
        {"the way down of a cherry, past the unbreakable block", {"cGB", "UBY", "GYB"}, {},
         R"("goals": [{"$type": "Gemwick.Game.Common.CollectCollectableGoal", "collectableType": "Cherry", "amount": 1}])",
         {{0, 2}}},
        {"chocolate", {"CGB", "YBC"}, {}, R"("goals": [{"$type": "Gemwick.Game.Common.DestroyAllChocolateGoal"}])",
         {{0, 0}, {2, 1}}},
        {"a score goal leaves every candy", {"GB", "UY"}, {}, "", {{0, 0}, {1, 0}, {1, 1}}},
    };
    for (const TargetCase& c : cases) {
        BoardWorld w(LevelWithLayers(c.rows, c.layers, c.goals), true);
        GameBoard& b = w.board();
        DroneHelper helper;
        // This call also fills the candidates read below, so it has to come first. It is given the
        // random generator, so the test accepts any of the candidates as the goal instead of one
        // fixed tile.
        Tile* goal = helper.GetGoalTile(b.grid(), *b.level(), b.gameState(), w.engineWorld().random());
        std::vector<TileDef> found;
        for (const Tile* tile : helper.candidates()) {
            // Turns each tile pointer back into its cell, so that the result can be compared with
            // the coordinates in the case.
            found.push_back(b.grid().GetTileDef(b.grid().GetTileIdx(tile)));
        }
        EXPECT_EQ(found, c.candidates) << c.name;
        EXPECT_NE(std::find(helper.candidates().begin(), helper.candidates().end(), goal), helper.candidates().end())
            << c.name;
    }
}

}  // namespace
