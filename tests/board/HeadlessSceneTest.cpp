/*
 * Runs whole levels without a display and checks how they are decided, lost, continued, restarted
 * and awarded, along with the texts and popups the player would see. A test builds a SceneWorld
 * from level text, usually calls StartGame, then drags, taps or sets counters directly, and steps
 * the simulated clock. The scene answers in stages: CheckEndGame sets gameFinished or starts the
 * award, and the outcome in result() follows later in simulated time, which is why the tests step
 * or run until it changes. Popups, sounds and texts are read back from the lists and fields the
 * fixture keeps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/GameBoard.h"
#include "board/Tile.h"
#include "fixtures/SceneFixture.h"

namespace {

using namespace Gemwick::Testing;
using Outcome = HeadlessGameScene::Outcome;

bool Opened(const SceneWorld& w, const std::string& popup) {
    return std::find(w.scene->popups.begin(), w.scene->popups.end(), popup) != w.scene->popups.end();
}

long Heard(const SceneWorld& w, const std::string& clip) { return std::count(w.sounds.begin(), w.sounds.end(), clip); }

// A board with a move on it, so the hint shows once and the board falls idle.
std::string Level(const std::string& extra) { return LevelFromRows({"RRGR", "GBYB"}, extra); }

struct Decision {
    const char* name;
    const char* level;  // members of the level file
    // Put in place after the start, whatever limit the level text gives: moves or, on a time
    // level, seconds.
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
        SetLimit(w.board(), c.limitLeft);
        if (c.goalsMet) {
            AddScore(w.board(), 1000);
        }
        w.scene->CheckEndGame();
        // The scene counts as finished at once, but the outcome is published about 0.3 s later:
        // still Playing at 0.29 s, decided at 0.29 + 0.02 = 0.31 s.
        EXPECT_EQ(w.scene->gameFinished, c.outcome != Outcome::Playing) << c.name;
        w.world.Step(0.29f);
        EXPECT_EQ(w.result().outcome, Outcome::Playing) << c.name;
        w.world.Step(0.02f);
        EXPECT_EQ(w.result().outcome, c.outcome) << c.name;
        EXPECT_EQ(Opened(w, "Popups/WinPopup"), c.outcome == Outcome::Won) << c.name;
        EXPECT_EQ(Opened(w, "Popups/NoMovesOrTimePopup"), c.outcome == Outcome::Lost) << c.name;
        // None of the cases may start the award: the flag is off, no moves are left, the limit is
        // time, or the goals are not met.
        EXPECT_FALSE(Opened(w, "Popups/SpecialCandiesAwardPopup")) << c.name;
        EXPECT_FALSE(w.board().CurrentlyAwarding()) << c.name;
    }
}

TEST(HeadlessScene, ThePlayersLastMoveDecidesTheLevel) {
    struct Case {
        int goalScore;
        Outcome outcome;
    };
    // The same match scores in both runs; a goal of 1 is surely reached by it and one of 100000 is
    // out of reach, so the goal alone turns the result.
    for (const Case c : {Case{1, Outcome::Won}, Case{100000, Outcome::Lost}}) {
        SceneWorld w(Level(R"("limit": 1, "awardSpecialCandies": true, "goals": [
            {"$type": "Gemwick.Game.Common.ReachScoreGoal", "score": )" + std::to_string(c.goalScore) + "}]"));
        w.scene->StartGame();
        w.Drag(2, 0, 3, 0);  // R R G R becomes R R R G
        EXPECT_EQ(w.ui.limitText, "0");
        EXPECT_TRUE(w.world.RunUntil([&] { return w.result().outcome != Outcome::Playing; }));
        EXPECT_EQ(w.result().outcome, c.outcome);
        EXPECT_EQ(w.result().movesUsed, 1);
        EXPECT_GT(w.result().score, 0);
        // No moves were left to award.
        EXPECT_FALSE(Opened(w, "Popups/SpecialCandiesAwardPopup"));
    }
}

TEST(HeadlessScene, ALostLevelRecordsItsGoalsProgress) {
    SceneWorld w(Level(R"("limit": 5, "score1": 1000, "goals": [
        {"$type": "Gemwick.Game.Common.ReachScoreGoal", "score": 1000},
        {"$type": "Gemwick.Game.Common.CollectCandyGoal", "candyType": "Red", "amount": 10}])"));
    w.scene->StartGame();
    AddScore(w.board(), 1200);
    for (int i = 0; i < 5; ++i) {
        Counters(w.board()).AddCandy(CandyColor::Red);
    }
    Counters(w.board()).stepsTaken = 5;
    SetLimit(w.board(), 0);
    w.scene->CheckEndGame();
    EXPECT_TRUE(w.world.RunUntilIdle());
    EXPECT_EQ(w.result().outcome, Outcome::Lost);
    // The score goal counts as 1 although 1200 / 1000 is more, the candy goal as 5 / 10 = 0.5, and
    // the average is (1 + 0.5) / 2 = 0.75. Without the cap it would be 0.85.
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
    AddScore(w.board(), 2000);
    w.scene->CheckEndGame();
    EXPECT_TRUE(w.world.RunUntilIdle());
    EXPECT_EQ(w.result().outcome, Outcome::Won);
    // Thresholds are inclusive: 2000 is not below score2, so the second star counts, and 3000 is
    // not reached.
    EXPECT_EQ(w.result().stars, 2);
    EXPECT_EQ(w.result().score, 2000);
}

TEST(HeadlessScene, AfterTheEndChecksAreIgnoredUntilContinue) {
    SceneWorld w(Level(R"("limit": 20)"));
    w.scene->StartGame();
    SetLimit(w.board(), 0);
    w.scene->CheckEndGame();
    // The second check must do nothing: the popup count below would be 2 if both were acted on.
    w.scene->CheckEndGame();
    EXPECT_TRUE(w.world.RunUntilIdle());
    EXPECT_EQ(std::count(w.scene->popups.begin(), w.scene->popups.end(), "Popups/NoMovesOrTimePopup"), 1);
    // A finished game swallows compliments; after Continue the same kind of call gets through,
    // which shows the block was lifted.
    w.scene->ShowComplimentText(Gemwick::Game::UI::ComplimentType::Good);
    EXPECT_TRUE(w.scene->compliments.empty());

    w.scene->Continue();
    EXPECT_FALSE(w.scene->gameFinished);
    EXPECT_EQ(w.result().outcome, Outcome::Playing);
    // The lost game had a limit of 0, so what the player gets now is exactly the configured number
    // of extra moves.
    EXPECT_EQ(w.board().currentLimit(), w.board().gameConfig().numExtraMoves);
    EXPECT_EQ(w.ui.limitText, std::to_string(w.board().gameConfig().numExtraMoves));
    EXPECT_TRUE(w.ui.isBoughtMoves);
    EXPECT_FALSE(w.ui.extraMovesShown);
    w.scene->ShowComplimentText(Gemwick::Game::UI::ComplimentType::Super);
    EXPECT_EQ(w.scene->compliments, (std::vector{Gemwick::Game::UI::ComplimentType::Super}));

    AddScore(w.board(), 1000);
    w.scene->CheckEndGame();
    EXPECT_TRUE(w.world.RunUntilIdle());
    EXPECT_EQ(w.result().outcome, Outcome::Won);
}

TEST(HeadlessScene, MovesLeftOnAnAwardLevelStartTheAward) {
    SceneWorld w(Level(R"("limit": 20, "awardSpecialCandies": true)"));
    w.scene->StartGame();
    AddScore(w.board(), 1000);
    w.scene->CheckEndGame();
    EXPECT_TRUE(w.board().CurrentlyAwarding());
    EXPECT_TRUE(w.scene->isPlayingEndGameSequence);
    // The popup opens one second after the award starts: not yet at 0.99 s, there at 0.99 + 0.01 =
    // 1.00 s.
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
    // The first second is taken as the attempt begins, so 29 shows without a step; ten seconds
    // later it is 19.
    EXPECT_EQ(w.ui.limitText, "00:29");
    EXPECT_EQ(w.player.GetLevelRetries(1), 2);
    w.world.Step(10.0f);
    EXPECT_EQ(w.ui.limitText, "00:19");
}

// Under a roof of unbreakable blocks nothing refills, so the layout alone decides the move:
// swapping (2, 4) with (3, 4) lines up three greens in column 2; the red and blue above them
// fall into a row of reds, whose fall lines up three blues: two cascades after the move.
std::string TwoCascades(const std::string& extra) {
    // Row 5 shows the chain: after the swap it is R R G B, once the greens are gone R R R B, and
    // once the reds are gone P B B B. These three blues are the only ones on the board, so
    // changing a letter here easily breaks the chain.
    return LevelFromRows({"UUUU", "YOBO", "OYRG", "YPGY", "PBOG", "RRGB"}, extra);
}

// Three is the number of blues on the TwoCascades board, and they go in the second cascade, so
// this goal is met by the last explosion of the chain.
const char* const kBlueGoal = R"("goals": [{"$type": "Gemwick.Game.Common.CollectCandyGoal", "candyType": "Blue", "amount": 3}])";

TEST(HeadlessScene, TheLastMovesCascadesAreResolvedBeforeTheLevelIsDecided) {
    struct Case {
        const char* name;
        std::string level;
        float moveAt;  // seconds after the start
    };
    const Case cases[] = {
        {"the last move", std::string(R"("limit": 1, )") + kBlueGoal, 0.0f},
        // The time runs out 2 s after the start, while the move's first fall is on its way.
        {"the last second", std::string(R"("limitType": "Time", "limit": 2, )") + kBlueGoal, 1.35f},
    };
    for (const Case& c : cases) {
        SceneWorld w(TwoCascades(c.level));
        w.scene->StartGame();
        w.world.Step(c.moveAt);
        w.Drag(2, 4, 3, 4);
        // A decision taken the moment the limit reached 0 would find no blue collected and lose;
        // waiting for both cascades turns it into a win.
        EXPECT_TRUE(w.world.RunUntil([&] { return w.result().outcome != Outcome::Playing; }, 20)) << c.name;
        EXPECT_EQ(w.board().gameState().collectedCandies[CandyColor::Blue], 3) << c.name;
        EXPECT_EQ(w.result().outcome, Outcome::Won) << c.name;
        EXPECT_FALSE(Opened(w, "Popups/NoMovesOrTimePopup")) << c.name;
    }
}

TEST(HeadlessScene, AWinIsDeclaredOnlyOnceTheCascadesHaveSettled) {
    // The move's own greens meet the goal; the award of the moves left waits for both cascades.
    SceneWorld w(TwoCascades(R"("limit": 5, "awardSpecialCandies": true, "goals": [
        {"$type": "Gemwick.Game.Common.CollectCandyGoal", "candyType": "Green", "amount": 3}])"));
    w.scene->StartGame();
    w.Drag(2, 4, 3, 4);
    ASSERT_TRUE(w.world.RunUntil([&] { return w.board().CurrentlyAwarding(); }, 20));
    // When the award starts, the blues of the last cascade are already counted and no match is
    // left on the grid. The same must hold later, when the popup opens.
    EXPECT_EQ(w.board().gameState().collectedCandies[CandyColor::Blue], 3);
    EXPECT_TRUE(MatchFinder(w.board().grid()).DetectAllMatches().empty());
    ASSERT_TRUE(w.world.RunUntil([&] { return Opened(w, "Popups/SpecialCandiesAwardPopup"); }, 5));
    EXPECT_TRUE(MatchFinder(w.board().grid()).DetectAllMatches().empty());
    EXPECT_TRUE(w.world.RunUntil([&] { return w.result().outcome == Outcome::Won; }, 30));
}

// Seven by seven with no line on it and an unbreakable block in the top left corner.
const std::vector<std::string> kBusyBoard = {
    "UBYGBYG", "YRBYGBY", "BYGBYRB", "GBRRBYG", "YGBYGBY", "BRYBYGR", "GBYGBYG",
};

void Tap(SceneWorld& w, int x, int y) {
    const engine::Vec3 at = CellCentre(w.board(), x, y);
    w.world.Press(at);
    w.world.Release(at);
}

// Drags the first swap that makes a match.
void SwapFirstMatch(SceneWorld& w) {
    GameBoard& b = w.board();
    // A failed ASSERT in a helper returns from the helper alone; the calling test goes on and
    // reports the failure beside its own checks.
    ASSERT_FALSE(b.possibleSwaps().empty());
    const TileSwap swap = b.possibleSwaps().front();
    // Swaps hold tiles, not cells, so the cells are worked out from the grid index: on a board 7
    // wide, index 24 is x = 24 % 7 = 3, y = 24 / 7 = 3.
    const int from = b.grid().GetTileIdx(swap.tileA);
    const int to = b.grid().GetTileIdx(swap.tileB);
    w.Drag(from % b.width(), from / b.width(), to % b.width(), to / b.width());
}

// One kind of activity to interrupt. begin is a plain function pointer, so it takes SwapFirstMatch
// and lambdas without captures; restartAfter counts the seconds from begin and must fall while the
// activity still has something pending.
struct BusyBoard {
    const char* name;
    bool tapBoosters;
    const char* level;  // members of the level file
    void (*begin)(SceneWorld&);
    float restartAfter;
};

TEST(HeadlessScene, ARestartInTheMiddleOfBoardActivityLeavesNothingOfTheLastAttemptAlive) {
    const BusyBoard cases[] = {
        {"a colour bomb and stripes, whose stripes fire 1.5 s later", false, R"("limit": 20)",
         [](SceneWorld& w) {
             PlaceSpecials(w.board(), {"", "", "", "..o-"}, CandyColor::Red);
             w.Drag(2, 3, 3, 3);
         },
         0.5f},
        {"a tap colour bomb's two seconds", true, R"("limit": 20)",
         [](SceneWorld& w) {
             w.board().PlaceTile({3, 3}, PlacedKind::ColorBomb, CandyColor::Red);
             Tap(w, 3, 3);
         },
         1.0f},
        {"a drone in flight", true, R"("limit": 20)",
         [](SceneWorld& w) {
             w.board().PlaceTile({3, 3}, PlacedKind::Drone, CandyColor::Red);
             Tap(w, 3, 3);
         },
         1.0f},
        {"a settle after a plain match", false, R"("limit": 20)", SwapFirstMatch, 0.2f},
        {"the award of the moves left", false, R"("limit": 20, "awardSpecialCandies": true, "score1": 10)",
         [](SceneWorld& w) {
             // With score1 at 10, 100 points win the level with 20 moves left, so the award
             // starts. Its first special comes at about 2.5 s, which puts the restart at 3 s in
             // the middle of it.
             AddScore(w.board(), 100);
             w.scene->CheckEndGame();
         },
         3.0f},
    };
    for (const BusyBoard& c : cases) {
        SceneWorld w(LevelFromRows(kBusyBoard, c.level), c.tapBoosters);
        w.scene->StartGame();
        c.begin(w);
        w.world.Step(c.restartAfter);
        w.scene->RestartGame();
        // Taken right after the restart, before time moves, as the picture the board must keep.
        // The five seconds that follow are longer than the waits named in the cases, so a leftover
        // explosion, fall or award would change the rows, the score or the limit.
        const auto rows = BoardRows(w.board());
        EXPECT_EQ(w.board().gameState().score, 0) << c.name;
        EXPECT_EQ(w.board().currentLimit(), 20) << c.name;
        EXPECT_FALSE(w.board().inputLocked()) << c.name;
        w.world.Step(5.0f);
        EXPECT_EQ(BoardRows(w.board()), rows) << c.name;
        EXPECT_EQ(w.board().gameState().score, 0) << c.name;
        EXPECT_EQ(w.board().gameState().stepsTaken, 0) << c.name;
        EXPECT_EQ(w.board().currentLimit(), 20) << c.name;
        EXPECT_EQ(w.result().outcome, Outcome::Playing) << c.name;
        EXPECT_FALSE(w.board().CurrentlyAwarding()) << c.name;
        // The new attempt plays: a swap is taken and counted.
        SwapFirstMatch(w);
        EXPECT_EQ(w.board().gameState().stepsTaken, 1) << c.name;
    }
}

TEST(HeadlessUi, GoalsCountDownAndTickOffOnce) {
    SceneWorld w(Level(R"("goals": [
        {"$type": "Gemwick.Game.Common.ReachScoreGoal", "score": 500},
        {"$type": "Gemwick.Game.Common.CollectCandyGoal", "candyType": "Red", "amount": 20}])"));
    // The score goal is shown in its own text, so of the two goals only the candy goal is on the
    // list.
    ASSERT_EQ(w.ui.goals.size(), 1u);
    EXPECT_EQ(w.ui.scoreGoalText, "500");
    const auto& red = w.ui.goals[0];
    EXPECT_EQ(red.amountText, "20");
    GameState& state = Counters(w.board());
    for (int i = 0; i < 7; ++i) state.AddCandy(CandyColor::Red);
    w.ui.UpdateGoals(state);
    EXPECT_EQ(red.amountText, "13");
    EXPECT_FALSE(red.isCompleted);
    // 7 + 18 = 25 candies overshoot the goal of 20; the text stops at 0 instead of showing -5.
    for (int i = 0; i < 18; ++i) state.AddCandy(CandyColor::Red);
    w.ui.UpdateGoals(state);
    EXPECT_EQ(red.amountText, "0");
    EXPECT_TRUE(red.isCompleted);
    state.AddCandy(CandyColor::Red);
    w.ui.UpdateGoals(state);
    EXPECT_EQ(red.amountText, "0");
    // UpdateGoals ran twice with the goal met, but the sound belongs to the moment it is
    // completed.
    EXPECT_EQ(Heard(w, "ReachedGoal"), 1);
}

TEST(HeadlessUi, TheChocolateGoalCompletesOnTheRefreshAfterTheLastChocolate) {
    SceneWorld w(LevelFromRows({"RRGR", "GBYC"}, R"("goals": [{"$type": "Gemwick.Game.Common.DestroyAllChocolateGoal"}])"));
    w.scene->StartGame();
    ASSERT_EQ(w.ui.goals.size(), 1u);
    EXPECT_EQ(w.ui.goals[0].amountText, "All");
    // The chocolate in (3, 1) is still there, so this check must leave the game running.
    w.scene->CheckEndGame();
    EXPECT_FALSE(w.scene->gameFinished);

    // The yellow candy goes and takes the chocolate beside it; the explosion refreshes the goals.
    Explode(w.board(), 2, 1);
    EXPECT_TRUE(w.board().gameState().destroyedAllChocolates);
    EXPECT_TRUE(w.ui.goals[0].isCompleted);
    EXPECT_EQ(Heard(w, "ReachedGoal"), 1);
    w.ui.UpdateGoals(w.board().gameState());
    EXPECT_EQ(Heard(w, "ReachedGoal"), 1);
    w.scene->CheckEndGame();
    EXPECT_TRUE(w.world.RunUntil([&] { return w.result().outcome == Outcome::Won; }));
}

TEST(HeadlessUi, TheLowLimitAlertShowsOnceUnlessMovesWereBought) {
    SceneWorld w(Level(R"("limit": 20)"));
    w.ui.ExtraMovesChanged(6);
    EXPECT_FALSE(w.ui.extraMovesShown);
    // 6 left brought no alert; 5 and then 4 together bring one popup, not two.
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

int Specials(GameBoard& board) {
    return static_cast<int>(std::count_if(board.grid().tiles().begin(), board.grid().tiles().end(), IsSpecialCandy));
}

// A 6 x 6 board without a match on it, three moves left of a won level that awards them.
SceneWorld AwardWorld(const std::string& extra = "", bool tapBoosters = false) {
    // Each row is the one above shifted by one letter, so no three alike meet in a line. extra
    // follows the last member directly, so when given it must begin with its own comma.
    return SceneWorld(LevelFromRows({"RGBRGB", "GBRGBR", "BRGBRG", "RGBRGB", "GBRGBR", "BRGBRG"},
                                    R"("limit": 20, "awardSpecialCandies": true)" + extra),
                      tapBoosters);
}

TEST(Award, ThreeMovesLeftBecomeThreeSpecialsThatAllExplodeBeforeTheWin) {
    SceneWorld w = AwardWorld();
    w.scene->StartGame();
    SetLimit(w.board(), 3);
    AddScore(w.board(), 1000);
    w.scene->CheckEndGame();
    w.world.Step(2.5f);  // 1 s, the award popup, 1.5 s
    EXPECT_TRUE(Opened(w, "Popups/SpecialCandiesAwardPopup"));

    std::vector<std::string> limits;
    std::vector<int> specials;
    for (int i = 0; i < 3; ++i) {
        // Read before each step, so the samples fall at 2.5, 2.7 and 2.9 s: one move has become a
        // special by the first, and one more by each of the others.
        limits.push_back(w.ui.limitText);
        specials.push_back(Specials(w.board()));
        w.world.Step(0.2f);
    }
    EXPECT_EQ(limits, (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_EQ(specials, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Heard(w, "BoosterAward"), 3);

    // From here one special goes off every 0.2 s, with whatever its explosion reaches.
    const int scoreBefore = w.board().gameState().score;
    int left = Specials(w.board());
    EXPECT_LT(left, 3);
    while (left > 0) {
        EXPECT_EQ(w.result().outcome, Outcome::Playing);
        w.world.Step(0.2f);
        const int now = Specials(w.board());
        // Strictly fewer after each 0.2 s, though not always by one: an explosion may take other
        // specials with it.
        EXPECT_LT(now, left);
        left = now;
    }
    EXPECT_TRUE(w.world.RunUntil([&] { return w.result().outcome == Outcome::Won; }));
    EXPECT_EQ(Specials(w.board()), 0);
    EXPECT_GT(w.result().score, scoreBefore);
    EXPECT_EQ(w.board().currentLimit(), 0);
}

TEST(Award, TheSpecialKindFollowsTheLevelAndTheTapVariant) {
    struct Case {
        const char* awarded;
        bool tapBoosters;
        bool (*isKind)(const Tile*);
    };
    const Case cases[] = {
        {"Striped", false, [](const Tile* t) { return dynamic_cast<const StripedCandy*>(t) != nullptr; }},
        {"Wrapped", false, [](const Tile* t) { return dynamic_cast<const WrappedCandy*>(t) != nullptr; }},
        {"Striped", true, [](const Tile* t) { return dynamic_cast<const LineBomb*>(t) != nullptr; }},
        {"Wrapped", true, [](const Tile* t) { return dynamic_cast<const Dynamite*>(t) != nullptr; }},
    };
    for (const Case& c : cases) {
        SceneWorld w = AwardWorld(std::string(R"(, "awardedSpecialCandyType": ")") + c.awarded + "\"", c.tapBoosters);
        w.scene->StartGame();
        // With one move left a single special is awarded, so the first one found is the awarded
        // one.
        SetLimit(w.board(), 1);
        AddScore(w.board(), 1000);
        w.scene->CheckEndGame();
        w.world.Step(2.5f);
        const auto it = std::find_if(w.board().grid().tiles().begin(), w.board().grid().tiles().end(), IsSpecialCandy);
        ASSERT_NE(it, w.board().grid().tiles().end()) << c.awarded << " " << c.tapBoosters;
        EXPECT_TRUE(c.isKind(*it)) << c.awarded << " " << c.tapBoosters;
    }
}

TEST(Award, ASpecialThatHasJustFallenFiresWhereItStands) {
    // Under a roof, so nothing refills. The vertical striped candy in (0, 1) goes first: its
    // column sets off the horizontal one in (0, 4), whose row lets columns 1 and 2 fall by a
    // cell. The blue striped candy falls from row 2 to row 3 and goes next, 0.2 s later, while
    // its fall may still be ending: its row is row 3 (the purple), not row 2 (the yellows).
    SceneWorld w(LevelWithSpecials({"UUU", "RYY", "GPB", "OBO", "ROG", "GOB"},
                                   {"...", "|..", "..-", "...", "-..", "..."}));
    GameBoard& b = w.board();
    w.scene->StartGame();
    // There are no moves to turn into specials, and the award is started directly, so what goes
    // off is what the layout holds.
    SetLimit(b, 0);
    b.AwardSpecialCandies();
    ASSERT_TRUE(w.world.RunUntil([&] { return w.result().outcome == Outcome::Won; }, 20));
    // After the fall row 3 holds the purple beside the blue candy, and row 2 both yellows. Firing
    // in row 2 would have collected two yellows and no purple.
    EXPECT_EQ(b.gameState().collectedCandies[CandyColor::Purple], 1);
    EXPECT_EQ(b.gameState().collectedCandies[CandyColor::Yellow], 0);
}

TEST(Award, ABoardWithoutPlainCandiesGoesStraightToTheWin) {
    SceneWorld w(LevelFromRows({"MUM", "URU"}, R"("limit": 20, "awardSpecialCandies": true)"));
    // Takes out the one red candy; what is left are M and U cells, nothing the award could turn
    // into a special.
    ClearCell(w.board(), 1, 1);
    w.scene->StartGame();
    SetLimit(w.board(), 3);
    AddScore(w.board(), 1000);
    w.scene->CheckEndGame();
    EXPECT_TRUE(w.world.RunUntil([&] { return w.result().outcome == Outcome::Won; }, 10));
    EXPECT_EQ(Heard(w, "BoosterAward"), 0);
    EXPECT_EQ(w.board().currentLimit(), 3);
}

}  // namespace
