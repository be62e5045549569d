/*
 * Pins down which tiles count as a match, in what order matches and their cells are listed, and
 * which swaps the board offers as moves. A test builds a board from strings, one for each row from
 * the top, runs a MatchFinder on its grid and mostly compares cells as text. In that text x is the
 * column and y the row counted downwards. Whether squares count is handed to the finder when it is
 * made, so a change of that rule on the board needs a new finder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardText.h"
#include "board/GameBoard.h"
#include "board/Tile.h"
#include "fixtures/BoardFixture.h"

namespace {

using namespace Gemwick::Testing;

// The matching of the board's grid, squares as the board counts them.
MatchFinder Finder(const GameBoard& board) { return MatchFinder(board.grid(), board.SquareMatchesAllowed()); }

// The cells of a match as "x,y" pairs, in the match's order.
std::vector<std::string> Cells(const GameBoard& board, const Match& match) {
    std::vector<std::string> cells;
    for (const Tile* tile : match.tiles) {
        // A tile is looked up in the grid by its pointer to get an index, which then gives the
        // column and row.
        const TileDef def = board.grid().GetTileDef(board.grid().GetTileIdx(tile));
        cells.push_back(std::to_string(def.x) + "," + std::to_string(def.y));
    }
    return cells;
}

TEST(MatchDetection, RowOfFiveIsOneHorizontalMatch) {
    BoardWorld w(LevelFromRows({"RRRRR", "GBGBG", "BGBGB"}));
    MatchFinder finderw = Finder(w.board());
    const MatchList& matches = finderw.DetectAllMatches();
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].type, MatchType::Horizontal);
    EXPECT_EQ(Cells(w.board(), matches[0]), (std::vector<std::string>{"0,0", "1,0", "2,0", "3,0", "4,0"}));
}

TEST(MatchDetection, PlusShapeIsARowAndTheColumnThroughItIsDropped) {
    BoardWorld w(LevelFromRows({"BRY", "RRR", "YRB"}));
    MatchFinder finderw = Finder(w.board());
    const MatchList& matches = finderw.DetectAllMatches();
    // The middle column is three reds as well, but it shares (1, 1) with the row. The row claims
    // that cell, so one match of three comes out, not two and not a joined shape of five.
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].type, MatchType::Horizontal);
    EXPECT_EQ(Cells(w.board(), matches[0]), (std::vector<std::string>{"0,1", "1,1", "2,1"}));
}

TEST(MatchDetection, TWithALongStemHoldsTheExtensionToo) {
    BoardWorld w(LevelFromRows({"RGBYB", "RRRRG", "RBGYG"}));
    MatchFinder finderw = Finder(w.board());
    const MatchList& matches = finderw.DetectAllMatches();
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].type, MatchType::TShaped);
    // The order is part of the result: first the three cells of the row from the crossing at (0,
    // 1), then the two above and below it, and last (3, 1), the fourth red that lengthens the
    // stem.
    EXPECT_EQ(Cells(w.board(), matches[0]), (std::vector<std::string>{"0,1", "1,1", "2,1", "0,0", "0,2", "3,1"}));
}

TEST(MatchDetection, LCornerExtendsBothArms) {
    BoardWorld w(LevelFromRows({"RRRR", "RGBY", "RBYG", "RYGB"}));
    MatchFinder finderw = Finder(w.board());
    const MatchList& matches = finderw.DetectAllMatches();
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].type, MatchType::LShaped);
    // Four reds to the right and four down share the corner (0, 0), so 4 + 4 - 1 = 7 cells.
    EXPECT_EQ(matches[0].tiles.size(), 7u);
}

TEST(MatchDetection, WhatStandsInARunDecidesWhetherItMatches) {
    struct Case {
        const char* middle;
        const char* row;
        const char* specials;
        bool matches;
    };
    const Case cases[] = {{"striped", "RRR", ".-.", true},
                          {"wrapped", "RRR", ".@.", true},
                          {"colour bomb", "RRR", ".o.", false},
                          {"empty", "R.R", "...", false}};
    for (const Case& c : cases) {
        BoardWorld w(LevelWithSpecials({c.row, "GBG"}, {c.specials, "..."}));
        MatchFinder finder = Finder(w.board());
        EXPECT_EQ(finder.DetectAllMatches().size(), c.matches ? 1u : 0u) << c.middle;
        // The test from a single cell must agree with the scan of the whole board, or a swap could
        // be judged differently from the matches it leads to.
        EXPECT_EQ(finder.HasHorizontalMatch(0, 0), c.matches) << c.middle;
    }
}

TEST(MatchDetection, TwoByThreeBlockIsOneSquareOnlyInTheTapVariant) {
    const std::string level = LevelFromRows({"RRRG", "RRRB", "GBYG"});
    BoardWorld on(level, /*tapBoosters=*/true);
    MatchFinder finderon = Finder(on.board());
    const MatchList& matches = finderon.DetectAllMatches();
    // Two squares would fit, from column 0 and from column 1, but they share the cells of column
    // 1. The left one is taken, and the reds left in column 2 are too few for a match.
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].type, MatchType::Square);
    EXPECT_EQ(Cells(on.board(), matches[0]), (std::vector<std::string>{"0,0", "1,0", "0,1", "1,1"}));

    // Without the flag the same block is two rows of three.
    BoardWorld off(level, /*tapBoosters=*/false);
    MatchFinder finderoff = Finder(off.board());
    const MatchList& rows = finderoff.DetectAllMatches();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].type, MatchType::Horizontal);
    EXPECT_EQ(rows[1].type, MatchType::Horizontal);
}

// Squares and columns are taken column by column, left to right, whichever starts higher.
TEST(MatchDetection, SquaresAndColumnsAreTakenColumnByColumn) {
    // The yellow square starts at column 0 in row 2, the red one at column 1 in row 0. A scan row
    // by row would list the red one first.
    BoardWorld squares(LevelFromRows({"GRRB", "BRRG", "YYGB", "YYBG"}), /*tapBoosters=*/true);
    MatchFinder squareFinder = Finder(squares.board());
    const MatchList& blocks = squareFinder.DetectAllMatches();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(Cells(squares.board(), blocks[0]), (std::vector<std::string>{"0,2", "1,2", "0,3", "1,3"}));
    EXPECT_EQ(Cells(squares.board(), blocks[1]), (std::vector<std::string>{"1,0", "2,0", "1,1", "2,1"}));

    // The same for runs: the reds of column 0 start at row 1, the greens of column 1 at row 0, and
    // the reds still come first.
    BoardWorld columns(LevelFromRows({"BGY", "RGB", "RGY", "RBG"}));
    MatchFinder columnFinder = Finder(columns.board());
    const MatchList& runs = columnFinder.DetectAllMatches();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(Cells(columns.board(), runs[0]), (std::vector<std::string>{"0,1", "0,2", "0,3"}));
    EXPECT_EQ(Cells(columns.board(), runs[1]), (std::vector<std::string>{"1,0", "1,1", "1,2"}));
}

// The board's list of moves is kept up by retesting the swaps near what changed; after every
// move, cascade and refill, and a special placed by hand, it is the list a whole scan finds.
TEST(MatchDetection, PossibleSwapsFollowEveryChangeOfTheBoard) {
    for (const bool tap : {false, true}) {
        BoardWorld w(LevelFromRows(std::vector<std::string>(8, std::string(8, '*')),
                                   R"("availableColors": ["Blue", "Green", "Orange", "Purple", "Red"])"),
                     tap);
        GameBoard& b = w.board();
        // Turns swaps into text by cell, so that lists from two finders can be compared. The order
        // of the swaps counts too, as does which tile is A and which is B.
        auto pairs = [&](const std::vector<TileSwap>& swaps) {
            std::vector<std::string> out;
            for (const TileSwap& swap : swaps) {
                const TileDef a = b.grid().GetTileDef(b.grid().GetTileIdx(swap.tileA));
                const TileDef c = b.grid().GetTileDef(b.grid().GetTileIdx(swap.tileB));
                out.push_back(std::to_string(a.x) + "," + std::to_string(a.y) + "-" + std::to_string(c.x) + "," +
                              std::to_string(c.y));
            }
            return out;
        };
        for (int move = 0; move < 25; ++move) {
            MatchFinder whole = Finder(b);
            // Marks the fresh finder's list as out of date, so that PossibleSwaps works it out
            // from the grid as it stands, independently of the list the board has kept up.
            whole.MarkSwapsStale();
            ASSERT_EQ(pairs(b.possibleSwaps()), pairs(whole.PossibleSwaps())) << "tap " << tap << ", move " << move;
            // This round places a bomb instead of moving. The comparison at the top of round 13
            // then sees the list right after the placement, before a move could hide a missed
            // update.
            if (move == 12) {
                w.Place(3, 3, PlacedKind::ColorBomb);
                continue;
            }
            bool moved = false;
            for (const TileSwap& swap : b.possibleSwaps()) {
                const TileDef from = b.grid().GetTileDef(b.grid().GetTileIdx(swap.tileA));
                const TileDef to = b.grid().GetTileDef(b.grid().GetTileIdx(swap.tileB));
                // IsPlayableSwap is asked first because Swap also returns true for a swap that
                // matches nothing and goes back. The break leaves the list at once, since a swap
                // that lands may change it.
                if (b.IsPlayableSwap(swap) && b.Swap(from, to)) {
                    moved = true;
                    break;
                }
            }
            ASSERT_TRUE(moved) << "tap " << tap << ", move " << move;
            // Lets cascades and refills finish before the next comparison. The cap of 200 steps,
            // 20 seconds of game time, keeps a board that never settles from hanging the test.
            for (int step = 0; step < 200 && (b.inputLocked() || b.currentlySwapping()); ++step) {
                w.world.Step(0.1f);
            }
        }
    }
}

TEST(MatchDetection, ASquareCountsOnlyWithTheFlagAndDronesAllowed) {
    const std::string level = LevelFromRows({"RRG", "RRB", "GBY"});
    BoardWorld off(level, false);
    EXPECT_FALSE(off.board().SquareMatchesAllowed());
    EXPECT_TRUE(Finder(off.board()).DetectAllMatches().empty());
    EXPECT_FALSE(Finder(off.board()).HasMatch(1, 1));

    BoardWorld on(level, true);
    MatchFinder finder = Finder(on.board());
    EXPECT_EQ(finder.DetectAllMatches().size(), 1u);
    // Any of the four cells finds the square, whichever corner it is.
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        EXPECT_TRUE(finder.HasMatch(x, y)) << x << "," << y;
    }
    EXPECT_FALSE(finder.HasMatch(2, 2));

    // Without drones the board plays the block as no match at all.
    on.board().AllowDroneBooster(false);
    // The flag given at construction is still on, but both conditions must hold. The checks below
    // make new finders, because the one above was built while squares were allowed.
    EXPECT_FALSE(on.board().SquareMatchesAllowed());
    EXPECT_TRUE(Finder(on.board()).DetectAllMatches().empty());
    EXPECT_FALSE(Finder(on.board()).HasMatch(0, 0));
}

TEST(MatchDetection, PossibleSwapsAreTheMovesThatMakeAMatch) {
    // No exchange of two neighbours here lines up three of a colour, so the list is empty without
    // being an error.
    BoardWorld none(LevelFromRows({"RGBY", "BYRG", "RGBY"}));
    EXPECT_TRUE(none.board().possibleSwaps().empty());

    BoardWorld one(LevelFromRows({"RBYG", "GYRB", "RBYG"}));
    GameBoard& b = one.board();
    MatchFinder finder = Finder(b);
    finder.MarkSwapsStale();
    const auto& swaps = finder.PossibleSwaps();
    ASSERT_EQ(swaps.size(), 1u);
    // Exchanging the yellow at (1, 1) with the red at (2, 1) completes column 2 as three yellows.
    // The pair is listed once, with the left tile as A, and not again from the other side.
    EXPECT_EQ(swaps[0].tileA, b.GetTile(1, 1));
    EXPECT_EQ(swaps[0].tileB, b.GetTile(2, 1));
    // The test exchange leaves the grid as it was.
    EXPECT_EQ(one.Rows(), (std::vector<std::string>{"RBYG", "GYRB", "RBYG"}));
    // The board built its list of moves at load.
    EXPECT_EQ(b.possibleSwaps().size(), 1u);
}

TEST(MatchDetection, KindsOfTilesByRole) {
    BoardWorld w(LevelFromRows({"RMc"}));
    GameBoard& b = w.board();
    EXPECT_TRUE(IsNormalCandy(b.GetTile(0, 0)));
    EXPECT_FALSE(IsNormalCandy(b.GetTile(1, 0)));
    EXPECT_FALSE(IsSpecialCandy(b.GetTile(2, 0)));
    // A null tile, as an empty cell gives, is accepted and is no candy.
    EXPECT_FALSE(IsNormalCandy(nullptr));
    Tile* striped = w.Place(0, 0, PlacedKind::HorizontalStriped);
    EXPECT_FALSE(IsNormalCandy(striped));
    EXPECT_TRUE(IsSpecialCandy(striped));
    EXPECT_TRUE(IsSpecialExplosion(striped));
    EXPECT_TRUE(IsComboAvailable(striped));
    // Special candies differ in two separate ways. The colour bomb can be combined but is no
    // special explosion, the drone is the reverse, and the striped candy is both, so neither test
    // can stand in for the other.
    Tile* bomb = w.Place(0, 0, PlacedKind::ColorBomb);
    EXPECT_TRUE(IsSpecialCandy(bomb));
    EXPECT_FALSE(IsSpecialExplosion(bomb));
    EXPECT_TRUE(IsComboAvailable(bomb));
    Tile* drone = w.Place(0, 0, PlacedKind::Drone);
    EXPECT_TRUE(IsSpecialCandy(drone));
    EXPECT_TRUE(IsSpecialExplosion(drone));
    EXPECT_FALSE(IsComboAvailable(drone));
}

}  // namespace
