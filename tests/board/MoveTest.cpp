#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardText.h"
#include "board/ComboHandler.h"
#include "board/Combos.h"
#include "board/GameBoard.h"
#include "board/Tile.h"
#include "engine/Animator.h"
#include "engine/World.h"
#include "services/GameEvents.h"
#include "fixtures/BoardFixture.h"

namespace {

using namespace Gemwick::Testing;

// Everything a player could see of the board: the grid and where each tile stands.
struct Snapshot {
    std::vector<std::string> rows;
    std::vector<engine::Vec3> positions;
};

Snapshot Take(BoardWorld& w) {
    Snapshot shot{w.Rows(), {}};
    for (Tile* tile : w.board().grid().tiles()) {
        shot.positions.push_back(tile != nullptr ? tile->transform().position() : engine::Vec3{});
    }
    return shot;
}

void ExpectUnchanged(BoardWorld& w, const Snapshot& before, const std::string& what) {
    const Snapshot after = Take(w);
    EXPECT_EQ(after.rows, before.rows) << what;
    for (std::size_t i = 0; i < before.positions.size(); ++i) {
        EXPECT_EQ(after.positions[i], before.positions[i]) << what << ", cell " << i;
    }
}

const std::string& LastTriggerOf(const Tile& tile) {
    return tile.gameObject().GetComponent<engine::Animator>()->lastTrigger();
}

// One move, 4 x 2, with the swap of (2, 1) and (2, 0) lining up four reds.
const std::vector<std::string> kFourInARow = {"RRGR", "BGRB"};

TEST(Moves, DiagonalAndTwoCellDragsDoNothing) {
    BoardWorld w(LevelFromRows({"RGBY", "BYRG", "RGBY"}));
    const Snapshot before = Take(w);
    w.PressCell(1, 1);
    ASSERT_EQ(w.board().selectedTile(), w.board().GetTile(1, 1));
    for (auto [x, y] : {std::pair{2, 2}, {0, 0}, {3, 1}, {0, 2}}) {
        w.DragToCell(x, y);
        EXPECT_FALSE(w.board().currentlySwapping()) << x << "," << y;
    }
    w.ReleaseCell(3, 1);
    w.world.Step(1);
    ExpectUnchanged(w, before, "after the drags");
    EXPECT_EQ(w.SoundCount("Error"), 0);
    EXPECT_EQ(w.board().gameState().stepsTaken, 0);
}

TEST(Moves, AnIcedTileCanBeNeitherSelectedNorSwappedWith) {
    // Swapping the iced green with the red at its left would line up three reds.
    BoardWorld w(LevelWithLayers({"RGRR", "BYBY"}, {".i..", "...."}));
    GameBoard& b = w.board();
    ASSERT_EQ(b.possibleSwaps().size(), 1u);
    const Snapshot before = Take(w);

    w.PressCell(1, 0);
    EXPECT_EQ(b.selectedTile(), nullptr);
    w.DragToCell(0, 0);
    w.ReleaseCell(0, 0);

    w.PressCell(0, 0);
    EXPECT_EQ(b.selectedTile(), b.GetTile(0, 0));
    w.DragToCell(1, 0);
    EXPECT_FALSE(b.currentlySwapping());
    w.ReleaseCell(1, 0);
    w.world.Step(1);
    ExpectUnchanged(w, before, "after trying the iced tile");
    EXPECT_EQ(b.gameState().stepsTaken, 0);
}

TEST(Moves, ASwapThatMatchesNothingGoesBackWithTheErrorSound) {
    BoardWorld w(LevelFromRows({"RGBY", "BYRG", "RGBY"}));
    GameBoard& b = w.board();
    const Snapshot before = Take(w);
    Tile* selected = b.GetTile(0, 0);
    Tile* other = b.GetTile(1, 0);

    w.PressCell(0, 0);
    w.DragToCell(1, 0);
    EXPECT_TRUE(b.currentlySwapping());
    EXPECT_EQ(w.SoundCount("Error"), 1);
    EXPECT_EQ(b.selectedTile(), nullptr);
    // Halfway the two stand in each other's cells; the grid never changed.
    w.world.Step(0.2f);
    EXPECT_EQ(selected->transform().position(), b.grid().cellPositions()[1]);
    EXPECT_EQ(other->transform().position(), b.grid().cellPositions()[0]);
    EXPECT_EQ(w.Rows(), before.rows);
    w.world.Step(0.2f);
    EXPECT_FALSE(b.currentlySwapping());
    w.ReleaseCell(1, 0);
    w.world.Step(1);
    ExpectUnchanged(w, before, "after the refused swap");
    EXPECT_EQ(b.currentLimit(), 20);
    EXPECT_EQ(b.gameState().stepsTaken, 0);
}

TEST(Moves, ATapAndThenATapOnANeighbourSwaps) {
    BoardWorld w(LevelFromRows(kFourInARow));
    GameBoard& b = w.board();
    Tile* red = b.GetTile(2, 1);
    Tile* green = b.GetTile(2, 0);
    w.PressCell(2, 1);
    w.ReleaseCell(2, 1);
    EXPECT_EQ(b.selectedTile(), red);
    w.PressCell(2, 0);
    EXPECT_TRUE(b.currentlySwapping());
    EXPECT_EQ(b.GetTile(2, 0), red);
    EXPECT_EQ(b.GetTile(2, 1), green);
    EXPECT_EQ(b.lastSwap().swapDirection, GameBoard::SwapDirection::Vertical);
    EXPECT_EQ(b.gameState().stepsTaken, 1);
    w.ReleaseCell(2, 0);
    w.world.Step(0.2f);
    EXPECT_FALSE(b.currentlySwapping());
    EXPECT_TRUE(b.inputLocked());  // the match is being resolved
}

TEST(Moves, TheMarkerShowsTheSelectionAndATapOnTheSelectedTileDeselectsIt) {
    BoardWorld w(LevelFromRows(kFourInARow));
    engine::GameObject& marker = w.engineWorld().CreateObject("Marker");
    marker.AddComponent<engine::Animator>();
    w.board().links.markerObject = &marker;
    w.PressCell(0, 0);
    EXPECT_EQ(LastTriggerOf(*w.board().GetTile(0, 0)), "Pressed");
    w.ReleaseCell(0, 0);
    ASSERT_EQ(w.board().selectedTile(), w.board().GetTile(0, 0));
    EXPECT_TRUE(marker.activeSelf());
    EXPECT_EQ(marker.transform().position(), w.board().grid().cellPositions()[0]);
    EXPECT_EQ(marker.GetComponent<engine::Animator>()->lastTrigger(), "Blink");
    w.PressCell(0, 0);
    EXPECT_EQ(w.board().selectedTile(), nullptr);
    EXPECT_FALSE(marker.activeSelf());
}

struct Made {
    const char* name;
    std::vector<std::string> rows;
    std::pair<int, int> dragFrom;
    std::pair<int, int> dragTo;
    bool tapBoosters;
    const char* cell;  // CellText of the dragged candy's new cell right after the swap lands
    TileKind kind;     // what the scene is told was made
};

TEST(Moves, SpecialCandiesAreMadeWhereTheDraggedCandyLands) {
    const Made cases[] = {
        // Four in a row by a vertical swap: the stripe follows the swap, not the row.
        {"vertical swap", kFourInARow, {2, 1}, {2, 0}, false, "R|", TileKind::StripedCandy},
        // Four in a column by a horizontal swap, at the bottom so that nothing falls on it.
        {"horizontal swap", {"RB", "RG", "RB", "GR"}, {1, 3}, {0, 3}, false, "R-", TileKind::StripedCandy},
        {"five in a row", {"RRGRR", "BGRBG"}, {2, 1}, {2, 0}, false, "**", TileKind::ColorBomb},
        {"five in a row, tap variant", {"RRGRR", "BGRBG"}, {2, 1}, {2, 0}, true, "*R", TileKind::TapColorBomb},
        {"L of five", {"GBRY", "BYRG", "RRGR"}, {3, 2}, {2, 2}, false, "R@", TileKind::WrappedCandy},
        // The tap variant makes dynamite of an L, and line bombs of four in a row.
        {"L of five, tap variant", {"GBRY", "BYRG", "RRGR"}, {3, 2}, {2, 2}, true, "D@", TileKind::Dynamite},
        {"vertical swap, tap variant", kFourInARow, {2, 1}, {2, 0}, true, "=|", TileKind::LineBomb},
    };
    for (const Made& c : cases) {
        BoardWorld w(LevelFromRows(c.rows), c.tapBoosters);
        w.PressCell(c.dragFrom.first, c.dragFrom.second);
        w.DragToCell(c.dragTo.first, c.dragTo.second);
        w.ReleaseCell(c.dragTo.first, c.dragTo.second);
        w.world.Step(0.25f);
        EXPECT_EQ(CellText(w.board().grid(), c.dragTo.first, c.dragTo.second), c.cell) << c.name;
        EXPECT_EQ(w.scene.made, std::vector<TileKind>{c.kind}) << c.name;
        EXPECT_EQ(w.board().gameState().stepsTaken, 1) << c.name;
        EXPECT_GT(w.board().gameState().score, 0) << c.name;
    }
}

TEST(Moves, TheLastMoveTakesTheLimitToZeroAndItStaysThere) {
    std::vector<float> progress;
    BoardWorld w(LevelFromRows(kFourInARow, R"("limit": 1)"));
    auto token = w.world.Get<Tandry::GameEvents>().cb_LevelProgress.Subscribe([&](float p) { progress.push_back(p); });
    progress.clear();
    w.PressCell(2, 1);
    w.DragToCell(2, 0);
    EXPECT_EQ(w.board().currentLimit(), 0);
    EXPECT_EQ(w.ui.limit, "0");
    BoardTestAccess::PerformMove(w.board());
    EXPECT_EQ(w.board().currentLimit(), 0);
    EXPECT_EQ(w.ui.limit, "0");
    EXPECT_EQ(w.board().gameState().stepsTaken, 2);
    EXPECT_EQ(progress.size(), 2u);
}

// The moves named by their cells take the same paths as the pointer's.
TEST(Moves, SwapsAndTapsNamedByTheirCells) {
    struct Case {
        const char* name;
        TileDef from;
        TileDef to;
        bool moved;
        int steps;
        int errors;
    };
    const Case cases[] = {
        {"a swap that matches", {2, 1}, {2, 0}, true, 1, 0},
        {"a swap that matches nothing goes back", {0, 0}, {0, 1}, true, 0, 1},
        {"cells that are not neighbours", {0, 0}, {2, 0}, false, 0, 0},
        {"a cell off the board", {3, 1}, {4, 1}, false, 0, 0},
    };
    for (const Case& c : cases) {
        BoardWorld w(LevelFromRows(kFourInARow));
        GameBoard& b = w.board();
        Tile* from = b.GetTile(c.from.x, c.from.y);
        EXPECT_EQ(b.Swap(c.from, c.to), c.moved) << c.name;
        EXPECT_EQ(b.gameState().stepsTaken, c.steps) << c.name;
        EXPECT_EQ(w.SoundCount("Error"), c.errors) << c.name;
        if (c.steps == 1) {
            EXPECT_EQ(b.GetTile(c.to.x, c.to.y), from) << c.name;
            // While the swap is in flight the board takes no other.
            EXPECT_FALSE(b.Swap({0, 0}, {1, 0})) << c.name;
        }
    }

    // A tap selects; a tap on a neighbour of the selection swaps the two.
    BoardWorld w(LevelFromRows(kFourInARow));
    GameBoard& b = w.board();
    Tile* red = b.GetTile(2, 1);
    EXPECT_TRUE(b.Tap({2, 1}));
    EXPECT_EQ(b.selectedTile(), red);
    EXPECT_TRUE(b.Tap({2, 0}));
    EXPECT_EQ(b.GetTile(2, 0), red);
    EXPECT_EQ(b.gameState().stepsTaken, 1);
    EXPECT_FALSE(b.Tap({0, 0})) << "the swap is in flight";
}

TEST(Moves, InTheTapVariantATapNamedByItsCellSetsOffTheSpecial) {
    BoardWorld w(LevelFromRows({"RGBY", "BYRG", "RGBY"}), /*tapBoosters=*/true);
    GameBoard& b = w.board();
    w.Place(2, 1, PlacedKind::Wrapped);
    EXPECT_TRUE(b.Tap({2, 1}));
    EXPECT_TRUE(b.inputLocked());
    EXPECT_EQ(b.gameState().stepsTaken, 1);
    ASSERT_TRUE(w.world.RunUntil([&] { return !b.inputLocked(); }, 30));
    EXPECT_EQ(b.gameState().collectedCandies[CandyColor::Red] + b.gameState().collectedCandies[CandyColor::Blue] +
                  b.gameState().collectedCandies[CandyColor::Green] + b.gameState().collectedCandies[CandyColor::Yellow],
              8)
        << "the dynamite's square";
}

// Says every swap is a combo and writes down what the board asked.
class RecordingCombos : public IComboHandler {
public:
    // The combo it hands out writes down the tiles it resolves on.
    class Recorded final : public Combo {
    public:
        explicit Recorded(RecordingCombos& owner) : Combo(ComboKind::TwoStripedCandy), owner_(owner) {}
        void Resolve(IBoardRules&) override { owner_.resolved.emplace_back(tileA, tileB); }

    private:
        RecordingCombos& owner_;
    };

    std::vector<std::pair<Tile*, Tile*>> found;
    std::vector<std::pair<Tile*, Tile*>> resolved;
    std::vector<Tile*> tapped;
    Recorded combo{*this};

    Combo* FindSwapCombo(Tile& hitTile, Tile& selectedTile) override {
        found.emplace_back(&hitTile, &selectedTile);
        return &combo;
    }
    TapCombo* FindTapCombo(Tile& tile, const std::array<Tile*, 4>&) override {
        tapped.push_back(&tile);
        return nullptr;
    }
};

TEST(Moves, ACombinedSwapNeedsNoMatchAndResolvesWhenItLands) {
    BoardWorld w(LevelFromRows({"RGBY", "BYRG", "RGBY"}));
    GameBoard& b = w.board();
    RecordingCombos combos;
    b.links.comboHandler = &combos;
    Tile* selected = b.GetTile(0, 0);
    Tile* hit = b.GetTile(1, 0);
    w.PressCell(0, 0);
    w.DragToCell(1, 0);
    ASSERT_EQ(combos.found.size(), 1u);
    EXPECT_EQ(combos.found[0], std::pair(hit, selected));
    EXPECT_EQ(b.GetTile(1, 0), selected);
    EXPECT_EQ(b.gameState().stepsTaken, 1);
    EXPECT_EQ(w.SoundCount("Error"), 0);
    EXPECT_TRUE(combos.resolved.empty());
    w.world.Step(0.25f);
    ASSERT_EQ(combos.resolved.size(), 1u);
    EXPECT_EQ(combos.resolved[0], std::pair(hit, selected));
    EXPECT_EQ(b.lastSwap().lastSelectedTile, selected);
    EXPECT_EQ(b.lastSwap().lastSelectedTileX, 1);
}

TEST(Moves, InTheTapVariantAReleaseOnTheSelectedSpecialActivatesIt) {
    BoardWorld w(LevelFromRows({"RGBY", "BYRG", "RGBY"}), /*tapBoosters=*/true);
    GameBoard& b = w.board();
    RecordingCombos combos;
    b.links.comboHandler = &combos;
    Tile* dynamite = w.Place(2, 1, PlacedKind::Wrapped);
    w.PressCell(2, 1);
    w.ReleaseCell(2, 1);
    EXPECT_EQ(combos.tapped, std::vector<Tile*>{dynamite});
    EXPECT_TRUE(b.inputLocked()) << "the dynamite goes off";
    EXPECT_EQ(b.gameState().stepsTaken, 1);
}

TEST(Moves, InTheTapVariantAPlainCandyOnlyShowsTheMarkerAndNoSwapIsACombo) {
    BoardWorld plain(LevelFromRows({"RGBY", "BYRG", "RGBY"}), /*tapBoosters=*/true);
    RecordingCombos combos;
    plain.board().links.comboHandler = &combos;
    plain.PressCell(0, 0);
    plain.ReleaseCell(0, 0);
    EXPECT_TRUE(combos.tapped.empty());
    plain.PressCell(0, 0);
    plain.PressCell(1, 0);
    plain.DragToCell(2, 0);
    EXPECT_TRUE(combos.found.empty());
    EXPECT_EQ(plain.SoundCount("Error"), 1);
}

TEST(Explosions, ASpecialJustMadeIsNotFiredByALaterMatchOfTheSameMove) {
    // The swap lines up four reds in row 0 with a vertical striped candy among them; row 2 is a
    // ready-made row of three reds around another striped candy. The column sweeps that striped
    // candy away, then the four make a horizontal striped red candy in (3, 0). When the swept
    // one came from the same pool, the pool hands its object back for the new candy; row 2's
    // turn must leave it alone all the same.
    for (const StripeDirection rowTwo : {StripeDirection::Horizontal, StripeDirection::Vertical}) {
        const bool samePool = rowTwo == StripeDirection::Horizontal;
        BoardWorld w(LevelFromRows({"RRRBR", "GBYGY", "RRRYG", "BGBPB", "YPGBP"}));
        GameBoard& b = w.board();
        w.PlaceSpecials({".|", "", samePool ? ".-" : ".|"});
        Tile* swept = b.GetTile(1, 2);

        w.PressCell(4, 0);
        w.DragToCell(3, 0);
        w.ReleaseCell(3, 0);
        w.world.Step(0.25f);  // the swap has landed and the matches are resolved
        const auto* made = dynamic_cast<const StripedCandy*>(b.GetTile(3, 0));
        ASSERT_NE(made, nullptr) << "row two's stripe " << samePool;
        EXPECT_EQ(made->direction, StripeDirection::Horizontal);
        EXPECT_EQ(made->color, CandyColor::Red);
        EXPECT_EQ(made == swept, samePool);
        // Row 2 was swept by the column and then went on its own turn: only its reds counted.
        EXPECT_EQ(b.gameState().collectedCandies[CandyColor::Red], 4 + 3) << samePool;
    }
}

TEST(Explosions, AMatchDestroysTheBlockersBesideItButASweptLineOnlyThoseInIt) {
    // The striped candy in the row of reds fires its column through the middle marshmallow;
    // the marshmallows beside the swept green at the top are spared.
    BoardWorld w(LevelFromRows({"MGM", "MMY", "RRR", "GBG"}));
    GameBoard& b = w.board();
    w.Place(1, 2, PlacedKind::VerticalStriped);
    ASSERT_TRUE(BoardTestAccess::HandleMatches(b, false));
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"M.M", "..Y", "...", "G.G"}));
    EXPECT_EQ(b.gameState().collectedSpecialBlocks[SpecialBlockType::Marshmallow], 2);
    EXPECT_EQ(w.SoundCount("Marshmallow"), 2);
    EXPECT_EQ(b.gameState().collectedCandies[CandyColor::Red], 3);
    // One for every tile the explosions took: three reds, the swept green, marshmallow and blue.
    EXPECT_EQ(w.SoundCount("CandyMatch"), 6);
}

TEST(Explosions, MatchedCandiesTakeOneLayerEachAndScoreIt) {
    BoardWorld w(LevelWithLayers({"RRR", "GBG"}, {"hiS", "..."}));
    GameBoard& b = w.board();
    ASSERT_TRUE(BoardTestAccess::HandleMatches(b, false));
    EXPECT_EQ(b.grid().GetElementType(0), ElementType::None);
    EXPECT_EQ(b.grid().GetElementType(1), ElementType::None);
    ASSERT_NE(b.grid().LayerObject(ElementType::Syrup1, 2), nullptr);  // a double syrup takes two hits
    EXPECT_EQ(b.grid().GetElementType(2), ElementType::Syrup1);
    EXPECT_EQ(b.gameState().collectedElements[ElementType::Honey], 1);
    EXPECT_EQ(b.gameState().collectedElements[ElementType::Ice], 1);
    EXPECT_EQ(b.gameState().collectedElements[ElementType::Syrup2], 1);
    const GameConfiguration& config = b.gameConfig();
    EXPECT_EQ(b.gameState().score, 3 * config.GetTileScore(TileScoreType::NormalCandy) +
                                     config.GetElementScore(ElementType::Honey) +
                                     config.GetElementScore(ElementType::Ice) +
                                     config.GetElementScore(ElementType::Syrup2));
    for (const char* sound : {"Honey", "Ice", "Syrup"}) {
        EXPECT_EQ(w.SoundCount(sound), 1) << sound;
    }

    // The second hit takes the single syrup.
    BoardTestAccess::explosions(b).ExplodeTileNonRecursive(w.Place(2, 0, PlacedKind::Wrapped));
    EXPECT_EQ(b.grid().GetElementType(2), ElementType::None);
    EXPECT_EQ(b.gameState().collectedElements[ElementType::Syrup1], 1);
}

}  // namespace
