/*
 * Checks canvas scaling, widget boxes, hit testing and scrolling on a bare World, without drawing
 * anything. Each test builds its own world, sets the screen size, and hangs widgets under a
 * Canvas. Boxes and Raycast results are read straight after a change, with no frame in between,
 * while clicks and drags are queued on world.input() and need a Tick to take effect. Coordinates
 * grow upwards, so an anchor of 1 in y is the top edge.
 */
#include <gtest/gtest.h>

#include "engine/Ui.h"
#include "engine/World.h"

namespace engine::ui {
namespace {

TEST(Ui, CanvasFitsTheReferenceAndBoxesFollowAnchorsPivotsAndScale) {
    World world;
    GameObject& root = world.CreateObject("Canvas");
    auto& canvas = root.AddComponent<Canvas>();
    canvas.referenceResolution = {1000, 2000};

    struct Case {
        const char* name;
        Screen screen;
        float scale;
        Vec2 size;
    };
    // The scale is the smaller of the two ratios of screen to reference, and the size is the
    // screen divided by it. For 1600 x 1000 the ratios are 1.6 and 0.5, so 0.5 wins and the canvas
    // measures 3200 x 2000. It therefore never gets smaller than the reference on either axis.
    const Case cases[] = {
        {"same shape", {500, 1000}, 0.5f, {1000, 2000}},
        {"wider: the height binds", {1600, 1000}, 0.5f, {3200, 2000}},
        {"taller: the width binds", {500, 2000}, 0.5f, {1000, 4000}},
    };
    for (const Case& c : cases) {
        world.screen() = c.screen;
        EXPECT_FLOAT_EQ(canvas.scaleFactor(), c.scale) << c.name;
        EXPECT_FLOAT_EQ(canvas.size().x, c.size.x) << c.name;
        EXPECT_FLOAT_EQ(canvas.size().y, c.size.y) << c.name;
    }

    // At this shape the canvas measures exactly the reference, 1000 x 2000, so the boxes below can
    // be worked out from those numbers.
    world.screen() = {500, 1000};
    GameObject& bar = CreateWidget(root, "Bar");
    // The anchor is the canvas's top middle, (500, 2000). The pivot is the bar's own top middle,
    // so the offset of -20 puts the top edge at 1980, and the centre lies half of 300 lower, at
    // 1830.
    bar.GetComponent<RectTransform>()->Place({0.5f, 1.0f}, {0, -20}, {800, 300}, {0.5f, 1.0f});
    const Rect barBox = bar.GetComponent<RectTransform>()->rect();
    EXPECT_FLOAT_EQ(barBox.center.x, 500);
    EXPECT_FLOAT_EQ(barBox.center.y, 2000 - 20 - 150);

    // A child stretched over its parent, then the parent drawn at 0.8 about its pivot.
    GameObject& fill = CreateWidget(bar, "Fill");
    fill.GetComponent<RectTransform>()->Stretch();
    EXPECT_FLOAT_EQ(fill.GetComponent<RectTransform>()->rect().size.x, 800);
    // The 800 x 300 box shrinks to 640 x 240 around the pivot on its top edge: the centre rises
    // from 1830 to 1860 while the top stays at 1980. The child is measured to show that it takes
    // the scale over from its parent.
    bar.transform().SetLocalScale({0.8f, 0.8f, 1});
    const Rect scaled = fill.GetComponent<RectTransform>()->rect();
    EXPECT_FLOAT_EQ(scaled.size.x, 640);
    EXPECT_FLOAT_EQ(scaled.size.y, 240);
    EXPECT_FLOAT_EQ(scaled.center.y + scaled.size.y / 2, 2000 - 20);  // the top edge stays put
    // The canvas's own factor of 0.5 is not part of this value; only the scale set on the bar
    // shows up.
    EXPECT_FLOAT_EQ(fill.GetComponent<RectTransform>()->drawScale(), 0.8f);
}

TEST(Ui, TapHitsTheTopmostWidgetAndAnImageBlocksWhatIsBelow) {
    World world;
    world.screen() = {1080, 1920};
    GameObject& root = world.CreateObject("Canvas");
    auto& canvas = root.AddComponent<Canvas>();
    GameObject& under = CreateWidget(root, "Under");
    auto& underButton = under.AddComponent<Button>();
    GameObject& over = CreateWidget(root, "Over");
    // Over is created after Under and so lies on top where they overlap. The shift of 30 leaves a
    // strip on the left where only Under can be hit, which the tap 45 pixels left of the centre
    // uses.
    over.GetComponent<RectTransform>()->anchoredPosition = {30, 0};
    auto& overButton = over.AddComponent<Button>();
    const Vec2 centre{540, 960};

    EXPECT_EQ(canvas.Raycast(centre), &overButton);
    EXPECT_EQ(canvas.Raycast({540 - 45, 960}), &underButton);
    EXPECT_EQ(canvas.Raycast({10, 10}), nullptr);

    GameObject& panel = CreateWidget(root, "Panel");
    panel.GetComponent<RectTransform>()->Stretch();
    // The panel covers the whole canvas and has no Button, so the tap ends at the image. Raycast
    // gives null both for such a blocked tap and for one that meets nothing.
    auto& image = panel.AddComponent<Image>();
    EXPECT_EQ(canvas.Raycast(centre), nullptr);
    image.raycastTarget = false;
    EXPECT_EQ(canvas.Raycast(centre), &overButton);
    over.SetActive(false);
    EXPECT_EQ(canvas.Raycast(centre), &underButton);
}

TEST(Ui, ACanvasThatBlocksTakesTheTapsOfTheCanvasesUnderIt) {
    World world;
    world.screen() = {1080, 1920};
    GameObject& game = world.CreateObject("Game");
    game.AddComponent<Canvas>().sortingOrder = 0;
    int gameClicks = 0;
    GameObject& button = CreateWidget(game, "Button");
    button.AddComponent<Button>().onClick.push_back([&gameClicks] { ++gameClicks; });
    GameObject& card = world.CreateObject("Card");
    auto& cardCanvas = card.AddComponent<Canvas>();
    cardCanvas.sortingOrder = 10;
    // Down and up go into separate frames, so that the press is seen before the release.
    const auto tap = [&world] {
        world.input().PushPointerDown({540, 960});
        world.Tick(16'000);
        world.input().PushPointerUp({540, 960});
        world.Tick(16'000);
    };
    tap();
    EXPECT_EQ(gameClicks, 1) << "an empty canvas above lets taps through";
    cardCanvas.blocksLowerCanvases = true;
    tap();
    EXPECT_EQ(gameClicks, 1);
    // The flag is still set here, so the order alone decides: -1 lies below the game canvas's 0.
    cardCanvas.sortingOrder = -1;
    tap();
    EXPECT_EQ(gameClicks, 2) << "a blocking canvas drawn below blocks nothing";
    // The order goes back above the game canvas first, so that being inactive is the one reason
    // left for the tap to get through.
    cardCanvas.sortingOrder = 10;
    card.SetActive(false);
    tap();
    EXPECT_EQ(gameClicks, 3) << "nor does one that is gone";
}

TEST(Ui, ScrollRectFollowsADragFromInsideAndStopsAtTheEnds) {
    World world;
    world.screen() = {1080, 1920};
    GameObject& root = world.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    GameObject& viewport = CreateWidget(root, "Viewport");
    viewport.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {600, 800});
    GameObject& content = CreateWidget(viewport, "Content");
    auto& box = *content.GetComponent<RectTransform>();
    // The content hangs by its top edge from the viewport's top, so anchoredPosition.y is the
    // distance scrolled: 0 shows the top, and 2000 - 800 = 1200 shows the bottom. The normalized
    // position runs the other way, from 1 at the top to 0 at the bottom.
    box.Place({0.5f, 1.0f}, {0, 0}, {600, 2000}, {0.5f, 1.0f});
    auto& scroll = viewport.AddComponent<ScrollRect>();
    scroll.content = &box;
    EXPECT_FLOAT_EQ(scroll.maxScroll(), 1200);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);

    // A drag is pointer down, moves, and up, each in its own frame.
    const auto drag = [&](Vec2 from, Vec2 to) {
        world.input().PushPointerDown(from);
        world.Tick(16'000);
        world.input().PushPointerMove(to);
        world.Tick(16'000);
        world.input().PushPointerUp(to);
        world.Tick(16'000);
    };
    struct Case {
        const char* name;
        Vec2 from;
        Vec2 to;
        float y;
    };
    // The cases share one scroll view and each starts where the last one ended, so their order
    // matters. From 400, a drag of 1220 would reach 1620 and stops at 1200; 700 down gives 500,
    // and 700 more stops at 0. The viewport spans y 560 to 1360, so a press at 300 misses it,
    // while a drag begun inside still counts when it ends at 1800.
    const Case cases[] = {
        {"up shows what is below", {540, 700}, {540, 1100}, 400},
        {"a longer drag stops at the bottom", {540, 580}, {540, 1800}, 1200},
        {"a drag from outside the viewport does nothing", {540, 300}, {540, 100}, 1200},
        {"down past the top stops at the top", {540, 1300}, {540, 600}, 500},
        {"and again", {540, 1300}, {540, 600}, 0},
    };
    for (const Case& c : cases) {
        drag(c.from, c.to);
        EXPECT_FLOAT_EQ(box.anchoredPosition.y, c.y) << c.name;
        EXPECT_FALSE(scroll.dragging()) << c.name;
    }

    // A quarter up from the bottom is three quarters down from the top: 0.75 * 1200 = 900.
    scroll.SetVerticalNormalizedPosition(0.25f);
    EXPECT_FLOAT_EQ(box.anchoredPosition.y, 900);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0.25f);

    // A press that moves less than the drag threshold leaves the content where it is.
    world.input().pixelDragThreshold = 20;
    drag({540, 700}, {540, 715});
    EXPECT_FLOAT_EQ(box.anchoredPosition.y, 900);
    // Once the threshold of 20 is passed the whole 25 counts, not just the 5 beyond it.
    drag({540, 700}, {540, 725});
    EXPECT_FLOAT_EQ(box.anchoredPosition.y, 925);

    // Content shorter than the viewport does not move.
    box.sizeDelta.y = 500;
    // With 500 of content in a viewport of 800 there is nothing to scroll, so the drag brings the
    // old 925 back to 0 instead of adding to it.
    drag({540, 700}, {540, 1100});
    EXPECT_FLOAT_EQ(box.anchoredPosition.y, 0);
}

}  // namespace
}  // namespace engine::ui
