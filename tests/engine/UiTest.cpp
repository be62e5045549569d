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

    world.screen() = {500, 1000};
    GameObject& bar = CreateWidget(root, "Bar");
    bar.GetComponent<RectTransform>()->Place({0.5f, 1.0f}, {0, -20}, {800, 300}, {0.5f, 1.0f});
    const Rect barBox = bar.GetComponent<RectTransform>()->rect();
    EXPECT_FLOAT_EQ(barBox.center.x, 500);
    EXPECT_FLOAT_EQ(barBox.center.y, 2000 - 20 - 150);

    // A child stretched over its parent, then the parent drawn at 0.8 about its pivot.
    GameObject& fill = CreateWidget(bar, "Fill");
    fill.GetComponent<RectTransform>()->Stretch();
    EXPECT_FLOAT_EQ(fill.GetComponent<RectTransform>()->rect().size.x, 800);
    bar.transform().localScale = {0.8f, 0.8f, 1};
    const Rect scaled = fill.GetComponent<RectTransform>()->rect();
    EXPECT_FLOAT_EQ(scaled.size.x, 640);
    EXPECT_FLOAT_EQ(scaled.size.y, 240);
    EXPECT_FLOAT_EQ(scaled.center.y + scaled.size.y / 2, 2000 - 20);  // the top edge stays put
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
    over.GetComponent<RectTransform>()->anchoredPosition = {30, 0};
    auto& overButton = over.AddComponent<Button>();
    const Vec2 centre{540, 960};

    EXPECT_EQ(canvas.Raycast(centre), &overButton);
    EXPECT_EQ(canvas.Raycast({540 - 45, 960}), &underButton);
    EXPECT_EQ(canvas.Raycast({10, 10}), nullptr);

    GameObject& panel = CreateWidget(root, "Panel");
    panel.GetComponent<RectTransform>()->Stretch();
    auto& image = panel.AddComponent<Image>();
    EXPECT_EQ(canvas.Raycast(centre), nullptr);
    image.raycastTarget = false;
    EXPECT_EQ(canvas.Raycast(centre), &overButton);
    over.SetActive(false);
    EXPECT_EQ(canvas.Raycast(centre), &underButton);
}

}  // namespace
}  // namespace engine::ui
