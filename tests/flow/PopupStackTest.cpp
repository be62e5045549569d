/*
 * Opens and closes popups on a bare scene and checks the stack of popups against the stack of
 * darkening panels behind them. The fixture builds a world with a canvas, a BaseScene and a few
 * popup templates keyed by name; OpenPopup looks the name up, and the popup and its panel are then
 * found at the same index of the two lists. Closing takes both off the lists at once, while their
 * objects live on until their animations end. The tests therefore hold weak references to the
 * objects and step the world to points before and after each animation's end.
 */
#include <gtest/gtest.h>

#include "core/AnimatedButton.h"
#include "core/BaseScene.h"
#include "engine/Ui.h"
#include "engine/testing/TestWorld.h"
#include "flow/widgets/AlertPopup.h"
#include "flow/level/NoticePopups.h"

namespace Gemwick::Core {
namespace {

using Game::Popups::AlertPopup;

// The world owns the canvas and the scene, so the plain pointers stay good for as long as `world`
// does.
class PopupStackTest : public ::testing::Test {
protected:
    PopupStackTest() {
        engine::World& w = world.world();
        w.screen() = {1080, 1920};
        canvas = &w.CreateObject("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        scene = &w.CreateObject("Scene").AddComponent<BaseScene>();
        scene->canvas = canvas;
        // Both names build the same plain alert, which lets a test stack two popups and tell them
        // apart by pointer.
        for (const char* name : {"Popups/APopup", "Popups/BPopup"}) {
            scene->popupTemplates[name] = [](engine::GameObject& parent) -> Popup& {
                return AlertPopup::Create(parent);
            };
        }
        scene->popupTemplates["Popups/FastAlertPopup"] = [](engine::GameObject& parent) -> Popup& {
            return Game::Popups::FastAlertPopup::Create(parent);
        };
    }

    // `at` throws on a missing index, but an entry may be null for a popup without a panel, so ask
    // only for popups that have one.
    float PanelAlpha(std::size_t i) const {
        return scene->currentPanels.at(i)->GetComponent<engine::ui::Image>()->color.a;
    }

    engine::testing::TestWorld world;
    engine::GameObject* canvas = nullptr;
    BaseScene* scene = nullptr;
};

TEST_F(PopupStackTest, ClosingTheTopPopupFadesOnlyItsPanel) {
    AlertPopup* a = scene->OpenPopup<AlertPopup>("Popups/APopup");
    // Without darkening asked for, the popup still gets its panel.
    AlertPopup* b = scene->OpenPopup<AlertPopup>("Popups/BPopup", {}, /*darkenBackground=*/false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(scene->currentPopups.size(), 2u);
    ASSERT_EQ(scene->currentPanels.size(), 2u);
    world.Step(0.1f);
    // The panel fades in evenly over 0.2 seconds, so at 0.1 it has half its opacity; after 0.3
    // seconds in all it is full and stays there.
    EXPECT_NEAR(PanelAlpha(0), BaseScene::kPanelOpacity / 2, 0.01f);
    world.Step(0.2f);
    EXPECT_FLOAT_EQ(PanelAlpha(0), BaseScene::kPanelOpacity);
    EXPECT_FLOAT_EQ(PanelAlpha(1), BaseScene::kPanelOpacity);

    // The references are taken before the close, because afterwards the lists no longer lead to
    // these objects. Each one turns false when its object is destroyed.
    engine::Ref<engine::GameObject> topPanel(scene->currentPanels.back().get());
    engine::Ref<engine::GameObject> topPopup(&b->gameObject());
    scene->CloseCurrentPopup();
    // The popup below is current at once, without waiting for the closing animation.
    EXPECT_EQ(scene->currentPopup(), a);
    ASSERT_EQ(scene->currentPanels.size(), 1u);
    world.Step(0.1f);
    EXPECT_NEAR(topPanel->GetComponent<engine::ui::Image>()->color.a, BaseScene::kPanelOpacity / 2, 0.01f);
    EXPECT_FLOAT_EQ(PanelAlpha(0), BaseScene::kPanelOpacity);
    // This makes 0.25 seconds since the close, past the panel's 0.2-second fade but short of the
    // popup's half second. The next step brings it to 0.55.
    world.Step(0.15f);
    EXPECT_FALSE(topPanel);
    // The popup shrinks away and goes half a second after its close.
    EXPECT_TRUE(topPopup);
    world.Step(0.3f);
    EXPECT_FALSE(topPopup);

    scene->CloseCurrentPopup();
    scene->CloseCurrentPopup();  // an empty stack: nothing
    EXPECT_TRUE(scene->currentPopups.empty());
    EXPECT_TRUE(scene->currentPanels.empty());
}

TEST_F(PopupStackTest, FastAlertPanelIsFaintAtOnce) {
    scene->OpenPopup<Popup>("Popups/FastAlertPopup");
    EXPECT_FLOAT_EQ(PanelAlpha(0), BaseScene::kFastAlertPanelOpacity);
    // An unknown name gives null and leaves no panel behind, so the count stays at one.
    EXPECT_EQ(scene->OpenPopup<AlertPopup>("Popups/NoSuchPopup"), nullptr);
    EXPECT_EQ(scene->currentPanels.size(), 1u);
}

TEST_F(PopupStackTest, TheDailyBonusCalendarHasNoPanelAndOpensOnTheWorldCanvas) {
    engine::GameObject& worldCanvas = world.world().CreateObject("WorldCanvas");
    worldCanvas.AddComponent<engine::ui::Canvas>();
    scene->worldCanvas = &worldCanvas;
    scene->popupTemplates["Popups/DailyBonusPopup"] = [](engine::GameObject& parent) -> Popup& {
        return AlertPopup::Create(parent);
    };
    AlertPopup* a = scene->OpenPopup<AlertPopup>("Popups/APopup");
    AlertPopup* calendar = scene->OpenPopup<AlertPopup>("Popups/DailyBonusPopup");
    AlertPopup* b = scene->OpenPopup<AlertPopup>("Popups/BPopup");
    ASSERT_TRUE(a && calendar && b);
    EXPECT_EQ(calendar->gameObject().transform().parent(), &worldCanvas);
    ASSERT_EQ(scene->currentPanels.size(), 3u);
    // The calendar keeps an empty slot, so the indexes of popups and panels still match: 0 for a,
    // 1 for the calendar, 2 for b.
    EXPECT_EQ(scene->currentPanels[1].get(), nullptr);
    engine::Ref<engine::GameObject> panelA(scene->currentPanels[0].get());
    engine::Ref<engine::GameObject> panelB(scene->currentPanels[2].get());
    world.Step(0.3f);

    // Each close takes its own popup's panel, if any, whatever stands between.
    calendar->Close();
    world.Step(0.3f);
    EXPECT_TRUE(panelA);
    EXPECT_TRUE(panelB);
    EXPECT_EQ(scene->currentPanels.size(), 2u);
    b->Close();
    world.Step(0.3f);
    EXPECT_FALSE(panelB);
    EXPECT_TRUE(panelA);
    EXPECT_FLOAT_EQ(PanelAlpha(0), BaseScene::kPanelOpacity);
}

TEST_F(PopupStackTest, OverlayTapClosesTheTopPopup) {
    AlertPopup* a = scene->OpenPopup<AlertPopup>("Popups/APopup", {}, true, /*closeOnOverlayClick=*/true);
    scene->OpenPopup<AlertPopup>("Popups/BPopup");
    // The first popup's panel closes whatever is on top.
    scene->currentPanels.front()->GetComponent<engine::ui::Button>()->Click();
    EXPECT_EQ(scene->currentPopup(), a);
}

TEST_F(PopupStackTest, PopupButtonTappedTwiceActsOnceAfterATenth) {
    AlertPopup* popup = scene->OpenPopup<AlertPopup>("Popups/APopup");
    auto* button = popup->button->GetComponent<AnimatedButton>();
    int clicks = 0;
    // The counter goes in front of the handlers already there, so it runs before the one that
    // closes the popup.
    button->onClick.insert(button->onClick.begin(), [&] { ++clicks; });
    world.StepFrames(1);

    // A real tap through the canvas: press and release on the button's box.
    const engine::Rect box = popup->button->GetComponent<engine::ui::RectTransform>()->rect();
    // The box is in canvas units and the pointer in screen pixels, so the centre is multiplied by
    // the canvas scale.
    const float scale = canvas->GetComponent<engine::ui::Canvas>()->scaleFactor();
    const engine::Vec2 at = box.center * scale;
    for (int tap = 0; tap < 2; ++tap) {
        world.world().input().PushPointerDown(at);
        world.world().input().PushPointerUp(at);
        world.StepFrames(2);
    }
    // Both taps are over before the button's tenth of a second has passed, so nothing has run yet.
    // The second must not queue another click, which the later count of 1 confirms.
    EXPECT_EQ(clicks, 0);
    world.Step(0.1f);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(popup->closing());
    world.Step(1.0f);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(scene->currentPopups.empty());
}

TEST_F(PopupStackTest, NoticeClosesItself) {
    Popup* popup = scene->OpenPopup<Popup>("Popups/FastAlertPopup");
    ASSERT_NE(popup, nullptr);
    // The notice is still up at 0.9 seconds and gone by 1.1, with no tap or close call.
    world.Step(0.9f);
    EXPECT_EQ(scene->currentPopups.size(), 1u);
    world.Step(0.2f);
    EXPECT_TRUE(scene->currentPopups.empty());
}

}  // namespace
}  // namespace Gemwick::Core
