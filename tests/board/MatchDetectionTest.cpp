#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardText.h"
#include "board/GameBoard.h"
#include "board/Tile.h"
#include "fixtures/BoardFixture.h"

namespace {

using namespace Gemwick::Testing;

// The cells of a match as "x,y" pairs, in the match's order.
std::vector<std::string> Cells(const GameBoard& board, const Match& match) {
    std::vector<std::string> cells;
    for (const Tile* tile : match.tiles) {
        const TileDef def = board.GetTileDef(board.GetTileIdx(tile));
        cells.push_back(std::to_string(def.x) + "," + std::to_string(def.y));
    }
    return cells;
}

TEST(MatchDetection, RowOfFiveIsOneHorizontalMatch) {
    BoardWorld w(LevelFromRows({"RRRRR", "GBGBG", "BGBGB"}));
    const MatchList& matches = w.board().DetectAllMatches();
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].type, MatchType::Horizontal);
    EXPECT_EQ(Cells(w.board(), matches[0]), (std::vector<std::string>{"0,0", "1,0", "2,0", "3,0", "4,0"}));
}

TEST(MatchDetection, PlusShapeIsARowAndTheColumnThroughItIsDropped) {
    BoardWorld w(LevelFromRows({"BRY", "RRR", "YRB"}));
    const MatchList& matches = w.board().DetectAllMatches();
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].type, MatchType::Horizontal);
    EXPECT_EQ(Cells(w.board(), matches[0]), (std::vector<std::string>{"0,1", "1,1", "2,1"}));
}

TEST(MatchDetection, TWithALongStemHoldsTheExtensionToo) {
    BoardWorld w(LevelFromRows({"RGBYB", "RRRRG", "RBGYG"}));
    const MatchList& matches = w.board().DetectAllMatches();
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].type, MatchType::TShaped);
    EXPECT_EQ(Cells(w.board(), matches[0]), (std::vector<std::string>{"0,1", "1,1", "2,1", "0,0", "0,2", "3,1"}));
}

TEST(MatchDetection, LCornerExtendsBothArms) {
    BoardWorld w(LevelFromRows({"RRRR", "RGBY", "RBYG", "RYGB"}));
    const MatchList& matches = w.board().DetectAllMatches();
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].type, MatchType::LShaped);
    EXPECT_EQ(matches[0].tiles.size(), 7u);
}

TEST(MatchDetection, WhatStandsInARunDecidesWhetherItMatches) {
    struct Case {
        const char* middle;
        bool matches;
    };
    const Case cases[] = {{"striped", true}, {"wrapped", true}, {"colour bomb", false}, {"empty", false}};
    for (const Case& c : cases) {
        BoardWorld w(LevelFromRows({"RRR", "GBG"}));
        GameBoard& b = w.board();
        const std::string middle = c.middle;
        if (middle == "striped") b.CreateHorizontalStripedTile(1, 0, CandyColor::Red);
        if (middle == "wrapped") b.CreateWrappedTile(1, 0, CandyColor::Red);
        if (middle == "colour bomb") b.CreateColorBomb(1, 0, CandyColor::Red);
        if (middle == "empty") b.SetTile(nullptr, 1, 0);
        EXPECT_EQ(b.DetectAllMatches().size(), c.matches ? 1u : 0u) << c.middle;
        EXPECT_EQ(b.HasHorizontalMatch(0, 0), c.matches) << c.middle;
    }
}

TEST(MatchDetection, TwoByThreeBlockIsOneSquareOnlyInTheTapVariant) {
    const std::string level = LevelFromRows({"RRRG", "RRRB", "GBYG"});
    BoardWorld on(level, /*tapBoosters=*/true);
    const MatchList& matches = on.board().DetectAllMatches();
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].type, MatchType::Square);
    EXPECT_EQ(Cells(on.board(), matches[0]), (std::vector<std::string>{"0,0", "1,0", "0,1", "1,1"}));

    // Without the flag the same block is two rows of three.
    BoardWorld off(level, /*tapBoosters=*/false);
    const MatchList& rows = off.board().DetectAllMatches();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].type, MatchType::Horizontal);
    EXPECT_EQ(rows[1].type, MatchType::Horizontal);
}

TEST(MatchDetection, ASquareCountsOnlyWithTheFlagAndDronesAllowed) {
    const std::string level = LevelFromRows({"RRG", "RRB", "GBY"});
    BoardWorld off(level, false);
    EXPECT_TRUE(off.board().DetectAllMatches().empty());
    EXPECT_FALSE(off.board().HasMatch(1, 1));

    BoardWorld on(level, true);
    EXPECT_EQ(on.board().DetectAllMatches().size(), 1u);
    // Any of the four cells finds the square, whichever corner it is.
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        EXPECT_TRUE(on.board().HasMatch(x, y)) << x << "," << y;
    }
    EXPECT_FALSE(on.board().HasMatch(2, 2));

    on.board().allowDroneBooster = false;
    EXPECT_TRUE(on.board().DetectAllMatches().empty());
    EXPECT_FALSE(on.board().HasMatch(0, 0));
}

TEST(MatchDetection, PossibleSwapsAreTheMovesThatMakeAMatch) {
    BoardWorld none(LevelFromRows({"RGBY", "BYRG", "RGBY"}));
    EXPECT_TRUE(none.board().DetectPossibleSwaps().empty());

    BoardWorld one(LevelFromRows({"RBYG", "GYRB", "RBYG"}));
    GameBoard& b = one.board();
    const auto& swaps = b.DetectPossibleSwaps();
    ASSERT_EQ(swaps.size(), 1u);
    EXPECT_EQ(swaps[0].tileA, b.GetTile(1, 1));
    EXPECT_EQ(swaps[0].tileB, b.GetTile(2, 1));
    // The test exchange leaves the grid as it was.
    EXPECT_EQ(one.Rows(), (std::vector<std::string>{"RBYG", "GYRB", "RBYG"}));
    // The board built its list of moves at load.
    EXPECT_EQ(b.possibleSwaps.size(), 1u);
}

TEST(MatchDetection, KindsOfTilesByRole) {
    BoardWorld w(LevelFromRows({"RMc"}));
    GameBoard& b = w.board();
    EXPECT_TRUE(GameBoard::IsNormalCandy(b.GetTile(0, 0)));
    EXPECT_FALSE(GameBoard::IsNormalCandy(b.GetTile(1, 0)));
    EXPECT_FALSE(GameBoard::IsSpecialCandy(b.GetTile(2, 0)));
    EXPECT_FALSE(GameBoard::IsNormalCandy(nullptr));
    Tile* striped = b.CreateHorizontalStripedTile(0, 0, CandyColor::Red);
    EXPECT_FALSE(GameBoard::IsNormalCandy(striped));
    EXPECT_TRUE(GameBoard::IsSpecialCandy(striped));
    EXPECT_TRUE(GameBoard::IsSpecialExplosion(striped));
    EXPECT_TRUE(GameBoard::IsComboAvailable(striped));
    Tile* bomb = b.CreateColorBomb(0, 0, CandyColor::Red);
    EXPECT_TRUE(GameBoard::IsSpecialCandy(bomb));
    EXPECT_FALSE(GameBoard::IsSpecialExplosion(bomb));
    EXPECT_TRUE(GameBoard::IsComboAvailable(bomb));
    Tile* drone = b.CreateDroneTile(0, 0, CandyColor::Red);
    EXPECT_TRUE(GameBoard::IsSpecialCandy(drone));
    EXPECT_TRUE(GameBoard::IsSpecialExplosion(drone));
    EXPECT_FALSE(GameBoard::IsComboAvailable(drone));
}

}  // namespace
