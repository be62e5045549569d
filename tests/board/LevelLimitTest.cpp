/*
 * Checks the limit of a level on the board alone: the countdown of timed levels, the fixed number
 * on moves levels, and what Continue and SetExtraMoves do to either. A small scene attached to the
 * board notes the time of each end check, so a test can tell when the limit ran out and how often
 * that was reported. It must be attached before the clock is stepped, or the checks would not be
 * noted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/GameBoard.h"
#include "board/PuzzleMatchManager.h"
#include "tests/support/BoardFixture.h"

namespace {

using namespace Gemwick::Testing;

// Notes the game time of every end check the board asks for.
class EndCheckScene : public IGameScene {
public:
    explicit EndCheckScene(engine::World& world) : world_(world) {}
    std::vector<float> checks;

    // Only records the moment and decides nothing, so the board can be watched past its end
    // without a result getting in the way.
    void CheckEndGame() override { checks.push_back(world_.time().time()); }
    void ShowComplimentText(Gemwick::Game::UI::ComplimentType) override {}
    void ShowWinRoutine() override {}
    void OpenPopup(std::string_view) override {}

private:
    // Held by reference for its clock, so the world must outlive the scene.
    engine::World& world_;
};

const std::string kTimeLevel = LevelFromRows({"***"}, R"("limitType": "Time", "limit": 60)");

TEST(LevelLimit, SixtySecondsShowFiftyNineAtOnceAndEndOnceAfterAMinute) {
    BoardWorld w(kTimeLevel);
    EndCheckScene scene(w.engineWorld());
    w.board().gameScene = &scene;
    EXPECT_EQ(w.ui.limit, "01:00");

    w.board().StartGame();
    // The first second is taken off at the start itself, not one second later, so the text drops
    // from 01:00 without any time passing.
    EXPECT_EQ(w.ui.limit, "00:59");
    w.world.Step(1.0f);
    EXPECT_EQ(w.ui.limit, "00:58");
    // At 59.5 s the text has read 00:00 for half a second, but the last second is still being
    // played. The end check comes at 60 s, which gives the player the full minute.
    w.world.Step(58.5f);
    EXPECT_EQ(w.ui.limit, "00:00");
    EXPECT_TRUE(scene.checks.empty());
    w.world.Step(0.5f);
    ASSERT_EQ(scene.checks.size(), 1u);
    EXPECT_FLOAT_EQ(scene.checks[0], 60.0f);
    EXPECT_TRUE(w.world.RunUntilIdle());
    EXPECT_EQ(scene.checks.size(), 1u);
}

TEST(LevelLimit, MovesLevelsHaveNoCountdownAndEndGameStopsOne) {
    BoardWorld moves(LevelFromRows({"***"}, R"("limit": 12)"));
    moves.board().StartGame();
    moves.world.Step(5.0f);
    EXPECT_EQ(moves.board().currentLimit, 12);
    EXPECT_EQ(moves.ui.limit, "12");

    BoardWorld timed(kTimeLevel);
    EndCheckScene scene(timed.engineWorld());
    timed.board().gameScene = &scene;
    timed.board().StartGame();
    timed.world.Step(10.0f);
    timed.board().EndGame();
    timed.world.Step(100.0f);
    // 60 - 1 at the start - 10 ticks = 49. EndGame freezes that number, and the 100 s that follow
    // bring neither a tick nor an end check.
    EXPECT_EQ(timed.board().currentLimit, 49);
    EXPECT_TRUE(scene.checks.empty());
}

TEST(LevelLimit, ContinueOnAMovesLevelReplacesWhateverWasLeft) {
    for (int left : {0, 3}) {
        BoardWorld w(LevelFromRows({"***"}, R"("limit": 20)"));
        w.board().currentLimit = left;
        w.board().Continue();
        // The limit is set, not added to: with 3 moves left the result is the same as with 0.
        EXPECT_EQ(w.board().currentLimit, w.board().gameConfig.numExtraMoves) << left;
        EXPECT_EQ(w.ui.limit, std::to_string(w.board().gameConfig.numExtraMoves));
        EXPECT_TRUE(w.ui.boughtMoves);
    }
}

TEST(LevelLimit, ContinueOnATimeLevelRestartsTheCountdownWithTheExtraSeconds) {
    BoardWorld w(kTimeLevel);
    EndCheckScene scene(w.engineWorld());
    w.board().gameScene = &scene;
    w.board().StartGame();
    w.world.Step(60.0f);
    ASSERT_EQ(scene.checks.size(), 1u);

    const int extra = w.board().gameConfig.numExtraTime;
    // The countdown takes one second at once, so fewer than two extra seconds would leave no
    // positive number to check below.
    ASSERT_GT(extra, 1);
    w.board().Continue();
    EXPECT_TRUE(w.ui.boughtMoves);
    EXPECT_EQ(w.board().currentLimit, extra - 1);
    EXPECT_EQ(w.ui.limit, GameBoard::LimitText(LimitType::Time, extra - 1));
    w.world.Step(static_cast<float>(extra));
    ASSERT_EQ(scene.checks.size(), 2u);
    // The new countdown begins at 60 s and lasts all its extra seconds, so the second check falls
    // exactly that much later.
    EXPECT_FLOAT_EQ(scene.checks[1], 60.0f + static_cast<float>(extra));
}

TEST(LevelLimit, ExtraMovesAddTheApplicationsNumber) {
    BoardWorld w(LevelFromRows({"***"}, R"("limit": 20)"));
    // The two configurations get different numbers to show which one is used: 3 + 7 = 10, where
    // the board's own 5 would give 8. The manager's instance must already exist here, so the world
    // is built first.
    PuzzleMatchManager::instance->gameConfig.numExtraMoves = 7;
    w.board().gameConfig.numExtraMoves = 5;
    w.board().currentLimit = 3;
    w.board().SetExtraMoves();
    EXPECT_EQ(w.board().currentLimit, 10);
    EXPECT_EQ(w.ui.limit, "10");
    EXPECT_TRUE(w.ui.boughtMoves);
    // Unlike Continue, this adds to what is left, so a second call gives 10 + 7 = 17.
    w.board().SetExtraMoves();
    EXPECT_EQ(w.board().currentLimit, 17);
}

}  // namespace
