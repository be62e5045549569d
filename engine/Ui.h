#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
class World;
}

namespace engine::ui {

class Button;
class Canvas;

// A widget's box inside its parent's: anchors are fractions of the parent's box (min and max
// apart stretch the widget with it), the pivot is the fraction of the widget's own box that
// sits at the anchored position. Units are the canvas's reference units, y up.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    // Fills the parent's box exactly.
    void Stretch();
    // Fixed size, anchored and pivoted at one point of the parent.
    void Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotAt = {0.5f, 0.5f});

    // The box on its canvas, origin at the canvas's bottom-left corner; the object's scale and
    // its parents' apply about each pivot.
    Rect rect() const;
    // The scale the box is drawn at, its own times its parents'. A negative horizontal scale
    // mirrors the drawing, never the box.
    float drawScale() const;
    // Whether the widget is drawn mirrored left to right: an odd number of negative horizontal
    // scales on it and its parents.
    bool mirrored() const;
    // The canvas this widget is on, or null.
    Canvas* canvas() const;

private:
    void Layout(Rect& box, float& scale) const;
};

// The root of a widget tree, scaled from a reference resolution to the screen: the whole
// reference box fits the screen (the smaller of the two ratios) and the canvas box grows in
// the other direction, so wide and tall windows both show everything.
class Canvas final : public Component {
public:
    static constexpr ComponentKind kKind = ComponentKind::Canvas;
    using KindTagged = Canvas;

    Canvas() : Component(kKind) {}

    Vec2 referenceResolution{1080, 1920};
    int sortingOrder = 0;
    // Takes every tap while it is live: the canvases drawn under it hear none (a full-screen
    // card over the game).
    bool blocksLowerCanvases = false;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas box in canvas units.
    Vec2 size() const;
    Vec2 ScreenToCanvas(Vec2 screen) const;
    // The button that a tap at the screen point hits: the topmost widget there that takes
    // pointer hits decides; null when that is no button or nothing is there.
    Button* Raycast(Vec2 screen) const;
    // The topmost widget at the screen point that takes pointer hits (an enabled button or an
    // image that is a ray-cast target); null when the point is free.
    GameObject* HitWidget(Vec2 screen) const;

    // The active widgets in drawing order: parents before children, earlier siblings first.
    std::vector<GameObject*> DrawOrder() const;

protected:
    void Awake() override;
    // A press and a release on the same button click it.
    void Update() override;

private:
    Ref<Button> pressed_;
};

// A filled box: a named sprite, or a plain colour without one. `fillAmount` below 1 cuts the
// box from the right, as a horizontal fill bar.
class Image : public Component {
public:
    Image() = default;
    explicit Image(std::string sprite, Color color = {}) : sprite(std::move(sprite)), color(color) {}

    std::string sprite;
    Color color;
    float fillAmount = 1.0f;
    bool raycastTarget = true;
};

class Text : public Component {
public:
    enum class Alignment { Left, Center, Right };

    Text() = default;
    explicit Text(std::string text, float fontSize = 48, Color color = {}) : text(std::move(text)), fontSize(fontSize), color(color) {}

    std::string text;
    float fontSize = 48;
    Color color;
    Alignment alignment = Alignment::Center;
    bool bold = true;
    // Text that outgrows its box, drawn at the least size, is shortened: from its end, or with
    // this from its start, to show what was typed last.
    bool keepEnd = false;
};

// The smallest text the window draws, in screen pixels: a smaller one is drawn at this size.
inline constexpr float kMinTextPixels = 14.0f;

class Button : public Component {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;

    void Click();
};

// Scrolls its content up and down by a drag that starts inside its own box, the viewport. The
// content is a child anchored at the top of the viewport; its anchored y runs from 0 (the top
// shown) to the height by which it overflows the viewport, and a drag never takes it further.
class ScrollRect : public Component {
public:
    Ref<RectTransform> content;
    bool vertical = true;
    // Whether the window draws what lies under the viewport only inside the viewport's box.
    bool clipsContent = false;

    bool dragging() const { return dragging_; }
    // How far the content can move: its height beyond the viewport's, never below 0.
    float maxScroll() const;
    // 1 with the top of the content shown, 0 with its bottom; 1 when nothing overflows.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float position);

protected:
    void Awake() override;
    void Update() override;

private:
    void ScrollTo(float y);

    bool pressed_ = false;
    bool dragging_ = false;
    float pressY_ = 0;
    float startY_ = 0;
};

// A widget object under `parent` with its box.
GameObject& CreateWidget(GameObject& parent, std::string name);

// Whether a live canvas that blocks the canvases under it is drawn above `sortingOrder`: the
// input of what is drawn there goes to that canvas alone.
bool BlockedAbove(const World& world, int sortingOrder, const Canvas* except = nullptr);

}  // namespace engine::ui
