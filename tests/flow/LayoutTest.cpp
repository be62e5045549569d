/*
 * Loads the level scene and the title screen at several window sizes and checks by geometry that
 * nothing shown leaves its bounds or covers something else. Boxes are read from the live UI
 * objects in canvas units, and the board's cells are projected through the camera into those same
 * units, so that UI and board can be compared. The fixture builds a world with a player, an
 * economy and registered scenes; a test must call its loading step first, since the other helpers
 * read the scene pointer that it sets. Popups are then opened one at a time, measured after a
 * frame, and closed before the next.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "board/GameBoard.h"
#include "board/PuzzleMatchManager.h"
#include "core/BaseScene.h"
#include "core/SoundManager.h"
#include "engine/Camera.h"
#include "engine/Ui.h"
#include "flow/widgets/GoalUiElement.h"
#include "flow/Scenes.h"
#include "flow/front/GDPR_Prompt.h"
#include "flow/front/HomeScene.h"
#include "flow/economy/EconomySetup.h"
#include "flow/level/GameScene.h"
#include "flow/level/GameUi.h"
#include "services/TandryManager.h"
#include "fixtures/BoardFixture.h"

namespace Gemwick::Game::Scenes {
namespace {

// Edges rather than centre and size, so that the tests below are plain comparisons; y grows
// upwards. The name serves the failure messages only.
struct Box {
    std::string name;
    float left, bottom, right, top;
};

// Turns the centre and size of the object's rect into edges: a centre x of 100 with a width of 40
// gives 80 and 120. The object must have a RectTransform, since the pointer is used unchecked.
Box BoxOf(const engine::GameObject& object) {
    const engine::Rect r = object.GetComponent<engine::ui::RectTransform>()->rect();
    return {object.name(), r.center.x - r.size.x / 2, r.center.y - r.size.y / 2, r.center.x + r.size.x / 2,
            r.center.y + r.size.y / 2};
}

// Forgives rounding in the layout: boxes may share up to half a unit, or stick out by as much, and
// still pass.
constexpr float kSlack = 0.5f;

// Boxes overlap only when they share more than the slack on both axes. With a.right at 100, a box
// starting at 99.6 merely touches, while one starting at 99.4 overlaps if their heights meet too.
bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right - kSlack && b.left < a.right - kSlack && a.bottom < b.top - kSlack &&
           b.bottom < a.top - kSlack;
}

// The slack works outwards here: against an outer left edge of 0, an inner one at -0.4 is still
// inside and one at -0.6 is not.
bool Inside(const Box& inner, const Box& outer) {
    return inner.left >= outer.left - kSlack && inner.right <= outer.right + kSlack &&
           inner.bottom >= outer.bottom - kSlack && inner.top <= outer.top + kSlack;
}

// Objects that only group others draw nothing, so their boxes may cover anything and are left out.
bool Visual(const engine::GameObject& object) {
    return object.GetComponent<engine::ui::Image>() != nullptr || object.GetComponent<engine::ui::Text>() != nullptr;
}

// A goal widget's tick and cross sit on its icon by design: it counts as one widget.
bool Unit(const engine::GameObject& object) {
    return Visual(object) || object.GetComponent<UI::GoalUiElement>() != nullptr;
}

// Every shown picture and text under `root`, each with the widget it belongs to: the highest
// one below `root` that draws something (a button's label belongs to the button).
void Collect(const engine::GameObject& object, const engine::GameObject* owner, std::vector<std::pair<Box, const void*>>& out) {
    for (const engine::GameObject* child : object.transform().children()) {
        // Skipping a hidden or destroyed child skips its whole subtree as well.
        if (!child->activeInHierarchy() || child->destroyed()) continue;
        // Once an owner is set, deeper objects inherit it, so the outermost drawing object wins. A
        // goal widget becomes owner even if it draws nothing itself.
        const engine::GameObject* childOwner = owner != nullptr ? owner : (Unit(*child) ? child : nullptr);
        // Anything visual is also a unit, so an item added here has a non-null owner. Two
        // unrelated items therefore cannot pass as one widget by both having none.
        if (Visual(*child)) out.push_back({BoxOf(*child), childOwner});
        Collect(*child, childOwner, out);
    }
}

// The pictures and texts of `root` stay inside `bounds`, and those of different widgets keep
// apart.
void ExpectLaidOut(const engine::GameObject& root, const Box& bounds, const std::string& where) {
    std::vector<std::pair<Box, const void*>> items;
    // Starts with no owner and looks only below the root, so a picture on the root itself is
    // neither checked nor taken as the owner of what lies on it.
    Collect(root, nullptr, items);
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_TRUE(Inside(items[i].first, bounds)) << where << ": " << items[i].first.name << " leaves " << bounds.name;
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            // Parts of one widget may overlap, as a label does with its button; only pairs with
            // different owners are compared.
            if (items[i].second == items[j].second) continue;
            EXPECT_FALSE(Overlap(items[i].first, items[j].first))
                << where << ": " << items[i].first.name << " lies over " << items[j].first.name;
        }
    }
}

struct Size {
    int width;
    int height;
};

// The level scene at one window size, with a shipped level.
class LayoutTest : public ::testing::TestWithParam<Size> {
protected:
    // Gives the player a known record before any scene is loaded, so coin and life displays start
    // from the same numbers in each test.
    LayoutTest() {
        Tandry::TandryManager::playerData(world) = Tandry::PlayerData::FromJson(R"({"coins": 250, "lives": 5})");
    }
    // The body of a destructor runs before the members are destroyed, so the world is still valid
    // when its record is cleared.
    ~LayoutTest() override { Tandry::TandryManager::playerData(world).reset(); }

    // Order matters: the window size is set before anything is laid out, the level is chosen and
    // the economy installed on the manager before the scenes are registered with it, and only then
    // is the scene loaded.
    void Load(int level) {
        engine::World& w = world.world();
        w.screen() = {GetParam().width, GetParam().height};
        // A fixed seed makes what the scene draws from this generator repeatable from run to run.
        w.random().Seed(3);
        w.CreateObject("SoundManager").AddComponent<Core::SoundManager>();
        auto& manager = w.CreateObject("PuzzleMatchManager").AddComponent<Common::PuzzleMatchManager>();
        manager.lastSelectedLevel = level;
        Common::InstallEconomy(manager);
        RegisterScenes(w, {false, &player, Common::EconomyOf(manager)});
        w.scenes().LoadScene("GameScene");
        world.StepFrames(2);
        for (const auto& object : w.objects()) {
            if (auto* found = object->GetComponent<GameScene>()) scene = found;
        }
        ASSERT_NE(scene, nullptr);
    }
    std::string Where() const {
        return std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
    }
    // The canvas has its origin at the bottom left, so its size is also its right and top edge.
    Box CanvasBox() const {
        const engine::Vec2 size = scene->canvas->GetComponent<engine::ui::Canvas>()->size();
        return {"the canvas", 0, 0, size.x, size.y};
    }
    // The board's cells on the canvas, in canvas units.
    Box BoardBox() {
        const engine::Camera* camera = world.world().mainCamera();
        // Screen points are in pixels; dividing by the scale factor gives canvas units. At a
        // factor of 0.5, pixel 100 is canvas unit 200.
        const float unit = scene->canvas->GetComponent<engine::ui::Canvas>()->scaleFactor();
        // Starts inside out, so that the first cell replaces all four edges; a grid without cells
        // would leave it that way.
        Box box{"the board", 1e9f, 1e9f, -1e9f, -1e9f};
        // Cell positions are centres and a cell is one world unit wide, so half a unit each way
        // reaches its edges.
        const float half = 0.5f;
        for (const engine::Vec3& p : scene->gameBoard->grid().cellPositions()) {
            const engine::Vec2 a = camera->WorldToScreenPoint({p.x - half, p.y - half, 0}) * (1 / unit);
            const engine::Vec2 b = camera->WorldToScreenPoint({p.x + half, p.y + half, 0}) * (1 / unit);
            box.left = std::min(box.left, a.x);
            box.bottom = std::min(box.bottom, a.y);
            box.right = std::max(box.right, b.x);
            box.top = std::max(box.top, b.y);
        }
        return box;
    }
    void CheckDisplay(int level);
    // Measures the popup now on top, then closes it and lets a second pass so that the next one
    // opened is measured alone. The popup's own box must fit the canvas, and its contents must fit
    // that box.
    void CheckTopPopup(const std::string& name) {
        world.StepFrames(1);
        Core::Popup* popup = scene->baseScene->currentPopup();
        ASSERT_NE(popup, nullptr) << name;
        const Box window = BoxOf(popup->gameObject());
        EXPECT_TRUE(Inside(window, CanvasBox())) << Where() << ": " << name << " leaves the window";
        ExpectLaidOut(popup->gameObject(), window, Where() + " " + name);
        scene->baseScene->CloseCurrentPopup();
        world.Step(1.0f);
    }

    // Declared before the world, whose popups pay into them as they go.
    Testing::FakePlayer player;
    engine::testing::TestWorld world;
    // Set by the loading step and owned by the world; null until then.
    GameScene* scene = nullptr;
};

void LayoutTest::CheckDisplay(int level) {
    Load(level);
    world.Step(3.5f);
    // Shown by force, so that its place is checked even when the level would not show it at this
    // moment.
    scene->gameUi->extraMovesGO->SetActive(true);
    const std::string where = Where() + " level " + std::to_string(level);
    const Box canvas = CanvasBox();
    const Box board = BoardBox();
    EXPECT_TRUE(Inside(board, canvas)) << where << ": the board leaves the window";
    std::vector<Box> widgets;
    // The order is relied on below: the first entry is the display and the second the settings
    // button.
    for (engine::GameObject* object : {&scene->gameUi->gameObject(), scene->gameUi->settingsButton,
                                       scene->gameUi->boosterBar, scene->gameUi->extraMovesGO}) {
        widgets.push_back(BoxOf(*object));
    }
    // Each widget is held against the window, the board and the widgets after it, which covers
    // each pair once.
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        EXPECT_TRUE(Inside(widgets[i], canvas)) << where << ": " << widgets[i].name << " leaves the window";
        EXPECT_FALSE(Overlap(widgets[i], board)) << where << ": " << widgets[i].name << " lies over the board";
        for (std::size_t j = i + 1; j < widgets.size(); ++j) {
            EXPECT_FALSE(Overlap(widgets[i], widgets[j])) << where << ": " << widgets[i].name << " over " << widgets[j].name;
        }
    }
    ExpectLaidOut(scene->gameUi->gameObject(), widgets[0], where + " top bar");
    // The board keeps clear of the window's edges.
    constexpr float kEdge = 60;
    EXPECT_GE(board.bottom, kEdge) << where << ": the board touches the bottom edge";
    EXPECT_LE(board.top, canvas.top - kEdge) << where << ": the board touches the top edge";
    // Beside the board, the display and the buttons fill the column as a phone shows them: the
    // display at its top, the buttons at its bottom.
    if (widgets[0].right < board.left) {
        // Reached only when the display ends left of the board, as in a wide window; in a tall one
        // these edges say nothing about a column.
        EXPECT_LE(board.right, canvas.right - kEdge) << where << ": the board touches the right edge";
        EXPECT_GE(widgets[0].top, canvas.top - kEdge) << where << ": the display leaves the column's top empty";
        EXPECT_LE(widgets[1].bottom, kEdge) << where << ": the buttons leave the column's bottom empty";
        // The gap between column and board may take a quarter of the space left of the board: with
        // the board starting at 400, the display must reach at least 300.
        EXPECT_LE(board.left - widgets[0].right, board.left / 4) << where << ": the column is drawn small";
    }

    // Candies are clipped to the board's cells, whatever the window.
    const engine::Camera* camera = world.world().mainCamera();
    // Asserted rather than expected, because the optional is dereferenced below.
    ASSERT_TRUE(camera->clipRect.has_value());
    EXPECT_EQ(camera->clipTag, "Tile");
    const float unit = scene->canvas->GetComponent<engine::ui::Canvas>()->scaleFactor();
    const engine::Rect& clip = *camera->clipRect;
    // The clip rectangle is in world units and goes through the same conversion as the board's
    // box, so the two must agree to within one canvas unit.
    const engine::Vec2 low = camera->WorldToScreenPoint({clip.center.x - clip.size.x / 2, clip.center.y - clip.size.y / 2, 0}) * (1 / unit);
    const engine::Vec2 high = camera->WorldToScreenPoint({clip.center.x + clip.size.x / 2, clip.center.y + clip.size.y / 2, 0}) * (1 / unit);
    EXPECT_NEAR(low.x, board.left, 1);
    EXPECT_NEAR(low.y, board.bottom, 1);
    EXPECT_NEAR(high.x, board.right, 1);
    EXPECT_NEAR(high.y, board.top, 1);
}

// Three goals and chocolate; then the time limit.
TEST_P(LayoutTest, TheDisplayAndTheBoardShareTheWindowWithoutOverlap) { CheckDisplay(10); }
TEST_P(LayoutTest, ATimeLevelsDisplayFitsToo) { CheckDisplay(6); }

TEST_P(LayoutTest, EveryPopupFitsTheWindowWithItsWidgetsApart) {
    Load(10);
    // This one is already open after loading, so it must be checked and closed before the others
    // are opened over the level.
    CheckTopPopup("LevelGoalsPopup");
    for (const char* name : {"Popups/InGameSettingsPopup", "Popups/ExitGamePopup", "Popups/FastAlertPopup",
                             "Popups/RegenLevelPopup", "Popups/SpecialCandiesAwardPopup", "Popups/BuyCoinsPopup",
                             "Popups/BuyLivesPopup", "Popups/RateUsPopup", "Popups/FeedbackPopup",
                             "Popups/ThankYouPopup"}) {
        scene->OpenPopup(name, {}, true, false);
        CheckTopPopup(name);
    }
    scene->OpenNoMovesOrTimePopup();
    CheckTopPopup("NoMovesOrTimePopup");
    scene->OpenLosePopup();
    CheckTopPopup("LosePopup");
    Gemwick::Testing::AddScore(*scene->gameBoard, 100000);
    scene->OpenWinPopup();
    CheckTopPopup("WinPopup");
}

// The title screen with the consent prompt over it, then its settings popup and alerts.
TEST_P(LayoutTest, TheTitleScreenAndItsPopupsFitTheWindow) {
    // Loading a level first registers the scenes and installs the economy that the title screen is
    // then loaded with.
    Load(1);
    engine::World& w = world.world();
    w.scenes().LoadScene("HomeScene");
    world.StepFrames(2);
    HomeScene* home = nullptr;
    for (const auto& object : w.objects()) {
        // Objects of the scene just left can still be listed though destroyed, so those are passed
        // over.
        if (auto* found = object->GetComponent<HomeScene>(); found != nullptr && !object->destroyed()) home = found;
    }
    ASSERT_NE(home, nullptr);
    const engine::Vec2 size = home->baseScene->canvas->GetComponent<engine::ui::Canvas>()->size();
    const Box canvas{"the canvas", 0, 0, size.x, size.y};
    ASSERT_NE(home->consent->popup.get(), nullptr);
    // The prompt's first child is measured as its window, not the popup object that holds it.
    engine::GameObject& consentWindow = *home->consent->popup.get()->transform().GetChild(0);
    EXPECT_TRUE(Inside(BoxOf(consentWindow), canvas)) << Where() << ": the consent prompt leaves the window";
    ExpectLaidOut(consentWindow, BoxOf(consentWindow), Where() + " consent prompt");
    // The prompt lies over the title screen, so it is accepted and given a second before the
    // controls and the popups are measured.
    home->consent->AcceptPolicy();
    world.Step(1);
    engine::GameObject& controls = *home->playButton->transform().parent();
    ExpectLaidOut(controls, canvas, Where() + " title screen");
    // These repeat the steps of the popup check above because that one reads the level scene,
    // while these popups belong to the title screen's base scene.
    for (const char* name : {"Popups/SettingsPopup", "Popups/AlertPopup"}) {
        home->baseScene->OpenPopup<Core::Popup>(name);
        world.StepFrames(1);
        Core::Popup* popup = home->baseScene->currentPopup();
        ASSERT_NE(popup, nullptr) << name;
        const Box window = BoxOf(popup->gameObject());
        EXPECT_TRUE(Inside(window, canvas)) << Where() << ": " << name << " leaves the window";
        ExpectLaidOut(popup->gameObject(), window, Where() + " " + name);
        home->baseScene->CloseCurrentPopup();
        world.Step(1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutTest,
                         ::testing::Values(Size{480, 720}, Size{1280, 720}, Size{720, 1280}, Size{320, 480}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             // Test names may hold only letters, digits and underscores, hence a
                             // plain "480x720".
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace Gemwick::Game::Scenes
