#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/gemwick-sim/playtest/BoardInvariants.h"
#include "apps/gemwick-sim/playtest/LevelRunner.h"
#include "apps/gemwick-sim/playtest/Strategy.h"
#include "board/Tile.h"
#include "core/ObjectPool.h"
#include "engine/Random.h"
#include "tests/support/BoardFixture.h"

namespace Gemwick::Playtest {
namespace {

using Testing::BoardWorld;
using Testing::LevelFromRows;

// No match anywhere; swapping the green of (2, 0) with a red next to it makes a red run.
const std::vector<std::string> kOneMove = {"RRGR", "GBRB", "BGBG", "GBGB"};

TEST(PlaytestInvariants, ASettledBoardPasses) {
    BoardWorld w(LevelFromRows(kOneMove, R"("collectableChance": 0)"));
    EXPECT_EQ(CheckBoardInvariants(w.board()), "");
}

TEST(PlaytestInvariants, EachFaultIsNamed) {
    struct Case {
        const char* name;
        void (*corrupt)(GameBoard&);
        const char* fault;
    };
    const Case cases[] = {
        {"a tile that forgot its cell", [](GameBoard& b) { b.GetTile(1, 1)->x = 2; },
         "the tile in cell (1, 1) thinks it is at (2, 1)"},
        {"a cell emptied without returning its tile",
         [](GameBoard& b) { b.SetTile(nullptr, 2, 3); }, "cell (2, 3) is empty"},
        {"a match left on the board",
         [](GameBoard& b) {
             // Put the red of (3, 0) back in (2, 0): "RRR" on the top row.
             Game::Common::Tile* red = b.GetTile(3, 0);
             Game::Common::Tile* green = b.GetTile(2, 0);
             b.SetTile(red, 2, 0), red->x = 2;
             b.SetTile(green, 3, 0), green->x = 3;
         },
         "a match is left at (0, 0)"},
        {"a tile returned but still on its cell", [](GameBoard& b) { b.ReturnToPool(*b.GetTile(3, 3)); },
         "the tile in cell (3, 3) is inactive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardWorld w(LevelFromRows(kOneMove, R"("collectableChance": 0)"));
        c.corrupt(w.board());
        EXPECT_EQ(CheckBoardInvariants(w.board()), c.fault);
    }
}

TEST(PlaytestInvariants, CellsUnderABlockerMayStayEmptyAndHolesMustStayEmpty) {
    BoardWorld w(LevelFromRows({"RGB", "GMR", "B.G", "R#B"}, R"("collectableChance": 0)"));
    EXPECT_EQ(CheckBoardInvariants(w.board()), "");
}

TEST(PlaytestStrategy, GreedyTakesTheBiggestMatchAndLeavesTheGridAsItWas) {
    // The yellow of (1, 0) down makes four reds on the top row; (0, 0) and (1, 0) swapped
    // make three.
    BoardWorld w(LevelFromRows({"RYRRP", "GRGBO", "BOBOG", "RYOGB"}, R"("collectableChance": 0)"));
    std::vector<Move> moves;
    LegalMoves(w.board(), moves);
    ASSERT_GE(moves.size(), 2u);

    GreedyStrategy greedy;
    engine::Random random(3);
    const auto best = greedy.Choose(w.board(), random);
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(best->from, (TileDef{1, 0}));
    EXPECT_EQ(best->to, (TileDef{1, 1}));
    std::vector<TileDef> cleared;
    ClearedCells(w.board(), *best, cleared);
    EXPECT_EQ(cleared.size(), 4u);
    EXPECT_EQ(CheckBoardInvariants(w.board()), "");
}

TEST(PlaytestStrategy, NoMoveTouchesABlocker) {
    // The only red run on offer needs the marshmallow swapped away, which the board refuses.
    BoardWorld w(LevelFromRows({"RMRR", "GBGB", "BGBG"}, R"("collectableChance": 0)"));
    ASSERT_FALSE(w.board().possibleSwaps.empty());
    std::vector<Move> moves;
    LegalMoves(w.board(), moves);
    for (const Move& move : moves) {
        for (const TileDef cell : {move.from, move.to}) {
            EXPECT_NE(cell, (TileDef{1, 0})) << "a move onto the marshmallow";
        }
    }
}

TEST(PlaytestStrategy, CombosAndTapsAreMovesAndTheGreedyPlayerTakesThem) {
    using Game::Common::CandyColor;
    // Two candies of the top row swapped make a match; the colour bomb makes a combo with the
    // striped candy and with the blue above it, neither among the possible swaps.
    BoardWorld off(LevelFromRows({"RGRRBY", "BYBGYO", "GBYBOG"}, R"("collectableChance": 0)"));
    GameBoard& b = off.board();
    off.ClearCell(0, 2);
    b.CreateColorBomb(0, 2, CandyColor::Red);
    off.ClearCell(1, 2);
    b.CreateHorizontalStripedTile(1, 2, CandyColor::Blue);
    b.possibleSwaps = b.DetectPossibleSwaps();
    std::vector<Move> moves;
    LegalMoves(b, moves);
    int combos = 0;
    for (const Move& move : moves) {
        combos += move.kind == MoveKind::Combo ? 1 : 0;
    }
    EXPECT_EQ(combos, 2);
    GreedyStrategy greedy;
    engine::Random random(3);
    const auto best = greedy.Choose(b, random);
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(best->kind, MoveKind::Combo);

    BoardWorld on(LevelFromRows({"RGBY", "BYRG"}, R"("collectableChance": 0)"), /*tapBoosters=*/true);
    on.ClearCell(3, 1);
    on.board().CreateWrappedTile(3, 1, CandyColor::Red);
    LegalMoves(on.board(), moves);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].kind, MoveKind::Tap);
    EXPECT_EQ(moves[0].from, (TileDef{3, 1}));
}

TEST(PlaytestRunner, AShippedLevelPlaysToItsEndTheSameWayForTheSameSeed) {
    const LevelRunner runner(engine::Resources(), 1, RunnerOptions{.check = true});
    GreedyStrategy strategy;
    const AttemptResult first = runner.Play(42, strategy);
    const AttemptResult again = runner.Play(42, strategy);
    EXPECT_EQ(first.violation, "");
    EXPECT_GT(first.movesUsed, 0);
    EXPECT_EQ(first.won, again.won);
    EXPECT_EQ(first.movesUsed, again.movesUsed);
    EXPECT_EQ(first.score, again.score);
    EXPECT_EQ(first.stars, again.stars);
}

}  // namespace
}  // namespace Gemwick::Playtest
