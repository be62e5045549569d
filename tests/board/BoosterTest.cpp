/*
 * Plays boosters on small headless levels and checks what each one clears, scores, counts and
 * costs. The tests that use a booster during play go through BoosterPlay, which fills the stock,
 * starts the game and aims the booster; a press on a cell then spends it, and ExpectUsed checks
 * the bookkeeping. Rows of letters describe the board from the top, so cell (x, y) is letter x of
 * row y. Time moves only when a test steps the world, so checks made right after a press see the
 * board before anything falls. The last two tests cover boosters applied before the first move,
 * which take no press.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/BoardText.h"
#include "board/GameBoard.h"
#include "board/HeadlessGameScene.h"
#include "board/Tile.h"
#include "fixtures/SceneFixture.h"

namespace {

using namespace Gemwick::Testing;

// A booster bar button that remembers the amount it last showed.
class FakeButton : public IBoosterButton {
public:
    explicit FakeButton(BoosterType type) : type(type) {}
    BoosterType type;
    // Starts at -1, which is no possible stock, so a button that was never updated cannot pass for
    // one showing an amount.
    int shown = -1;
    BoosterType boosterType() const override { return type; }
    void UpdateAmount(int amount) override { shown = amount; }
};

// A level being played, three of every booster in stock and the booster of `button` aimed.
class BoosterPlay {
public:
    // The stock is filled before the booster is aimed, and ExpectUsed relies on the three set
    // here. The scene reaches this same button again when a later press updates it, so the object
    // has to stay where it is while the booster is aimed.
    BoosterPlay(const std::vector<std::string>& rows, BoosterType type, bool tapBoosters = false)
        : w(LevelFromRows(rows), tapBoosters), button(type) {
        for (BoosterType t : {BoosterType::Lollipop, BoosterType::Bomb, BoosterType::Switch, BoosterType::ColorBomb}) {
            w.player.boosterAmount[t] = 3;
        }
        w.scene->StartGame();
        w.scene->EnableBoosterMode(button);
    }

    GameBoard& board() { return w.board(); }
    engine::Vec3 Cell(int x, int y) { return CellCentre(board(), x, y); }
    void Press(int x, int y) { w.world.Press(Cell(x, y)); }
    // Puts a horizontal striped red in the cell.
    Tile* Striped(int x, int y) { return board().PlaceTile({x, y}, PlacedKind::HorizontalStriped, CandyColor::Red); }
    // Adds up the six candy colours only; blockers and collectables are counted in other maps of
    // the game state.
    int Collected() {
        int total = 0;
        for (const CandyColor c : {CandyColor::Blue, CandyColor::Green, CandyColor::Orange, CandyColor::Purple,
                                   CandyColor::Red, CandyColor::Yellow}) {
            total += board().gameState().collectedCandies[c];
        }
        return total;
    }
    // The booster was used once: one less in stock, saved, shown, booster mode over, no move.
    void ExpectUsed(const char* what) {
        // Two is the starting three less one, and the save count runs from construction, so this
        // holds for just one use per BoosterPlay.
        EXPECT_EQ(w.player.boosterAmount[button.type], 2) << what;
        EXPECT_EQ(w.player.saves, 1) << what;
        EXPECT_EQ(button.shown, 2) << what;
        EXPECT_FALSE(w.scene->boosterMode) << what;
        EXPECT_EQ(board().gameState().stepsTaken, 0) << what;
    }

    SceneWorld w;
    FakeButton button;
};

// Four wide and three high, with the red at (1, 1). A three by three square around that red covers
// the board except column 3, so in row 1 only (3, 1) lies outside it.
const std::vector<std::string> kSmall = {"GBYG", "YRBY", "BYGB"};

TEST(Boosters, ABoosterNamedByItsCellIsUsedAsAPressThere) {
    BoosterPlay p({"GBYG", "YUBY", "BYGB"}, BoosterType::Lollipop);
    // The refusal must leave the booster aimed, because the next call uses it on another cell
    // without aiming again.
    EXPECT_FALSE(p.board().UseBooster(p.button, {1, 1})) << "an unbreakable block takes none";
    EXPECT_TRUE(p.w.scene->boosterMode);
    EXPECT_TRUE(p.board().UseBooster(p.button, {2, 1}));
    EXPECT_EQ(p.board().GetTile(2, 1), nullptr);
    EXPECT_EQ(p.board().gameState().collectedCandies[CandyColor::Blue], 1);
    p.ExpectUsed("lollipop by its cell");
    // No time has been stepped since the lollipop went off, so this refusal comes from the state
    // of the board and not from the cell, which holds a plain green.
    EXPECT_FALSE(p.board().UseBooster(p.button, {0, 0})) << "the board settles first";
}

TEST(Boosters, ALollipopOnAStripedCandyFiresItsLineAndCountsEveryCandy) {
    BoosterPlay p(kSmall, BoosterType::Lollipop);
    p.Striped(1, 1);
    p.Press(1, 1);
    // The striped red and the rest of its row: yellow, blue, yellow.
    EXPECT_EQ(p.board().gameState().collectedCandies[CandyColor::Red], 1);
    EXPECT_EQ(p.board().gameState().collectedCandies[CandyColor::Yellow], 2);
    // One red, two yellows and one blue make four. The total also shows that no candy outside row
    // 1 was counted.
    EXPECT_EQ(p.Collected(), 4);
    p.ExpectUsed("lollipop");
}

TEST(Boosters, ABombOnAStripedCandyFiresTheLineTooButCountsNothing) {
    BoosterPlay p(kSmall, BoosterType::Bomb);
    p.Striped(1, 1);
    p.Press(1, 1);
    EXPECT_EQ(p.Collected(), 0);
    // The square of nine, the striped one among them, and the end of the row it fired.
    const GameConfiguration& config = p.board().gameConfig();
    // Ten tiles score: eight plain candies and the striped one in the square, plus the plain candy
    // at (3, 1). The row crosses (0, 1) and (2, 1) as well, but these lie in the square and score
    // once.
    EXPECT_EQ(p.board().gameState().score,
              9 * config.GetTileScore(TileScoreType::NormalCandy) + config.GetTileScore(TileScoreType::SpecialCandy));
    p.ExpectUsed("bomb");
}

TEST(Boosters, ABombInACornerTakesItsFourCellsButTheUnbreakableBlockAndTheCherry) {
    // The square around (0, 0) has four cells on the board: the red, the unbreakable block at (1,
    // 0), the marshmallow at (0, 1) and the cherry at (1, 1).
    BoosterPlay p({"RUY", "McB", "YBG"}, BoosterType::Bomb);
    GameBoard& b = p.board();
    Tile* cherry = b.GetTile(1, 1);
    // Tiles are remembered by pointer before the press, so the comparison afterwards proves that
    // the same objects are still there, not merely tiles of the same kind.
    const std::vector<Tile*> untouched = {b.GetTile(2, 0), b.GetTile(2, 1), b.GetTile(0, 2), b.GetTile(2, 2)};
    Tile* unbreakable = b.GetTile(1, 0);
    p.Press(0, 0);
    EXPECT_EQ(b.GetTile(1, 0), unbreakable);
    EXPECT_EQ(b.GetTile(0, 1), nullptr);
    EXPECT_EQ(b.GetTile(1, 1), cherry);
    EXPECT_EQ(b.gameState().collectedSpecialBlocks[SpecialBlockType::Marshmallow], 1);
    EXPECT_EQ((std::vector<Tile*>{b.GetTile(2, 0), b.GetTile(2, 1), b.GetTile(0, 2), b.GetTile(2, 2)}), untouched);
    p.ExpectUsed("corner bomb");
}

// A match breaks the blockers beside it; the bomb's square takes only what lies in it.
TEST(Boosters, ABombSparesTheBlockersBesideItsSquare) {
    // The square around (2, 1) spans columns 1 to 3. The marshmallows in columns 0 and 4 touch the
    // cleared candies at (1, 1) and (3, 1), so breaking neighbours as a match does would take
    // both.
    BoosterPlay p({"GBYGBY", "MRBYMG", "BYGBYG"}, BoosterType::Bomb);
    GameBoard& b = p.board();
    const std::vector<Tile*> beside = {b.GetTile(0, 1), b.GetTile(4, 1)};
    p.Press(2, 1);
    EXPECT_EQ((std::vector<Tile*>{b.GetTile(0, 1), b.GetTile(4, 1)}), beside);
    EXPECT_EQ(b.gameState().collectedSpecialBlocks[SpecialBlockType::Marshmallow], 0);
    EXPECT_EQ(b.GetTile(1, 1), nullptr);
    EXPECT_EQ(b.GetTile(3, 1), nullptr);
    p.ExpectUsed("bomb beside marshmallows");
}

// One press on (0, 0) with the colour bomb booster. When used is false the cell keeps its tile,
// the booster stays aimed and the stock stays at three.
struct ColorBombCase {
    const char* name;
    bool tapBoosters;
    std::vector<std::string> rows;
    std::string after;  // CellText of (0, 0)
    bool used;
};

TEST(Boosters, TheColourBombBoosterTurnsItsTargetIntoAColourBomb) {
    const ColorBombCase cases[] = {
        {"a colour bomb", false, {"RGB"}, "**", true},
        {"a tap colour bomb of the candy's colour", true, {"RGB"}, "*R", true},
        {"not on a chocolate in the tap variant", true, {"CGB"}, "C ", false},
        {"on a chocolate otherwise", false, {"CGB"}, "**", true},
    };
    for (const ColorBombCase& c : cases) {
        // Each case needs a new game, since ExpectUsed counts the stock and the saves from the
        // start.
        BoosterPlay p(c.rows, BoosterType::ColorBomb, c.tapBoosters);
        p.Press(0, 0);
        EXPECT_EQ(CellText(p.board().grid(), 0, 0), c.after) << c.name;
        if (c.used) {
            p.ExpectUsed(c.name);
        } else {
            EXPECT_TRUE(p.w.scene->boosterMode) << c.name;
            EXPECT_EQ(p.w.player.boosterAmount[BoosterType::ColorBomb], 3) << c.name;
        }
    }
}

TEST(Boosters, APressOffTheBoardGivesUpTheBoosterWhileAnUnbreakableBlockIsIgnored) {
    BoosterPlay p({"RUB", "GBR"}, BoosterType::Lollipop);
    p.Press(1, 0);
    EXPECT_TRUE(p.w.scene->boosterMode);
    EXPECT_NE(p.board().GetTile(1, 0), nullptr);
    // Cell (2, 1) is the last one of the bottom row, so moving 40 to the right lands beyond the
    // board. Giving up costs nothing: the stock stays at three and nothing is saved.
    p.w.world.Press(p.Cell(2, 1) + engine::Vec3{40, 0, 0});
    EXPECT_FALSE(p.w.scene->boosterMode);
    EXPECT_EQ(p.w.player.boosterAmount[BoosterType::Lollipop], 3);
    EXPECT_EQ(p.w.player.saves, 0);
}

TEST(Boosters, TheSwitchExchangesTwoCandiesThatMakeNoMatch) {
    // After the exchange the rows read GRB and GBR. Column 0 then holds just two greens and no
    // three candies line up, so the swap has to stand without a match.
    BoosterPlay p({"RGB", "GBR"}, BoosterType::Switch);
    p.w.world.Press(p.Cell(0, 0));
    p.w.world.DragTo(p.Cell(1, 0));
    p.w.world.Release(p.Cell(1, 0));
    // Gives the exchange time to finish, as the position check below needs the candy to be exactly
    // at its new cell centre.
    p.w.world.Step(0.25f);
    EXPECT_EQ(CellText(p.board().grid(), 0, 0), "G ");
    EXPECT_EQ(CellText(p.board().grid(), 1, 0), "R ");
    EXPECT_EQ(p.board().GetTile(1, 0)->transform().position(), p.Cell(1, 0));
    EXPECT_EQ(std::count(p.w.sounds.begin(), p.w.sounds.end(), "Error"), 0);
    p.ExpectUsed("switch");
}

TEST(Boosters, AimingABoosterEndsTheHint) {
    // Swapping (1, 1) with (2, 1) would line up three yellows in column 2, so there is a move to
    // hint at.
    BoosterPlay p({"RBYG", "GYRB", "RBYG"}, BoosterType::Bomb);
    GameBoard& b = p.board();
    // The constructor has already aimed the bomb, so it is put down first to let a hint appear,
    // then aimed again.
    p.w.scene->DisableBoosterMode();
    b.StartHintRoutine();
    p.w.world.Step(1);
    p.w.world.Step(5);
    ASSERT_FALSE(b.suggestedMatch().empty());
    p.w.scene->EnableBoosterMode(p.button);
    EXPECT_TRUE(b.suggestedMatch().empty());
    // Waits as long as the one and five seconds that brought up the first hint, which shows that
    // the hint is stopped and not just cleared once.
    p.w.world.Step(6);
    EXPECT_TRUE(b.suggestedMatch().empty());
}

TEST(Boosters, APreLevelBoosterLandsOnTheFirstCandyFromARandomCell) {
    BoosterPlay p({"U.R", "GU."}, BoosterType::Bomb);
    GameBoard& b = p.board();
    // The search runs forward from the random index, then backward from it. From index 4, the
    // block at 4 and the cell at 5 hold no candy, so it turns back to index 3, which is (0, 1).
    // Wrapping round to the start would have found (2, 0) instead.
    const struct {
        int randNum;
        TileDef cell;
    } cases[] = {{0, {2, 0}}, {2, {2, 0}}, {3, {0, 1}}, {4, {0, 1}}, {5, {0, 1}}};
    for (const auto& c : cases) {
        EXPECT_EQ(FindGoodBlockPlace(b.grid().tiles(), c.randNum), b.GetTile(c.cell.x, c.cell.y)) << c.randNum;
    }
    SceneWorld blocked(LevelFromRows({"UMR"}));
    // Leaves an unbreakable block, a marshmallow and an empty cell. None of them will do, so the
    // result is null and a caller has to expect that.
    ClearCell(blocked.board(), 2, 0);
    EXPECT_EQ(FindGoodBlockPlace(blocked.board().grid().tiles(), 1), nullptr);
}

TEST(Boosters, TwoPreLevelBoostersApplyInTurnBeforeTheFirstMove) {
    SceneWorld w(LevelFromRows({"GBYGB", "YRBYG", "BYGBY", "GBYGB", "YRBYG"}));
    GameBoard& b = w.board();
    w.scene->StartGame();
    w.scene->StartRoutine(w.scene->ApplyStartBoosters({BoosterType::Bomb, BoosterType::Lollipop}));
    // The bomb goes off between 0.85 and 0.95 seconds; the lollipop has followed by 1.9 seconds.
    // These steps depend on the delays in the routine and must change with them.
    w.world.Step(0.85f);
    EXPECT_EQ(b.gameState().score, 0);
    w.world.Step(0.1f);
    // The bomb scores its square but counts no candy.
    const int afterBomb = b.gameState().score;
    EXPECT_GT(afterBomb, 0);
    int counted = 0;
    for (const CandyColor c : {CandyColor::Blue, CandyColor::Green, CandyColor::Yellow, CandyColor::Red}) {
        counted += b.gameState().collectedCandies[c];
    }
    EXPECT_EQ(counted, 0);
    w.world.Step(0.95f);
    EXPECT_GT(b.gameState().score, afterBomb);
    counted = 0;
    for (const CandyColor c : {CandyColor::Blue, CandyColor::Green, CandyColor::Yellow, CandyColor::Red}) {
        counted += b.gameState().collectedCandies[c];
    }
    // The lollipop counts the candy it takes, unlike the bomb, so one is the least that can be
    // counted by now.
    EXPECT_GE(counted, 1);
    EXPECT_EQ(b.gameState().stepsTaken, 0);
    ASSERT_TRUE(w.world.RunUntil([&] { return !b.inputLocked(); }, 60));
}

}  // namespace
