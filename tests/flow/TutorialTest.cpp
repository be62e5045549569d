/*
 * Checks the tutorial handler alone, then the shipped tutorials on a real level, then their texts
 * and cells. The first group runs on a bare canvas: LoadLevelTutorial picks a definition by level,
 * the world's frames carry each step from set-up to shown to completed, and three events recorded
 * with their times tell the order. The level group starts play by running AddLevelBoosters as a
 * routine, and the level's tutorial starts with it. Other tests look only at data: hint texts,
 * introduction lines and level files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/GameBoard.h"
#include "board/Tile.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "fixtures/BoardFixture.h"
#include "engine/testing/TestWorld.h"
#include "flow/level/Tutorial.h"
#include "flow/level/Tutorials.h"
#include "flow/level/GameScene.h"
#include "flow/level/SpecialIntroBanner.h"
#include "flow/widgets/SpecialTexts.h"
#include "flow/level/TutorialHint.h"
#include "flow/economy/BoosterBar.h"
#include "flow/economy/BuyBoosterButton.h"
#include "services/GameData.h"
#include "services/TandryManager.h"
#include "tests/flow/EconomyFixture.h"

namespace Tandry::GameTools {
namespace {

// The definition is new on every call, and its steps are shared objects, so a test that keeps the
// pointer sees the same records the handler changes. Steps(0) gives a definition with no steps at
// all.
std::shared_ptr<SO_Tutorial> Steps(int count) {
    auto definition = std::make_shared<SO_Tutorial>();
    for (int i = 0; i < count; ++i) {
        auto step = std::make_shared<TutTask>();
        step->description = "step " + std::to_string(i);
        definition->tuts.push_back(step);
    }
    return definition;
}

// The text a step's hint shows.
std::string HintText(const TutTask& step, engine::GameObject& canvas) {
    engine::GameObject& hint = step.hint(canvas);
    // A hint without the component or without a text gives an empty string, so a search for an
    // expected word fails as a test and not as a null access.
    const auto* shown = hint.GetComponent<TutorialHint>();
    return shown != nullptr && shown->text != nullptr ? shown->text->text : "";
}

// Several entries may name one level; the first is returned, matching the choice LoadLevelTutorial
// makes.
const TutorialData* EntryOf(const std::vector<TutorialData>& shipped, int level) {
    for (const TutorialData& data : shipped) {
        if (data.levelNum == level) return &data;
    }
    return nullptr;
}

// A handler on a canvas without a board, with the three tutorial events recorded and timed.
class TutorialTest : public ::testing::Test {
protected:
    TutorialTest() {
        world.world().screen() = {480, 720};
        engine::GameObject& canvas = world.world().CreateObject("Canvas");
        canvas.AddComponent<engine::ui::Canvas>();
        canvas_ = &canvas;
        // This local is the event hub and hides the member of the same name for the rest of the
        // constructor; the lambdas reach the member through Record.
        TutorialEvents& events = world.Get<TutorialEvents>();
        subscriptions_.push_back(events.cb_NewTutLoaded.Subscribe([this] { Record("loaded"); }));
        subscriptions_.push_back(events.cb_TutCompleted.Subscribe([this] { Record("completed"); }));
        subscriptions_.push_back(events.cb_TutorialCompleted.Subscribe([this] { Record("ended"); }));
    }

    TutorialHandler& Handler(std::vector<TutorialData> tutorials) {
        return TutorialHandler::Create(world.world().CreateObject("Tutorials"), *canvas_, std::move(tutorials));
    }

    // The two lists grow together, so times[i] is the world time at which events[i] was raised.
    void Record(const char* name) {
        events.emplace_back(name);
        times.push_back(world.world().time().time());
    }

    // A press and a release, a frame each.
    void Tap() {
        world.world().input().PushPointerDown({100, 100});
        world.StepFrames(1);
        world.world().input().PushPointerUp({100, 100});
        world.StepFrames(1);
    }

    engine::testing::TestWorld world;
    std::vector<std::string> events;
    std::vector<float> times;
    engine::GameObject& canvas() { return *canvas_; }

private:
    engine::GameObject* canvas_ = nullptr;
    std::vector<Subscription> subscriptions_;
};

TEST_F(TutorialTest, ThreeStepsRaiseTheirEventsInOrderEachShownHalfASecondAfterItsSetUpBegins) {
    TutorialHandler& handler = Handler({{Steps(3), 1}});
    ASSERT_TRUE(handler.LoadLevelTutorial(1));
    const float loaded = world.world().time().time();
    world.StepFrames(1);
    const float firstFrame = world.world().time().time();
    for (int step = 0; step < 3; ++step) {
        // A tap counts only once the step has been shown, so each round waits for its "loaded"
        // first. The check for an empty list comes before back(), which must not be called on an
        // empty vector.
        ASSERT_TRUE(world.RunUntil([this] { return !events.empty() && events.back() == "loaded"; }, 2));
        Tap();
    }
    world.StepFrames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "completed", "loaded", "completed", "loaded", "completed",
                                                "ended"}));
    // The first step shows 0.5 s after the first frame that follows the load.
    EXPECT_GT(firstFrame, loaded);
    // The recorded times run loaded, completed, loaded, so times[2] - times[1] further down is the
    // gap between the first step's completion and the second step's showing. The tolerance is one
    // frame of 1/60 s, as events fall on frame boundaries, plus a little for float rounding.
    EXPECT_NEAR(times[0] - firstFrame, TutorialHandler::kSetUpSeconds, 1.0f / 60 + 1e-4f);
    // Each later step: the frame after the tap's, then its 0.5 s.
    EXPECT_NEAR(times[2] - times[1], 1.0f / 60 + TutorialHandler::kSetUpSeconds, 1.0f / 60 + 1e-4f);
    EXPECT_TRUE(handler.currentTutorial->isEnded);
    EXPECT_FALSE(handler.HoldsBoardInput());
    EXPECT_FALSE(handler.tutorialBackground->activeSelf());
    for (const auto& step : handler.currentTutorial->tuts) EXPECT_TRUE(step->isComplete);
}

TEST_F(TutorialTest, TapsDuringTheSetUpAreIgnoredAndATapDuringTheFadeInCompletesTheStep) {
    TutorialHandler& handler = Handler({{Steps(2), 1}});
    handler.LoadLevelTutorial(1);
    world.StepFrames(1);
    // Taps all through the set-up pause count for nothing.
    for (int i = 0; i < 12; ++i) {
        // Twelve taps of two frames are 24 frames, 0.4 s at 60 frames a second, which stays inside
        // the half second of set-up.
        Tap();
        ASSERT_TRUE(events.empty()) << "a tap " << (i + 1) * 2 << " frames into the set-up counted";
    }
    ASSERT_TRUE(world.RunUntil([this] { return !events.empty(); }, 1));
    EXPECT_EQ(events.back(), "loaded");
    EXPECT_TRUE(handler.tutorialBackground->activeSelf());
    EXPECT_TRUE(handler.HoldsBoardInput());
    // The fade starts from clear and is a fraction of the way in a few frames later.
    world.StepFrames(5);
    const engine::Color partway = handler.backgroundColor();
    EXPECT_GT(partway.a, 0.0f);
    EXPECT_LT(partway.a, handler.fadeInColor.a);
    Tap();
    EXPECT_EQ(events.back(), "completed");
    EXPECT_FALSE(handler.tutorialBackground->activeSelf());
    // The release's frame already sets up the next step.
    EXPECT_EQ(handler.currentTutorial->currentTutNum, 1);
    EXPECT_TRUE(handler.currentTutorial->isWaiting);
    // Left alone, the next step fades all the way in.
    ASSERT_TRUE(world.RunUntil([this] { return events.back() == "loaded"; }, 2));
    world.Step(TutorialHandler::kFadeSeconds + 0.1f);
    // The comparison is exact, so the fade has to finish on the target colour itself and not just
    // near it. Without a tap the step stays the current one.
    EXPECT_EQ(handler.backgroundColor(), handler.fadeInColor);
    EXPECT_EQ(handler.currentTutorial->currentTutNum, 1);
}

TEST_F(TutorialTest, TheFirstEntryForALevelWinsAndALevelWithoutOneKeepsTheRunningTutorial) {
    const auto first = Steps(1);
    const auto second = Steps(2);
    // Level 5 has two entries and level 2 comes before them, so taking the first entry of the list
    // or the last match would both be noticed.
    TutorialHandler& handler = Handler({{Steps(4), 2}, {first, 5}, {second, 5}});
    ASSERT_TRUE(handler.LoadLevelTutorial(5));
    const Tutorial* running = handler.currentTutorial.get();
    EXPECT_TRUE(running->isActive);
    // Comparing the vectors compares shared pointers, so this proves that the very same step
    // objects are used and not equal copies.
    EXPECT_EQ(running->tuts, first->tuts);
    EXPECT_FALSE(handler.LoadLevelTutorial(7));
    EXPECT_EQ(handler.currentTutorial.get(), running);
    EXPECT_TRUE(handler.currentTutorial->isActive);
}

TEST_F(TutorialTest, AnEmptyDefinitionEndsOnItsFirstUpdate) {
    TutorialHandler& handler = Handler({{Steps(0), 3}});
    // Loading succeeds even with no steps and raises nothing itself; the first update finds no
    // step to show and raises only "ended". Sixty more frames, a second and twice the set-up time,
    // must not repeat it.
    ASSERT_TRUE(handler.LoadLevelTutorial(3));
    EXPECT_TRUE(events.empty());
    world.StepFrames(1);
    EXPECT_EQ(events, std::vector<std::string>{"ended"});
    EXPECT_TRUE(handler.currentTutorial->isEnded);
    world.StepFrames(60);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_FALSE(handler.tutorialBackground->activeSelf());
}

TEST_F(TutorialTest, StepRecordsAreSharedAndClearedWhenTheHandlerIsMadeAndForEveryNewTutorial) {
    const auto definition = Steps(2);
    // These flags are set beforehand, so the cleared values below can only come from making the
    // handler.
    definition->isActive = true;
    definition->isEnded = true;
    for (const auto& step : definition->tuts) step->isComplete = true;
    TutorialHandler& handler = Handler({{definition, 1}, {definition, 2}});
    EXPECT_FALSE(definition->isActive);
    EXPECT_FALSE(definition->isEnded);
    for (const auto& step : definition->tuts) EXPECT_FALSE(step->isComplete);

    handler.LoadLevelTutorial(1);
    world.StepFrames(1);
    ASSERT_TRUE(world.RunUntil([this] { return !events.empty(); }, 2));
    Tap();
    EXPECT_TRUE(definition->tuts[0]->isComplete) << "the running tutorial holds the definition's own step";
    // A tutorial made from it again starts every shared step afresh.
    handler.LoadLevelTutorial(2);
    EXPECT_FALSE(definition->tuts[0]->isComplete);
    // Here -1 stands for no step set up yet; the next update would move on to step 0.
    EXPECT_EQ(handler.currentTutorial->currentTutNum, -1);
}

// The shipped tutorials on the level scene: the swap of level 1 is the only one the board takes.
class LevelTutorialTest : public Gemwick::Testing::EconomyTest {};

TEST_F(LevelTutorialTest, TheShownSwapIsTheOnlyOneTakenAndEndsTheTutorial) {
    Launch();
    Gemwick::Game::Scenes::GameScene& level = OpenLevel(20);
    TutorialHandler& handler = *level.tutorialHandler;
    Gemwick::Game::Common::GameBoard& board = *level.gameBoard;
    handler.tutorials = ShippedTutorials(false);
    // Play begins again, as after the goals popup: the level's tutorial starts with it.
    level.StartRoutine(level.AddLevelBoosters());
    ASSERT_NE(handler.currentTutorial, nullptr);
    world().StepFrames(1);
    ASSERT_TRUE(handler.HoldsBoardInput()) << "the board waits while the step is set up";
    // A board still settling shows no swap until it is still.
    Gemwick::Game::Common::BoardTestAccess::ApplyGravityAfter(board, TutorialHandler::kSetUpSeconds + 0.5f);
    // The set-up would be over after kSetUpSeconds, but the gravity was delayed by 0.5 s more than
    // that, so at 0.2 s past the set-up the board is still locked. The step has to go on waiting
    // and offer no swap.
    world().Step(TutorialHandler::kSetUpSeconds + 0.2f);
    ASSERT_TRUE(board.inputLocked());
    EXPECT_FALSE(board.guidedSwap().has_value());
    EXPECT_TRUE(handler.currentTutorial->isWaiting);
    ASSERT_TRUE(world().RunUntil([&] { return !board.inputLocked(); }, 5));
    world().StepFrames(1);
    ASSERT_TRUE(board.guidedSwap().has_value());
    const TutTask& step = *handler.currentTutorial->currentTut;
    ASSERT_EQ(step.clickableObjs.size(), 2u);
    EXPECT_EQ(board.guidedSwap()->first, step.clickableObjs[0]);
    EXPECT_EQ(board.guidedSwap()->second, step.clickableObjs[1]);
    EXPECT_GE(step.hilightedObjs.size(), 4u) << "the two cells and at least two candies they line up with";
    // Input is held during the set-up only; now the player has to be able to make the swap, and
    // the board itself turns down the others.
    EXPECT_FALSE(handler.HoldsBoardInput());

    const auto drag = [&](int from, int to) {
        world().Press(board.grid().CellPosition(from));
        world().DragTo(board.grid().CellPosition(to));
        world().Release(board.grid().CellPosition(to));
    };
    // Another playable swap is not taken.
    for (const auto& swap : board.possibleSwaps()) {
        const int a = board.grid().GetTileIdx(swap.tileA);
        const int b = board.grid().GetTileIdx(swap.tileB);
        // Skips swaps that are not playable and the taught one, so that a refusal of the swap
        // tried here comes from the guidance.
        if (!board.IsPlayableSwap(swap) || (a == step.clickableObjs[0] && b == step.clickableObjs[1])) continue;
        drag(a, b);
        break;
    }
    world().StepFrames(30);
    EXPECT_EQ(board.gameState().stepsTaken, 0);
    EXPECT_EQ(board.currentLimit(), 20);

    // This drag goes from the second cell to the first, against the order in guidedSwap, so the
    // direction of the taught swap must not matter.
    drag(step.clickableObjs[1], step.clickableObjs[0]);
    EXPECT_EQ(board.gameState().stepsTaken, 1);
    EXPECT_FALSE(board.guidedSwap().has_value());
    world().StepFrames(2);
    EXPECT_TRUE(handler.currentTutorial->isEnded);
    EXPECT_FALSE(handler.HoldsBoardInput());
    EXPECT_FALSE(handler.tutorialBackground->activeSelf());
}

// Level 2's lesson on the booster bar gives a player who holds no lollipop one to try, so that
// the tap it asks for arms it instead of opening the shop; a player who holds some gets none.
TEST_F(LevelTutorialTest, TheBoosterLessonGivesTheBoosterItTeaches) {
    // Each round is a full launch ended by Quit, so the second starts without what the first gave.
    for (const int held : {0, 2}) {
        Launch();
        // The lesson comes with the level's first attempt.
        player().levelRetries = {};
        player().SetBoosterAmount(static_cast<int>(Gemwick::Game::Common::BoosterType::Lollipop), held);
        Gemwick::Game::Scenes::GameScene& level = OpenLevel(20);
        // Level 2's lesson, on the small level this test plays.
        const std::vector<TutorialData> shipped = ShippedTutorials(false);
        const TutorialData* lesson = EntryOf(shipped, 2);
        ASSERT_NE(lesson, nullptr);
        // The lesson is filed under level 1, the number the opened level looks up, and replaces
        // the whole list so that no other tutorial can start.
        level.tutorialHandler->tutorials = {{lesson->tutorial, 1}};
        level.StartRoutine(level.AddLevelBoosters());
        world().Step(TutorialHandler::kSetUpSeconds + 0.2f);
        ASSERT_NE(level.tutorialHandler->currentTutorial, nullptr);
        EXPECT_FALSE(level.tutorialHandler->currentTutorial->isWaiting);
        const int expected = held > 0 ? held : 1;
        EXPECT_EQ(player().GetBoosterAmount(static_cast<int>(Gemwick::Game::Common::BoosterType::Lollipop)), expected) << held;
        if (held == 0) {
            EXPECT_EQ(Stored()->GetBoosterAmount(static_cast<int>(Gemwick::Game::Common::BoosterType::Lollipop)), 1) << "the gift is stored";
        }
        // The bar's number is checked on its own, since a change in the record alone could leave
        // the button showing the old amount.
        EXPECT_EQ(level.boosterBar->ButtonOf(Gemwick::Game::Common::BoosterType::Lollipop)->shownAmount, expected) << held;
        Quit();
    }
}

// The first special of each kind a match makes gets its line over the board, once for the
// player: the game record remembers it.
TEST_F(LevelTutorialTest, EachSpecialIsIntroducedOnceWhenFirstMade) {
    using Gemwick::Game::Common::PlacedKind;
    Launch();
    Gemwick::Game::Scenes::GameScene& level = OpenLevel(20);
    Gemwick::Game::Scenes::SpecialIntroBanner& banner = *level.specialIntro;
    // Places a tile in row 0 and reports it to the level directly, without playing a match; each
    // call below uses its own column.
    const auto made = [&](PlacedKind kind, int x) { level.OnSpecialMade(*level.gameBoard->PlaceTile({x, 0}, kind)); };
    made(PlacedKind::HorizontalStriped, 0);
    const auto striped = Gemwick::Game::UI::IntroOf(Gemwick::Game::Common::TileKind::StripedCandy);
    ASSERT_TRUE(striped.has_value());
    EXPECT_TRUE(banner.gameObject().activeSelf());
    EXPECT_EQ(banner.text->text, striped->text);
    EXPECT_TRUE(Tandry::TandryManager::Instance(world())->gameData()->IsFlagged(striped->flag));
    EXPECT_NE(settings.GetString("GameData").value_or("").find(striped->flag), std::string::npos);
    world().Step(Gemwick::Game::Scenes::SpecialIntroBanner::kShowSeconds + 0.1f);
    EXPECT_FALSE(banner.gameObject().activeSelf());
    // Another of the same kind, even the other direction, is not introduced again.
    made(PlacedKind::VerticalStriped, 1);
    EXPECT_FALSE(banner.gameObject().activeSelf());
    made(PlacedKind::Wrapped, 2);
    EXPECT_TRUE(banner.gameObject().activeSelf());
    EXPECT_EQ(banner.text->text, Gemwick::Game::UI::IntroOf(Gemwick::Game::Common::TileKind::WrappedCandy)->text);
}

// Every special of either variant has its own line and its own flag.
TEST(SpecialIntros, EverySpecialOfBothVariantsHasItsOwn) {
    using K = Gemwick::Game::Common::TileKind;
    // A set drops repeats, so two kinds sharing a flag or a line would lower the count, while a
    // kind that belongs to both variants is counted once. The sets hold views, so the text behind
    // an intro has to outlive the loop's local.
    std::set<std::string_view> flags;
    std::set<std::string_view> texts;
    for (const bool tapBoosters : {false, true}) {
        for (const K kind : Gemwick::Game::UI::SpecialsOf(tapBoosters)) {
            const auto intro = Gemwick::Game::UI::IntroOf(kind);
            ASSERT_TRUE(intro.has_value()) << static_cast<int>(kind);
            flags.insert(intro->flag);
            texts.insert(intro->text);
        }
    }
    EXPECT_EQ(flags.size(), 7u);
    EXPECT_EQ(texts.size(), 7u);
    for (const K kind : {K::Candy, K::Chocolate, K::Marshmallow, K::Collectable}) {
        EXPECT_FALSE(Gemwick::Game::UI::IntroOf(kind).has_value()) << static_cast<int>(kind);
    }
}

TEST_F(LevelTutorialTest, AReplayOfTheLevelGoesStraightToPlay) {
    Launch();
    Gemwick::Game::Scenes::GameScene& level = OpenLevel(20);
    level.tutorialHandler->tutorials = ShippedTutorials(false);
    // One recorded retry is what makes this a replay. The list still holds the tutorial for level
    // 1, so the null current tutorial below comes from the retry and not from the lack of an
    // entry.
    player().IncrementLevelRetries(1);
    level.StartRoutine(level.AddLevelBoosters());
    world().Step(TutorialHandler::kSetUpSeconds + 0.1f);
    EXPECT_EQ(level.tutorialHandler->currentTutorial, nullptr);
    EXPECT_FALSE(level.tutorialHandler->HoldsBoardInput());
    EXPECT_FALSE(level.gameBoard->guidedSwap().has_value());
}

// Level 3 teaches the special that four in a row makes in the player's own variant, and only it.
TEST_F(TutorialTest, LevelThreeSpeaksOfTheVariantsOwnSpecial) {
    struct Case {
        bool tapBoosters;
        const char* names;
        const char* notNamed;
        const char* how;
    };
    // In the tap variant even the bare word "striped" is forbidden, which covers any wording built
    // on it; in the other variant the forbidden words are "line bomb".
    const Case cases[] = {{false, "striped candy", "line bomb", "matched"}, {true, "line bomb", "striped", "tap"}};
    for (const Case& c : cases) {
        const std::vector<TutorialData> shipped = ShippedTutorials(c.tapBoosters);
        const TutorialData* level3 = EntryOf(shipped, 3);
        ASSERT_NE(level3, nullptr);
        const std::string text = HintText(*level3->tutorial->tuts.at(0), canvas());
        EXPECT_NE(text.find(c.names), std::string::npos) << text;
        EXPECT_NE(text.find(c.how), std::string::npos) << text;
        EXPECT_EQ(text.find(c.notNamed), std::string::npos) << text;
    }
}

// The shipped steps point at cells that hold what they teach, on the shipped level files.
TEST(ShippedTutorials, PointAtTheCellsThatHoldWhatTheyTeach) {
    const auto tiles = [](int level) {
        std::ifstream in(std::string(GEMWICK_RESOURCES_DIR) + "/Levels/" + std::to_string(level) + ".json");
        return nlohmann::json::parse(in).at("tiles");
    };
    // The step is an index from 0 into the tutorial's list, and holds is searched for inside the
    // cell's field, so "Striped" accepts any type name that contains it.
    struct Case {
        int level;
        std::size_t step;
        const char* field;
        const char* holds;
    };
    const Case cases[] = {
        {3, 0, "type", "Striped"},
        {3, 1, "elementType", "Ice"},
        {4, 0, "type", "Marshmallow"},
    };
    const std::vector<TutorialData> shipped = ShippedTutorials(false);
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " step " + std::to_string(c.step));
        const TutorialData* entry = nullptr;
        for (const TutorialData& data : shipped) {
            if (data.levelNum == c.level && entry == nullptr) entry = &data;
        }
        ASSERT_NE(entry, nullptr);
        const TutTask& step = *entry->tutorial->tuts.at(c.step);
        const nlohmann::json cells = tiles(c.level);
        // Without this, a step with no highlighted cells would pass, as the loop below would run
        // zero times.
        ASSERT_FALSE(step.hilightedObjsIndexes.empty());
        for (const int idx : step.hilightedObjsIndexes) {
            const nlohmann::json& cell = cells.at(static_cast<std::size_t>(idx));
            // A cell can be asked for a field only if it is a JSON object, as value() throws on
            // any other kind. On an object that lacks the field it gives the empty string, and the
            // search then fails.
            ASSERT_TRUE(cell.is_object()) << "cell " << idx;
            EXPECT_NE(cell.value(c.field, std::string()).find(c.holds), std::string::npos) << "cell " << idx;
        }
    }
    // The first swap is level 1's, and the booster step shows the bar.
    EXPECT_EQ(shipped.front().levelNum, 1);
    EXPECT_TRUE(shipped.front().tutorial->tuts.front()->showsSwap);
}

}  // namespace
}  // namespace Tandry::GameTools
