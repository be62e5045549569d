/*
 * Tests simulated play: the checks that watch a board, the strategies that choose moves and
 * boosters, and whole attempts at a level. Boards are drawn as rows of letters, and a cell (x, y)
 * counts columns from the left and rows from the top. The board checks answer with a fault as
 * text, or with an empty string when they find none, so the tests compare exact wording. Attempts
 * are driven by a seed, which lets a test replay one and compare the results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playtest/BoardInvariants.h"
#include "playtest/LevelRunner.h"
#include "playtest/Strategy.h"
#include "board/Tile.h"
#include "core/ObjectPool.h"
#include "engine/Random.h"
#include "fixtures/BoardFixture.h"

namespace Gemwick::Playtest {
namespace {

using Game::Common::BoardGrid;
using Game::Common::BoardTestAccess;
using Game::Common::ElementType;
using Game::Common::PlacedKind;
using Testing::BoardWorld;
using Testing::LevelFromRows;

// No match anywhere; swapping the green of (2, 0) with a red next to it makes a red run.
const std::vector<std::string> kOneMove = {"RRGR", "GBRB", "BGBG", "GBGB"};

TEST(PlaytestInvariants, ASettledBoardPasses) {
    BoardWorld w(LevelFromRows(kOneMove, R"("collectableChance": 0)"));
    EXPECT_EQ(CheckBoardInvariants(w.board()), "");
}

// Damages a healthy board in one way per case. The whole text is compared, so a case that broke a
// second rule as well could get the wrong message.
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
         [](GameBoard& b) { BoardTestAccess::grid(b).SetTile(nullptr, 2, 3); }, "cell (2, 3) is empty"},
        {"a match left on the board",
         [](GameBoard& b) {
             // Put the red of (3, 0) back in (2, 0): "RRR" on the top row.
             Game::Common::Tile* red = b.GetTile(3, 0);
             // Both tiles are fetched before either cell is written, since the first SetTile
             // overwrites (2, 0) and the green could no longer be found there.
             Game::Common::Tile* green = b.GetTile(2, 0);
             // The tile's own x moves with its cell, so the position rule still holds and the
             // match is what gets reported. The top row goes from R, R, G, R to R, R, R, G, a run
             // that starts at (0, 0).
             BoardTestAccess::grid(b).SetTile(red, 2, 0), red->x = 2;
             BoardTestAccess::grid(b).SetTile(green, 3, 0), green->x = 3;
         },
         "a match is left at (0, 0)"},
        {"a tile returned but still on its cell", [](GameBoard& b) { Game::Common::TileSpawner::ReturnToPool(*b.GetTile(3, 3)); },
         "the tile in cell (3, 3) is inactive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardWorld w(LevelFromRows(kOneMove, R"("collectableChance": 0)"));
        c.corrupt(w.board());
        EXPECT_EQ(CheckBoardInvariants(w.board()), c.fault);
    }
}

// A settled board may have cells without a tile. Column 1 reads G, M, ., # from the top, so (1, 2)
// lies right under the marshmallow of (1, 1), which keeps tiles from falling straight into it.
TEST(PlaytestInvariants, CellsUnderABlockerMayStayEmptyAndHolesMustStayEmpty) {
    BoardWorld w(LevelFromRows({"RGB", "GMR", "B.G", "R#B"}, R"("collectableChance": 0)"));
    EXPECT_EQ(CheckBoardInvariants(w.board()), "");
}

TEST(PlaytestStrategy, GreedyTakesTheBiggestMatchAndLeavesTheGridAsItWas) {
    // The yellow of (1, 0) down makes four reds on the top row; (0, 0) and (1, 0) swapped
    // make three.
    BoardWorld w(LevelFromRows({"RYRRP", "GRGBO", "BOBOG", "RYOGB"}, R"("collectableChance": 0)"));
    ComboDetector combos;
    std::vector<Move> moves;
    LegalMoves(w.board(), combos, moves);
    ASSERT_GE(moves.size(), 2u);

    GreedyStrategy greedy;
    engine::Random random(3);
    const auto best = greedy.Choose(w.board(), random);
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(best->from, (TileDef{1, 0}));
    EXPECT_EQ(best->to, (TileDef{1, 1}));
    std::vector<TileDef> cleared;
    ClearedCells(w.board(), *best, cleared);
    // The top row after the move is R, R, R, R, P. The yellow that went down to (1, 1) joins no
    // run, so four cells are cleared.
    EXPECT_EQ(cleared.size(), 4u);
    // Choosing and counting both worked on this board. A trial swap left in place would show here
    // as a misplaced tile or a leftover match.
    EXPECT_EQ(CheckBoardInvariants(w.board()), "");
}

TEST(PlaytestStrategy, NoMoveTouchesABlocker) {
    // The only red run on offer needs the marshmallow swapped away, which the board refuses.
    BoardWorld w(LevelFromRows({"RMRR", "GBGB", "BGBG"}, R"("collectableChance": 0)"));
    // Keeps the loop below from passing on nothing: swapping (1, 1) with (1, 2) turns row 1 into
    // G, G, G, B and row 2 into B, B, B, G, so there are moves to look through.
    ASSERT_FALSE(w.board().possibleSwaps().empty());
    ComboDetector combos;
    std::vector<Move> moves;
    LegalMoves(w.board(), combos, moves);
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
    off.PlaceSpecials({"", "", "o-"});
    ComboDetector detector;
    std::vector<Move> moves;
    LegalMoves(b, detector, moves);
    int combos = 0;
    for (const Move& move : moves) {
        combos += move.kind == MoveKind::Combo ? 1 : 0;
    }
    // The colour bomb lies in the corner (0, 2) and has two neighbours, the striped candy of (1,
    // 2) and the blue of (0, 1). A count of 2 also means that no pair is listed from both ends.
    EXPECT_EQ(combos, 2);
    GreedyStrategy greedy;
    engine::Random random(3);
    const auto best = greedy.Choose(b, random);
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(best->kind, MoveKind::Combo);

    BoardWorld on(LevelFromRows({"RGBY", "BYRG"}, R"("collectableChance": 0)"), /*tapBoosters=*/true);
    on.Place(3, 1, PlacedKind::Wrapped, CandyColor::Red);
    // The vector still holds the first board's moves, so the size of 1 below also needs LegalMoves
    // to replace the contents and not append.
    LegalMoves(on.board(), detector, moves);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].kind, MoveKind::Tap);
    EXPECT_EQ(moves[0].from, (TileDef{3, 1}));
}

// Only the moves the board took are counted, so a moves level never counts more than its
// limit; and once the limit has ended the attempt, the player makes no more moves while its end
// plays out.
TEST(PlaytestRunner, OnlyTheMovesTheBoardTookAreCountedAndNoneIsMadeAfterTheEnd) {
    engine::Resources resources;
    // Six moves cannot come near a score of 2,000,000,000, so the limit has to be what ends the
    // attempt.
    resources.Add("Levels/1", LevelFromRows(std::vector<std::string>(9, std::string(9, '*')),
                                            R"("availableColors": ["Blue", "Green", "Orange", "Purple", "Red", "Yellow"],
                                               "limit": 6, "goals": [{"$type": "Gemwick.Game.Common.ReachScoreGoal",
                                                                      "score": 2000000000}])"));
    LevelRunner runner(resources, 1, RunnerOptions{.check = true});
    RandomStrategy strategy;
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        const AttemptResult result = runner.Play(seed, strategy);
        EXPECT_EQ(result.violation, "");
        EXPECT_FALSE(result.won);
        // Both counts must land exactly on the limit of 6. Counting a swap that the board refused,
        // or letting the player go on while the end plays out, would set one of them apart.
        EXPECT_EQ(result.movesUsed, 6) << "seed " << seed;
        EXPECT_EQ(result.movesMade, 6) << "seed " << seed;
    }
}

// A board whose top row is unbreakable drains as it is played: once no move is left and the
// board's draws give none, the attempt ends as out of moves with moves still in hand. The player
// waits through those draws, so the attempt is lost, not stuck.
TEST(PlaytestRunner, ADrainedBoardEndsItsAttemptAsOutOfMovesAfterThePlayerWaitedThroughItsDraws) {
    std::vector<std::string> rows(9, std::string(9, '*'));
    rows[0] = std::string(9, 'U');
    engine::Resources resources;
    resources.Add("Levels/1", LevelFromRows(rows, R"("limit": 99, "goals": [{"$type": "Gemwick.Game.Common.ReachScoreGoal",
                                                                           "score": 2000000000}])"));
    LevelRunner runner(resources, 1, RunnerOptions{.check = true});
    GreedyStrategy strategy;
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        const AttemptResult result = runner.Play(seed, strategy);
        EXPECT_EQ(result.violation, "") << "seed " << seed;
        EXPECT_FALSE(result.won) << "seed " << seed;
        EXPECT_FALSE(result.stuck) << "seed " << seed;
        // Fewer moves than the limit, with no win and no stuck flag, leaves running out of moves
        // as the way the attempt ended.
        EXPECT_LT(result.movesUsed, 99) << "seed " << seed;
    }
}

// A runner plays its attempts one after the other in one world; nothing of an attempt may
// reach the next. Seed 35 of level 6 follows an attempt that ends on a vertical swap and opens
// with a colour bomb combo, whose cascade makes striped candies across the last swap.
TEST(PlaytestRunner, AnAttemptAfterAnotherPlaysAsInAFreshWorld) {
    LevelRunner reused(engine::Resources(), 6, RunnerOptions{.check = true});
    RandomStrategy strategy;
    // The order matters: seed 33 is the reused runner's first attempt, so leftovers can show from
    // 34 on, which follows 33, and in 35, which follows 34.
    for (std::uint64_t seed = 33; seed <= 35; ++seed) {
        const AttemptResult next = reused.Play(seed, strategy);
        LevelRunner fresh(engine::Resources(), 6, RunnerOptions{.check = true});
        const AttemptResult alone = fresh.Play(seed, strategy);
        EXPECT_EQ(next.violation, "");
        EXPECT_EQ(next.movesUsed, alone.movesUsed) << "seed " << seed;
        EXPECT_EQ(next.score, alone.score) << "seed " << seed;
        EXPECT_EQ(next.won, alone.won) << "seed " << seed;
    }
}

TEST(PlaytestRunner, AShippedLevelPlaysToItsEndTheSameWayForTheSameSeed) {
    LevelRunner runner(engine::Resources(), 1, RunnerOptions{.check = true});
    GreedyStrategy strategy;
    const AttemptResult first = runner.Play(42, strategy);
    const AttemptResult again = runner.Play(42, strategy);
    EXPECT_EQ(first.violation, "");
    // Rules out two attempts that agree because neither made a move.
    EXPECT_GT(first.movesUsed, 0);
    EXPECT_EQ(first.won, again.won);
    EXPECT_EQ(first.movesUsed, again.movesUsed);
    EXPECT_EQ(first.score, again.score);
    EXPECT_EQ(first.stars, again.stars);
}

// BoosterStock is indexed by booster type in the order lollipop, bomb, switch, colour bomb, so {1,
// 0, 1, 0} is one lollipop and one switch. While the board has a move, the player holds boosters
// back unless a lollipop can finish a goal.
TEST(PlaytestBoosters, ALollipopFinishesAGoalAndTheOthersWaitForABoardWithoutMoves) {
    using Game::Common::BoosterType;
    using Game::Common::CandyColor;
    BoardWorld w(LevelFromRows(kOneMove, R"("collectableChance": 0, "goals": [
        {"$type": "Gemwick.Game.Common.CollectCandyGoal", "candyType": "Blue", "amount": 5}])"));
    GameBoard& b = w.board();
    GreedyStrategy greedy;
    engine::Random random(5);
    // The stock and hasMove are handed in, so a case can claim that no move is left although the
    // board does offer swaps.
    auto choose = [&](BoosterStock stock, bool hasMove) { return greedy.ChooseBooster(b, stock, hasMove, random); };

    EXPECT_FALSE(choose({1, 1, 1, 1}, true).has_value());  // the goal lacks more than one
    Testing::Counters(b).collectedCandies[CandyColor::Blue] = 4;
    const auto finisher = choose({1, 1, 1, 1}, true);
    ASSERT_TRUE(finisher.has_value());
    EXPECT_EQ(finisher->type, BoosterType::Lollipop);
    const auto* candy = As<Game::Common::Candy>(b.GetTile(finisher->target.x, finisher->target.y));
    ASSERT_NE(candy, nullptr);
    EXPECT_EQ(candy->color, CandyColor::Blue);
    // Five short again, so the cases below depend on the stock and not on a goal that one candy
    // would finish.
    Testing::Counters(b).collectedCandies[CandyColor::Blue] = 0;

    // Without a move: the first in stock of colour bomb, bomb, switch, lollipop.
    struct Case {
        BoosterStock stock;
        BoosterType expected;
    };
    const Case cases[] = {
        {{1, 1, 1, 1}, BoosterType::ColorBomb},
        {{1, 1, 1, 0}, BoosterType::Bomb},
        {{1, 0, 1, 0}, BoosterType::Switch},
        {{1, 0, 0, 0}, BoosterType::Lollipop},
    };
    for (const Case& c : cases) {
        const auto use = choose(c.stock, false);
        ASSERT_TRUE(use.has_value());
        EXPECT_EQ(use->type, c.expected);
    }
    // The switch takes the exchange that clears most: the blue and green of row 2 make a
    // column of greens and one of blues, where the top row's swap makes three reds only.
    const auto exchange = choose({0, 0, 1, 0}, false);
    // The exchange turns column 0 into R, G, G, G and column 1 into R, B, B, B: six cells against
    // the three reds of the top row.
    ASSERT_TRUE(exchange.has_value());
    EXPECT_EQ(exchange->target, (TileDef{0, 2}));
    EXPECT_EQ(exchange->to, (TileDef{1, 2}));
    EXPECT_FALSE(choose({0, 0, 0, 0}, false).has_value());
}

TEST(PlaytestBoosters, ABoosterUsedThroughTheBoardComesOutOfTheStock) {
    using Game::Common::BoosterType;
    constexpr BoosterType kTypes[] = {BoosterType::Lollipop, BoosterType::Bomb, BoosterType::Switch,
                                      BoosterType::ColorBomb};
    for (const bool tapBoosters : {false, true}) {
        for (const BoosterType type : kTypes) {
            PlaySession session(engine::Resources(), 1, tapBoosters, 7, /*boosters=*/2);
            ASSERT_TRUE(session.WaitForTurn(engine::ToMicros(60)));
            GreedyStrategy greedy;
            engine::Random random(1);
            BoosterStock only{};
            // A stock of this one type, together with hasMove false, leaves the strategy no other
            // booster to pick. The session keeps a stock of its own, with two of each type, and
            // that is the one read below.
            only[static_cast<std::size_t>(type)] = 2;
            const auto use = greedy.ChooseBooster(session.board(), only, false, random);
            ASSERT_TRUE(use.has_value());
            session.UseBooster(*use);
            // The booster's effects have to play out first, since the board rules are checked on a
            // settled board.
            ASSERT_TRUE(session.WaitForTurn(engine::ToMicros(120)));
            for (const BoosterType other : kTypes) {
                EXPECT_EQ(session.boosters()[static_cast<std::size_t>(other)], other == type ? 1 : 2)
                    << static_cast<int>(type) << " tap " << tapBoosters;
            }
            EXPECT_EQ(CheckBoardInvariants(session.board()), "") << static_cast<int>(type) << " tap " << tapBoosters;
            EXPECT_EQ(session.board().gameState().stepsTaken, 0);  // a booster is not a move
        }
    }
}

TEST(PlaytestRunner, BoostersArePlayedAndCountedTheSameWayForTheSameSeed) {
    LevelRunner runner(engine::Resources(), 11, RunnerOptions{.check = true, .boosters = 3});
    GreedyStrategy strategy;
    int used = 0;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        const AttemptResult first = runner.Play(seed, strategy);
        EXPECT_EQ(first.violation, "") << seed;
        // Three of each of the four types make 12, the most an attempt can use.
        EXPECT_LE(first.boostersUsed, 12);
        EXPECT_EQ(runner.Play(seed, strategy).boostersUsed, first.boostersUsed) << seed;
        used += first.boostersUsed;
    }
    // Equal counts would show little if no seed had used a booster.
    EXPECT_GT(used, 0);
}

}  // namespace
}  // namespace Gemwick::Playtest

namespace Gemwick::Playtest {
namespace {

using Game::Common::BoardGrid;
using Game::Common::BoardTestAccess;
using Game::Common::ElementType;
using Game::Common::PlacedKind;

// Take records the board before the turn and Check compares the board afterwards with that record,
// so Take has to come first. The level starts with a chocolate in (3, 0) and a double syrup in (0,
// 0).
TEST(PlaytestInvariants, ATurnMayGrowOneChocolateAndTakeLayersOnlyAsCounted) {
    struct Case {
        const char* name;
        void (*turn)(GameBoard&);
        const char* fault;
    };
    const Case cases[] = {
        {"a double syrup hit twice", [](GameBoard& b) {
             BoardTestAccess::explosions(b).DestroyElements(0, 0);
             BoardTestAccess::explosions(b).DestroyElements(0, 0);
         }, ""},
        {"one chocolate grows",
         [](GameBoard& b) {
             b.PlaceTile({2, 0}, PlacedKind::Chocolate);
         },
         ""},
        {"two chocolates grow",
         [](GameBoard& b) {
             b.PlaceTile({2, 0}, PlacedKind::Chocolate);
             b.PlaceTile({3, 1}, PlacedKind::Chocolate);
         },
         "chocolate grew by 2 cells in one turn"},
        {"a chocolate grows where one went",
         [](GameBoard& b) {
             // One chocolate goes and one comes, so the total is still 1. Comparing totals would
             // miss this; the check has to notice the destruction too.
             BoardTestAccess::explosions(b).DestroyElements(3, 0);
             b.PlaceTile({3, 1}, PlacedKind::Chocolate);
         },
         "chocolate grew in a turn that destroyed one"},
        {"a double syrup gone uncounted",
         [](GameBoard& b) {
             // Takes the syrup straight out of the grid, past the code that counts it. The object
             // is switched off while the slot still leads to it; once the slot is null it could
             // not be reached this way.
             BoardGrid& grid = BoardTestAccess::grid(b);
             grid.LayerObject(ElementType::Syrup2, 0)->SetActive(false);
             grid.SetLayerObject(ElementType::Syrup2, 0, nullptr);
         },
         "1 syrup layers went but 0 were counted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardWorld w(Testing::LevelWithLayers({"RGBC", "GBRG", "BRGB"}, {"S...", "....", "...."},
                                              R"("collectableChance": 0)"));
        TurnInvariants turn;
        turn.Take(w.board());
        c.turn(w.board());
        EXPECT_EQ(turn.Check(w.board()), c.fault);
    }
}

TEST(PlaytestInvariants, InsideATurnExplosionsAndNewSpecialsAreWatched) {
    struct Case {
        const char* name;
        void (*turn)(GameBoard&, MoveInvariants&);
        const char* fault;
    };
    // Row 1 holds a horizontal striped candy in (1, 1) once the case has made it.
    auto makeStriped = [](GameBoard& b) {
        return b.PlaceTile({1, 1}, PlacedKind::HorizontalStriped, Game::Common::CandyColor::Red);
    };
    const Case cases[] = {
        {"a special set off in its cell",
         [](GameBoard& b, MoveInvariants&) { Testing::Explode(b, 1, 1); }, ""},
        {"a special swept by a later explosion",
         [](GameBoard& b, MoveInvariants&) {
             // The vertical striped candy clears column 1, which takes in the horizontal one in
             // (1, 1). A hit from another candy's explosion counts like its own.
             b.PlaceTile({1, 0}, PlacedKind::VerticalStriped, Game::Common::CandyColor::Blue);
             Testing::Explode(b, 1, 0);
         },
         ""},
        {"a special that stays", [](GameBoard&, MoveInvariants&) {}, ""},
        {"a special that went unhit",
         [](GameBoard& b, MoveInvariants&) {
             Testing::ClearCell(b, 1, 1);
         },
         "the horizontal striped candy made in (1, 1) this turn is gone, though no explosion hit its cell"},
        {"a special made again from an object that went unhit",
         [](GameBoard& b, MoveInvariants&) {
             // The object cleared here is handed out again for (3, 2), so finding it on the board
             // does not show that it survived. The check has to tell the second making from the
             // first.
             Testing::ClearCell(b, 1, 1);
             b.PlaceTile({3, 2}, PlacedKind::HorizontalStriped, Game::Common::CandyColor::Red);
         },
         "the horizontal striped candy made in (1, 1) this turn left the board unhit and was made again"},
        {"an explosion of another row than its own",
         [](GameBoard& b, MoveInvariants& moves) {
             // A horizontal striped candy in (1, 1) clears row 1, so the tiles of row 0 are a
             // wrong set. Nothing explodes; the watcher is told of an explosion by hand.
             std::vector<Game::Common::Tile*> row;
             for (int x = 0; x < b.width(); ++x) row.push_back(b.GetTile(x, 0));
             moves.OnExplosion(*b.GetTile(1, 1), row);
         },
         "the horizontal striped candy in (1, 1) exploded cells other than those of its place in the grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardWorld w(LevelFromRows({"RGBY", "GBRG", "BRGB"}, R"("collectableChance": 0)"));
        MoveInvariants moves(w.board());
        // Begin comes before the striped candy is made, because the candy has to count as new in
        // this turn.
        moves.Begin();
        makeStriped(w.board());
        c.turn(w.board(), moves);
        EXPECT_EQ(moves.Check(), c.fault);
    }
}

}  // namespace
}  // namespace Gemwick::Playtest
