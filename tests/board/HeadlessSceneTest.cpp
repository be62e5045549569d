#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/GameBoard.h"
#include "tests/support/SceneFixture.h"

namespace {

using namespace Gemwick::Testing;
using Outcome = HeadlessGameScene::Outcome;

bool Opened(const SceneWorld& w, const std::string& popup) {
    return std::find(w.scene->popups.begin(), w.scene->popups.end(), popup) != w.scene->popups.end();
}

long Heard(const SceneWorld& w, const std::string& clip) { return std::count(w.sounds.begin(), w.sounds.end(), clip); }

std::string Level(const std::string& extra) { return LevelFromRows({"***", "***"}, extra); }

struct Decision {
    const char* name;
    const char* level;  // members of the level file
    int limitLeft;
    bool goalsMet;
    Outcome outcome;
};

TEST(HeadlessScene, EndOfLevelDecision) {
    const Decision cases[] = {
        {"won with moves left, no award", R"("limit": 20, "awardSpecialCandies": false)", 4, true, Outcome::Won},
        {"won on the last move", R"("limit": 20, "awardSpecialCandies": true)", 0, true, Outcome::Won},
        {"won on a time level", R"("limitType": "Time", "limit": 60, "awardSpecialCandies": true)", 30, true,
         Outcome::Won},
        {"out of moves", R"("limit": 20, "awardSpecialCandies": true)", 0, false, Outcome::Lost},
        {"out of time", R"("limitType": "Time", "limit": 60)", 0, false, Outcome::Lost},
        {"still playing", R"("limit": 20, "awardSpecialCandies": true)", 4, false, Outcome::Playing},
    };
    for (const Decision& c : cases) {
        SceneWorld w(Level(c.level));
        w.scene->StartGame();
        w.board().EndGame();  // the countdown stands still; the case sets the limit
        w.board().currentLimit = c.limitLeft;
        if (c.goalsMet) {
            w.board().UpdateScore(1000);
        }
        w.scene->CheckEndGame();
        EXPECT_EQ(w.scene->gameFinished, c.outcome != Outcome::Playing) << c.name;
        w.world.Step(0.29f);
        EXPECT_EQ(w.result().outcome, Outcome::Playing) << c.name;
        w.world.Step(0.02f);
        EXPECT_EQ(w.result().outcome, c.outcome) << c.name;
        EXPECT_EQ(Opened(w, "Popups/WinPopup"), c.outcome == Outcome::Won) << c.name;
        EXPECT_EQ(Opened(w, "Popups/NoMovesOrTimePopup"), c.outcome == Outcome::Lost) << c.name;
        EXPECT_FALSE(Opened(w, "Popups/SpecialCandiesAwardPopup")) << c.name;
        EXPECT_FALSE(w.board().CurrentlyAwarding()) << c.name;
    }
}

TEST(HeadlessScene, ALostLevelRecordsItsGoalsProgress) {
    SceneWorld w(Level(R"("limit": 5, "score1": 1000, "goals": [
        {"$type": "Gemwick.Game.Common.ReachScoreGoal", "score": 1000},
        {"$type": "Gemwick.Game.Common.CollectCandyGoal", "candyType": "Red", "amount": 10}])"));
    w.scene->StartGame();
    w.board().UpdateScore(1200);
    for (int i = 0; i < 5; ++i) {
        w.board().gameState.AddCandy(CandyColor::Red);
    }
    w.board().gameState.stepsTaken = 5;
    w.board().currentLimit = 0;
    w.scene->CheckEndGame();
    EXPECT_TRUE(w.world.RunUntilIdle());
    EXPECT_EQ(w.result().outcome, Outcome::Lost);
    EXPECT_FLOAT_EQ(w.result().goalsProgress, 0.75f);
    EXPECT_EQ(w.result().score, 1200);
    EXPECT_EQ(w.result().stars, 1);
    EXPECT_EQ(w.result().movesUsed, 5);
    // Out of moves also offers extra moves, once.
    EXPECT_TRUE(w.ui.extraMovesShown);
    EXPECT_TRUE(Opened(w, "Popups/FastAlertPopup"));
}

TEST(HeadlessScene, AScoreExactlyAtTheSecondThresholdWinsTwoStars) {
    SceneWorld w(Level(R"("score1": 1000, "score2": 2000, "score3": 3000)"));
    w.scene->StartGame();
    w.board().UpdateScore(2000);
    w.scene->CheckEndGame();
    EXPECT_TRUE(w.world.RunUntilIdle());
    EXPECT_EQ(w.result().outcome, Outcome::Won);
    EXPECT_EQ(w.result().stars, 2);
    EXPECT_EQ(w.result().score, 2000);
}

TEST(HeadlessScene, AfterTheEndChecksAreIgnoredUntilContinue) {
    SceneWorld w(Level(R"("limit": 20)"));
    w.scene->StartGame();
    w.board().currentLimit = 0;
    w.scene->CheckEndGame();
    w.scene->CheckEndGame();
    EXPECT_TRUE(w.world.RunUntilIdle());
    EXPECT_EQ(std::count(w.scene->popups.begin(), w.scene->popups.end(), "Popups/NoMovesOrTimePopup"), 1);
    w.scene->ShowComplimentText(Gemwick::Game::UI::ComplimentType::Good);
    EXPECT_TRUE(w.scene->compliments.empty());

    w.scene->Continue();
    EXPECT_FALSE(w.scene->gameFinished);
    EXPECT_EQ(w.result().outcome, Outcome::Playing);
    EXPECT_EQ(w.board().currentLimit, w.board().gameConfig.numExtraMoves);
    EXPECT_EQ(w.ui.limitText, std::to_string(w.board().gameConfig.numExtraMoves));
    EXPECT_TRUE(w.ui.isBoughtMoves);
    EXPECT_FALSE(w.ui.extraMovesShown);
    w.scene->ShowComplimentText(Gemwick::Game::UI::ComplimentType::Super);
    EXPECT_EQ(w.scene->compliments, (std::vector{Gemwick::Game::UI::ComplimentType::Super}));

    w.board().UpdateScore(1000);
    w.scene->CheckEndGame();
    EXPECT_TRUE(w.world.RunUntilIdle());
    EXPECT_EQ(w.result().outcome, Outcome::Won);
}

TEST(HeadlessScene, MovesLeftOnAnAwardLevelStartTheAward) {
    SceneWorld w(Level(R"("limit": 20, "awardSpecialCandies": true)"));
    w.scene->StartGame();
    w.board().UpdateScore(1000);
    w.scene->CheckEndGame();
    EXPECT_TRUE(w.board().CurrentlyAwarding());
    EXPECT_TRUE(w.scene->isPlayingEndGameSequence);
    w.world.Step(0.99f);
    EXPECT_FALSE(Opened(w, "Popups/SpecialCandiesAwardPopup"));
    w.world.Step(0.01f);
    EXPECT_TRUE(Opened(w, "Popups/SpecialCandiesAwardPopup"));
    EXPECT_TRUE(w.world.RunUntilIdle());
    EXPECT_EQ(w.result().outcome, Outcome::Won);
    EXPECT_FALSE(w.scene->isPlayingEndGameSequence);
}

TEST(HeadlessScene, RestartPlaysTheLevelAgainFromItsStart) {
    SceneWorld w(Level(R"("limitType": "Time", "limit": 30)"));
    w.scene->StartGame();
    EXPECT_TRUE(w.world.RunUntilIdle());
    ASSERT_EQ(w.result().outcome, Outcome::Lost);

    w.scene->RestartGame();
    EXPECT_EQ(w.result().outcome, Outcome::Playing);
    EXPECT_FALSE(w.scene->gameFinished);
    EXPECT_EQ(w.ui.limitText, "00:29");
    EXPECT_EQ(w.player.GetLevelRetries(1), 2);
    w.world.Step(10.0f);
    EXPECT_EQ(w.ui.limitText, "00:19");
}

TEST(HeadlessUi, GoalsCountDownAndTickOffOnce) {
    SceneWorld w(Level(R"("goals": [
        {"$type": "Gemwick.Game.Common.ReachScoreGoal", "score": 500},
        {"$type": "Gemwick.Game.Common.CollectCandyGoal", "candyType": "Red", "amount": 20}])"));
    ASSERT_EQ(w.ui.goals.size(), 1u);
    EXPECT_EQ(w.ui.scoreGoalText, "500");
    const auto& red = w.ui.goals[0];
    EXPECT_EQ(red.amountText, "20");
    GameState& state = w.board().gameState;
    for (int i = 0; i < 7; ++i) state.AddCandy(CandyColor::Red);
    w.ui.UpdateGoals(state);
    EXPECT_EQ(red.amountText, "13");
    EXPECT_FALSE(red.isCompleted);
    for (int i = 0; i < 18; ++i) state.AddCandy(CandyColor::Red);
    w.ui.UpdateGoals(state);
    EXPECT_EQ(red.amountText, "0");
    EXPECT_TRUE(red.isCompleted);
    state.AddCandy(CandyColor::Red);
    w.ui.UpdateGoals(state);
    EXPECT_EQ(red.amountText, "0");
    EXPECT_EQ(Heard(w, "ReachedGoal"), 1);
}

TEST(HeadlessUi, TheChocolateGoalCompletesOnTheRefreshAfterTheLastChocolate) {
    SceneWorld w(LevelFromRows({"*C*", "***"}, R"("goals": [{"$type": "Gemwick.Game.Common.DestroyAllChocolateGoal"}])"));
    w.scene->StartGame();
    ASSERT_EQ(w.ui.goals.size(), 1u);
    EXPECT_EQ(w.ui.goals[0].amountText, "All");
    GameState& state = w.board().gameState;
    state.destroyedAllChocolates = true;
    w.scene->CheckEndGame();  // the board has not refreshed the goals yet
    EXPECT_FALSE(w.scene->gameFinished);

    w.ui.UpdateGoals(state);
    w.ui.UpdateGoals(state);
    EXPECT_TRUE(w.ui.goals[0].isCompleted);
    EXPECT_EQ(Heard(w, "ReachedGoal"), 1);
    w.scene->CheckEndGame();
    EXPECT_TRUE(w.world.RunUntilIdle());
    EXPECT_EQ(w.result().outcome, Outcome::Won);
}

TEST(HeadlessUi, TheLowLimitAlertShowsOnceUnlessMovesWereBought) {
    SceneWorld w(Level(R"("limit": 20)"));
    w.ui.ExtraMovesChanged(6);
    EXPECT_FALSE(w.ui.extraMovesShown);
    w.ui.ExtraMovesChanged(5);
    w.ui.ExtraMovesChanged(4);
    EXPECT_TRUE(w.ui.extraMovesShown);
    EXPECT_EQ(std::count(w.scene->popups.begin(), w.scene->popups.end(), "Popups/FastAlertPopup"), 1);

    SceneWorld bought(Level(R"("limit": 20)"));
    bought.board().SetExtraMoves();
    bought.ui.ExtraMovesChanged(3);
    EXPECT_FALSE(bought.ui.extraMovesShown);
    EXPECT_EQ(bought.ui.limitTitleText, "Moves");
}

}  // namespace
