/*
 * Checks how a level's limit runs down and what extending it does, for levels limited by time and
 * by moves. Time passes through world.Step, so a test can stop a hundredth of a second before an
 * event. It then reads the limit's text from the fixture's ui and the count of end checks from its
 * scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/GameBoard.h"
#include "board/PuzzleMatchManager.h"
#include "engine/World.h"
#include "fixtures/BoardFixture.h"

namespace {

using namespace Gemwick::Testing;

// A board with a move on it, so the hint shows once and the board falls idle.
const std::vector<std::string> kRows = {"RRGR", "GBYB"};
// Reads kRows while being initialised, so it must stay below it: objects in one file are
// initialised in the order they are defined.
const std::string kTimeLevel = LevelFromRows(kRows, R"("limitType": "Time", "limit": 60)");

TEST(LevelLimit, SixtySecondsShowFiftyNineAtOnceAndEndOnceAfterAMinute) {
    BoardWorld w(kTimeLevel);
    EXPECT_EQ(w.ui.limit, "01:00");

    w.board().StartGame();
    EXPECT_EQ(w.ui.limit, "00:59");
    w.world.Step(1.0f);
    EXPECT_EQ(w.ui.limit, "00:58");
    // Now 59.5 seconds after the start. Zero came at 59, as the first second is taken off at once,
    // and it stays up until the end check at 60.
    w.world.Step(58.5f);
    EXPECT_EQ(w.ui.limit, "00:00");
    w.world.Step(0.49f);
    EXPECT_EQ(w.scene.endChecks, 0);
    w.world.Step(0.01f);
    EXPECT_EQ(w.scene.endChecks, 1);
    EXPECT_TRUE(w.world.RunUntilIdle());
    EXPECT_EQ(w.scene.endChecks, 1);
}

TEST(LevelLimit, MovesLevelsHaveNoCountdownAndEndGameStopsOne) {
    BoardWorld moves(LevelFromRows(kRows, R"("limit": 12)"));
    moves.board().StartGame();
    moves.world.Step(5.0f);
    EXPECT_EQ(moves.board().currentLimit(), 12);
    EXPECT_EQ(moves.ui.limit, "12");

    BoardWorld timed(kTimeLevel);
    timed.board().StartGame();
    timed.world.Step(10.0f);
    timed.board().EndGame();
    timed.world.Step(100.0f);
    // 60, less 1 at the start and 10 while running, leaves 49.
    EXPECT_EQ(timed.board().currentLimit(), 49);
    EXPECT_EQ(timed.scene.endChecks, 0);
}

TEST(LevelLimit, ContinueOnAMovesLevelReplacesWhateverWasLeft) {
    // With 0 left, adding and replacing give the same number; starting from 3 tells them apart.
    for (int left : {0, 3}) {
        BoardWorld w(LevelFromRows(kRows, R"("limit": 20)"));
        BoardTestAccess::progress(w.board()).SetLimit(left);
        w.board().Continue();
        EXPECT_EQ(w.board().currentLimit(), w.board().gameConfig().numExtraMoves) << left;
        EXPECT_EQ(w.ui.limit, std::to_string(w.board().gameConfig().numExtraMoves));
        EXPECT_TRUE(w.ui.boughtMoves);
    }
}

TEST(LevelLimit, ContinueOnATimeLevelRestartsTheCountdownWithTheExtraSeconds) {
    BoardWorld w(kTimeLevel);
    w.board().StartGame();
    w.world.Step(60.0f);
    ASSERT_EQ(w.scene.endChecks, 1);

    const int extra = w.board().gameConfig().numExtraTime;
    ASSERT_GT(extra, 1);
    w.board().Continue();
    EXPECT_TRUE(w.ui.boughtMoves);
    // The restart also takes a second off at once: 15 extra seconds would read 14 now and reach
    // the end check after 15.
    EXPECT_EQ(w.board().currentLimit(), extra - 1);
    EXPECT_EQ(w.ui.limit, LevelProgress::LimitText(LimitType::Time, extra - 1));
    w.world.Step(static_cast<float>(extra) - 0.01f);
    EXPECT_EQ(w.scene.endChecks, 1);
    w.world.Step(0.01f);
    EXPECT_EQ(w.scene.endChecks, 2);
}

TEST(LevelLimit, ExtraMovesAddTheApplicationsNumber) {
    BoardWorld w(LevelFromRows(kRows, R"("limit": 20)"));
    // The manager's 7 and the level's 5 differ, so the sums show which one is used: 3 + 7 = 10,
    // then 10 + 7 = 17.
    w.world.Find<PuzzleMatchManager>()->gameConfig.numExtraMoves = 7;
    GameConfiguration levelConfig = w.board().gameConfig();
    levelConfig.numExtraMoves = 5;
    BoardTestAccess::progress(w.board()).SetConfiguration(levelConfig);
    BoardTestAccess::progress(w.board()).SetLimit(3);
    w.board().SetExtraMoves();
    EXPECT_EQ(w.board().currentLimit(), 10);
    EXPECT_EQ(w.ui.limit, "10");
    EXPECT_TRUE(w.ui.boughtMoves);
    w.board().SetExtraMoves();
    EXPECT_EQ(w.board().currentLimit(), 17);
}

}  // namespace
