#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "board/Combos.h"
#include "board/FxPool.h"
#include "board/GameBoard.h"
#include "board/Tile.h"
#include "fixtures/BoardFixture.h"

namespace {

using namespace Gemwick::Testing;

// Seven by seven, reds at (1, 1), (5, 2), (2, 3), (3, 3), (1, 5) and (6, 5), an unbreakable
// block in the top left corner.
const std::vector<std::string> kBoard = {
    "UBYGBYG", "YRBYGBY", "BYGBYRB", "GBRRBYG", "YGBYGBY", "BRYBYGR", "GBYGBYG",
};

// What is left of the board, a cell a letter: . empty, x plain candy, s striped, w wrapped,
// U blocker, * colour bomb.
int CandiesCollected(const GameBoard& b) {
    int total = 0;
    for (const CandyColor color : {CandyColor::Blue, CandyColor::Green, CandyColor::Orange, CandyColor::Purple,
                                   CandyColor::Red, CandyColor::Yellow}) {
        total += b.gameState().collectedCandies[color];
    }
    return total;
}

std::vector<std::string> Mask(const GameBoard& b) {
    std::vector<std::string> rows;
    for (int y = 0; y < b.height(); ++y) {
        std::string row;
        for (int x = 0; x < b.width(); ++x) {
            const Tile* tile = b.GetTile(x, y);
            // The question mark stays for a tile of none of the listed kinds, so it shows up as a
            // mismatch. The specific kinds are tried before Candy, so a tile that also passes as a
            // Candy keeps its own letter.
            char c = '?';
            if (tile == nullptr) c = '.';
            else if (As<StripedCandy>(tile) != nullptr) c = 's';
            else if (As<WrappedCandy>(tile) != nullptr) c = 'w';
            else if (As<Candy>(tile) != nullptr) c = 'x';
            else if (As<SpecialBlock>(tile) != nullptr) c = 'U';
            else if (As<ColorBomb>(tile) != nullptr) c = '*';
            row += c;
        }
        rows.push_back(row);
    }
    return rows;
}

enum class Kind { Candy, Horizontal, Vertical, Wrapped, Bomb };

// Puts a red special of `kind` in the cell; a plain candy stays as it is.
Tile* Make(BoardWorld& w, Kind kind, int x, int y) {
    GameBoard& b = w.board();
    if (kind == Kind::Candy) {
        return b.GetTile(x, y);
    }
    switch (kind) {
        case Kind::Horizontal: return w.Place(x, y, PlacedKind::HorizontalStriped);
        case Kind::Vertical: return w.Place(x, y, PlacedKind::VerticalStriped);
        case Kind::Wrapped: return w.Place(x, y, PlacedKind::Wrapped);
        default: return w.Place(x, y, PlacedKind::ColorBomb);
    }
}

struct SwapCase {
    const char* name;
    Kind a;  // the tile dragged onto, now at (2, 3)
    Kind b;  // the dragged tile, now at the centre (3, 3)
    // A type_info object lives until the program ends, so a reference is enough. It has to be
    // bound in each case, which suits this table because every pair forms a combo.
    const std::type_info& combo;
    std::vector<std::string> after;
};

TEST(SwapCombos, EachPairOfSpecialsHasItsEffectAroundTheCentre) {
    const SwapCase cases[] = {
        {"two colour bombs clear every candy", Kind::Bomb, Kind::Bomb, typeid(TwoColorBombCombo),
         {"U......", ".......", ".......", ".......", ".......", ".......", "......."}},
        {"colour bomb and wrapped", Kind::Bomb, Kind::Wrapped, typeid(ColorBombWithWrappedCandyCombo),
         {"Uxxxxxx", "xwxxxxx", "xxxxxwx", "xx.wxxx", "xxxxxxx", "xwxxxxw", "xxxxxxx"}},
        {"wrapped and colour bomb", Kind::Wrapped, Kind::Bomb, typeid(ColorBombWithWrappedCandyCombo),
         {"Uxxxxxx", "xwxxxxx", "xxxxxwx", "xxw.xxx", "xxxxxxx", "xwxxxxw", "xxxxxxx"}},
        {"colour bomb and striped", Kind::Bomb, Kind::Vertical, typeid(ColorBombWithStripedCandyCombo),
         {"Uxxxxxx", "xsxxxxx", "xxxxxsx", "xx.sxxx", "xxxxxxx", "xsxxxxs", "xxxxxxx"}},
        {"colour bomb and a plain red", Kind::Bomb, Kind::Candy, typeid(ColorBombWithCandyCombo),
         {"Uxxxxxx", "x.xxxxx", "xxxxx.x", "xx..xxx", "xxxxxxx", "x.xxxx.", "xxxxxxx"}},
        {"a plain red and colour bomb", Kind::Candy, Kind::Bomb, typeid(ColorBombWithCandyCombo),
         {"Uxxxxxx", "x.xxxxx", "xxxxx.x", "xx..xxx", "xxxxxxx", "x.xxxx.", "xxxxxxx"}},
        {"two wrapped clear five by five", Kind::Wrapped, Kind::Wrapped, typeid(TwoWrappedCandyCombo),
         {"Uxxxxxx", "x.....x", "x.....x", "x.....x", "x.....x", "x.....x", "xxxxxxx"}},
        {"wrapped and striped clear three rows and three columns", Kind::Wrapped, Kind::Horizontal,
         typeid(WrappedWithStripedCandyCombo),
         {"Ux...xx", "xx...xx", ".......", ".......", ".......", "xx...xx", "xx...xx"}},
        {"two horizontal stripes clear three rows", Kind::Horizontal, Kind::Horizontal,
         typeid(TwoStripedCandyCombo),
         {"Uxxxxxx", "xxxxxxx", ".......", ".......", ".......", "xxxxxxx", "xxxxxxx"}},
        {"two vertical stripes clear three columns", Kind::Vertical, Kind::Vertical, typeid(TwoStripedCandyCombo),
         {"Ux...xx", "xx...xx", "xx...xx", "xx...xx", "xx...xx", "xx...xx", "xx...xx"}},
        {"crossed stripes clear a row and a column", Kind::Vertical, Kind::Horizontal, typeid(TwoStripedCandyCombo),
         {"Uxx.xxx", "xxx.xxx", "xxx.xxx", ".......", "xxx.xxx", "xxx.xxx", "xxx.xxx"}},
    };
    // The kind as drawn over the red candies of (2, 3) and (3, 3).
    auto mark = [](Kind kind) {
        switch (kind) {
            case Kind::Horizontal: return '-';
            case Kind::Vertical: return '|';
            case Kind::Wrapped: return '@';
            case Kind::Bomb: return 'o';
            case Kind::Candy: break;
        }
        return '.';
    };
    for (const SwapCase& c : cases) {
        std::vector<std::string> specials(kBoard.size(), std::string(kBoard[0].size(), '.'));
        specials[3][2] = mark(c.a);
        specials[3][3] = mark(c.b);
        BoardWorld w(LevelWithSpecials(kBoard, specials));
        GameBoard& b = w.board();
        ComboDetector combos;
        Tile* tileA = b.GetTile(2, 3);
        Tile* tileB = b.GetTile(3, 3);
        Combo* combo = combos.GetCombo(tileA, tileB);
        ASSERT_NE(combo, nullptr) << c.name;
        EXPECT_EQ(typeid(*combo), c.combo) << c.name;
        combo->Resolve(BoardTestAccess::rules(b));
        EXPECT_EQ(Mask(b), c.after) << c.name;
    }
}

TEST(SwapCombos, PlainCandiesAndLoneSpecialsMakeNone) {
    BoardWorld w(LevelFromRows(kBoard));
    GameBoard& b = w.board();
    ComboDetector combos;
    Tile* striped = Make(w, Kind::Horizontal, 3, 3);
    EXPECT_EQ(combos.GetCombo(b.GetTile(2, 3), b.GetTile(1, 3)), nullptr);
    EXPECT_EQ(combos.GetCombo(b.GetTile(2, 3), striped), nullptr);
    // A colour bomb and a blocker: a blocker is not a candy.
    EXPECT_EQ(combos.GetCombo(Make(w, Kind::Bomb, 1, 0), b.GetTile(0, 0)), nullptr);
}

TEST(SwapCombos, TheStripesAColourBombMakesFireTogetherAMomentLater) {
    BoardWorld w(LevelFromRows(kBoard));
    GameBoard& b = w.board();
    ComboDetector combos;
    Combo* combo = combos.GetCombo(Make(w, Kind::Bomb, 2, 3), Make(w, Kind::Horizontal, 3, 3));
    ASSERT_NE(combo, nullptr);
    combo->Resolve(BoardTestAccess::rules(b));
    std::vector<Tile*> stripes;
    for (Tile* tile : b.grid().tiles()) {
        if (As<StripedCandy>(tile) != nullptr) stripes.push_back(tile);
    }
    // Five reds besides the one the bomb took the place of, the striped one included.
    ASSERT_EQ(stripes.size(), 5u);
    w.world.Step(1.4f);
    EXPECT_TRUE(b.inputLocked());
    for (Tile* stripe : stripes) {
        EXPECT_GE(b.grid().GetTileIdx(stripe), 0);
    }
    w.world.Step(0.2f);
    for (Tile* stripe : stripes) {
        EXPECT_LT(b.grid().GetTileIdx(stripe), 0);
    }
    ASSERT_TRUE(w.world.RunUntil([&] { return !b.inputLocked(); }, 30));
}

TEST(SwapCombos, DraggingAColourBombOntoARedTakesEveryRedAndCountsOneMove) {
    BoardWorld w(LevelFromRows(kBoard));
    GameBoard& b = w.board();
    Make(w, Kind::Bomb, 2, 3);
    // The striped red among the reds fires its row as it goes.
    w.Place(1, 5, PlacedKind::HorizontalStriped);
    w.PressCell(2, 3);
    w.DragToCell(3, 3);
    EXPECT_EQ(b.gameState().stepsTaken, 1);
    w.world.Step(0.25f);
    // Every red, and the rest of the striped candy's row: two blues, two yellows, a green.
    EXPECT_EQ(b.gameState().collectedCandies[CandyColor::Red], 5);
    EXPECT_EQ(b.gameState().collectedCandies[CandyColor::Blue], 2);
    EXPECT_EQ(b.gameState().collectedCandies[CandyColor::Yellow], 2);
    EXPECT_EQ(b.gameState().collectedCandies[CandyColor::Green], 1);
    EXPECT_EQ(w.SoundCount("Error"), 0);
    ASSERT_TRUE(w.world.RunUntil([&] { return !b.inputLocked(); }, 60));
    EXPECT_EQ(b.gameState().stepsTaken, 1);
}

// A red tap special of the fixture's marks put into the cell: - line bomb, @ dynamite, o tap
// colour bomb, ^ drone; . leaves the plain candy.
Tile* MakeTap(BoardWorld& w, char mark, int x, int y) { return PlaceSpecial(w.board(), mark, x, y, CandyColor::Red); }

struct TapCase {
    const char* name;
    char tapped;
    const char* neighbours;  // above, right, below, left of the centre
    // A pointer rather than a reference, because a case without a combo needs a null value.
    const std::type_info* combo;  // none: the tile goes off alone
    // The tapped tile plus its neighbours that are specials: "cdxx" around a tapped l gives 3. It
    // goes unread when no combo is expected.
    std::size_t merged;
};

TEST(TapCombos, TheCountsOfTheTappedTileAndItsNeighboursChooseTheCombo) {
    const TapCase cases[] = {
        {"a lone dynamite", '@', "....", nullptr, 0},
        {"a drone beside a line bomb", '^', "-...", nullptr, 0},
        {"two colour bombs", 'o', ".o..", &typeid(TwoColorBombTapCombo), 2},
        {"colour bomb, dynamite and line bomb", '-', "o@..", &typeid(ColorBombWithDynamiteTapCombo), 3},
        {"colour bomb and line bomb", 'o', "..-.", &typeid(ColorBombWithLineBombTapCombo), 2},
        {"two dynamites", '@', "...@", &typeid(TwoDynamiteTapCombo), 2},
        {"line bomb beside dynamite and a line bomb", '-', "@-..", &typeid(DynamiteWithLineBombTapCombo), 3},
        {"three line bombs", '-', "-.-.", &typeid(TwoLineBombTapCombo), 3},
        {"a drone between two line bombs", '^', ".-.-", &typeid(TwoLineBombTapCombo), 3},
    };
    const int around[4][2] = {{3, 2}, {4, 3}, {3, 4}, {2, 3}};
    for (const TapCase& c : cases) {
        BoardWorld w(LevelFromRows(kBoard), /*tapBoosters=*/true);
        GameBoard& b = w.board();
        ComboDetector combos;
        Tile* tapped = MakeTap(w, c.tapped, 3, 3);
        for (int i = 0; i < 4; ++i) {
            MakeTap(w, c.neighbours[i], around[i][0], around[i][1]);
        }
        TapCombo* combo = combos.GetTapCombo(tapped, b.grid().GetTileNeighbors(tapped));
        if (c.combo == nullptr) {
            EXPECT_EQ(combo, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(combo, nullptr) << c.name;
        EXPECT_EQ(typeid(*combo), *c.combo) << c.name;
        EXPECT_EQ(combo->tappedTile, tapped) << c.name;
        ASSERT_EQ(combo->meregedTiles.size(), c.merged) << c.name;
        EXPECT_EQ(combo->meregedTiles[0], tapped) << c.name;
    }
}

TEST(TapCombos, ATappedLineBombMergesWithItsNeighboursThenSweepsThreeRowsAndColumns) {
    BoardWorld w(LevelFromRows(kBoard), /*tapBoosters=*/true);
    GameBoard& b = w.board();
    w.PlaceSpecials({"", "", "...@", "...--"});
    Tile* tapped = b.GetTile(3, 3);
    Tile* dynamite = b.GetTile(3, 2);
    Tile* second = b.GetTile(4, 3);
    w.PressCell(3, 3);
    w.ReleaseCell(3, 3);
    EXPECT_TRUE(b.inputLocked());
    w.world.Step(0.3f);
    EXPECT_TRUE(tapped->gameObject().activeSelf());
    w.world.Step(0.4f);
    // Merged and hidden; the combo has gone off.
    for (Tile* tile : {tapped, dynamite, second}) {
        EXPECT_FALSE(tile->gameObject().activeSelf());
        EXPECT_LT(b.grid().GetTileIdx(tile), 0);
    }
    // Three rows and three columns: 33 cells, 30 of them candies.
    EXPECT_EQ(CandiesCollected(b), 30);
    EXPECT_EQ(b.gameState().stepsTaken, 1);
    ASSERT_TRUE(w.world.RunUntil([&] { return !b.inputLocked(); }, 60));
}

// What each merge clears once it goes off, counted in candies: the tapped special and those it
// merged with are not candies, nor is the unbreakable corner.
TEST(TapCombos, EachMergeClearsItsOwnShapeAroundTheTappedSpecial) {
    struct Case {
        const char* name;
        char tapped;
        std::vector<std::pair<char, std::pair<int, int>>> beside;
        // When the merge has gone off, before anything that falls in can match.
        float seconds;
        int collected;
    };
    const Case cases[] = {
        // The whole 7 x 7 around (3, 3): 49 cells less the corner and the two dynamites.
        {"two dynamites", '@', {{'@', {3, 2}}}, 2.0f, 46},
        // Row 3 and column 3: 13 cells less the three line bombs.
        {"three line bombs", '-', {{'-', {3, 2}}, {'-', {3, 4}}}, 0.8f, 10},
    };
    for (const Case& c : cases) {
        BoardWorld w(LevelFromRows(kBoard), /*tapBoosters=*/true);
        GameBoard& b = w.board();
        MakeTap(w, c.tapped, 3, 3);
        for (const auto& [kind, cell] : c.beside) MakeTap(w, kind, cell.first, cell.second);
        w.PressCell(3, 3);
        w.ReleaseCell(3, 3);
        w.world.Step(c.seconds);
        EXPECT_EQ(CandiesCollected(b), c.collected) << c.name;
        ASSERT_TRUE(w.world.RunUntil([&] { return !b.inputLocked(); }, 60)) << c.name;
    }
}

TEST(TapCombos, TwoTapColourBombsWaitForTheMegaEffectThenClearEveryCandyAndSpecial) {
    BoardWorld w(LevelFromRows(kBoard), /*tapBoosters=*/true);
    GameBoard& b = w.board();
    w.PlaceSpecials({"", "", "", "..oo", "", "", "......@"}, CandyColor::Red);
    w.PressCell(3, 3);
    w.ReleaseCell(3, 3);
    Tile* corner = b.GetTile(0, 1);
    w.world.Step(0.7f);
    w.world.Step(1.9f);
    EXPECT_EQ(b.GetTile(0, 1), corner);
    EXPECT_EQ(CandiesCollected(b), 0);
    w.world.Step(0.1f);
    // Every cell but the unbreakable block and the three specials held a candy.
    EXPECT_EQ(CandiesCollected(b), 45);
    EXPECT_EQ(b.gameState().stepsTaken, 1);
    ASSERT_TRUE(w.world.RunUntil([&] { return !b.inputLocked(); }, 60));
}

TEST(TapCombos, ADynamiteWithNoTapSpecialBesideItGoesOffAlone) {
    BoardWorld w(LevelFromRows(kBoard), /*tapBoosters=*/true);
    GameBoard& b = w.board();
    MakeTap(w, '@', 3, 3);
    w.PressCell(3, 3);
    w.ReleaseCell(3, 3);
    EXPECT_EQ(Mask(b), (std::vector<std::string>{"Uxxxxxx", "xxxxxxx", "xx...xx", "xx...xx", "xx...xx", "xxxxxxx",
                                                 "xxxxxxx"}));
    EXPECT_EQ(b.gameState().stepsTaken, 1);
    EXPECT_EQ(w.SoundCount("CandyWrap"), 1);
}

}  // namespace
