/*
 * Lays out widget trees on a canvas and turns pointer input into clicks and scrolling. Boxes
 * aren't cached: each query works its way through the parents in Layout, so a changed anchor or
 * scale shows at the next query. Pointer positions are converted from screen pixels to canvas
 * units before they are compared with boxes. Canvas and ScrollRect keep their press state between
 * frames, from button down to button up.
 */
#include "engine/Ui.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/World.h"

namespace engine::ui {

namespace {

// An inactive object cuts off its whole subtree. Adding the parent before its children is what
// lets a hit test read the list backwards from the top.
void CollectDrawOrder(GameObject& object, std::vector<GameObject*>& out) {
    if (!object.activeInHierarchy()) {
        return;
    }
    out.push_back(&object);
    for (GameObject* child : object.transform().children()) {
        CollectDrawOrder(*child, out);
    }
}

}  // namespace

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {};
    sizeDelta = {};
}

void RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotAt) {
    anchorMin = anchor;
    anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    pivot = pivotAt;
}

Canvas* RectTransform::canvas() const {
    for (GameObject* object = &gameObject(); object != nullptr; object = object->transform().parent()) {
        if (auto* found = object->GetComponent<Canvas>()) {
            return found;
        }
    }
    return nullptr;
}

// Resolves the parent's box first, by recursion, then places this one in it. In a 1080 by 1920
// canvas, anchors and pivot at (0.5, 1), position (0, -20) and size (200, 100) at scale 1 put the
// pivot point at (540, 1900) and the centre at (540, 1850).
void RectTransform::Layout(Rect& box, float& scale) const {
    GameObject* parent = gameObject().transform().parent();
    Rect parentBox;
    float parentScale = 1;
    // Without a parent there is nothing to anchor to, and the object's own scale isn't applied
    // either.
    if (parent == nullptr) {
        box = {};
        scale = 1;
        return;
    }
    // A parent's RectTransform takes precedence over a Canvas on the same object; with neither,
    // the default box stands in.
    if (const auto* parentRect = parent->GetComponent<RectTransform>()) {
        parentRect->Layout(parentBox, parentScale);
    } else if (const auto* parentCanvas = parent->GetComponent<Canvas>()) {
        const Vec2 size = parentCanvas->size();
        parentBox = {{size.x / 2, size.y / 2}, size};
    }
    const Vec2 parentMin = parentBox.center - parentBox.size * 0.5f;
    const Vec2 lo{parentMin.x + parentBox.size.x * anchorMin.x, parentMin.y + parentBox.size.y * anchorMin.y};
    const Vec2 hi{parentMin.x + parentBox.size.x * anchorMax.x, parentMin.y + parentBox.size.y * anchorMax.y};
    const Vec3 local = transform().localScale();
    // The scale handed to children comes from x alone; local y affects just this widget's own
    // height.
    scale = parentScale * std::fabs(local.x);
    // The anchor span is already in canvas units, while sizeDelta and anchoredPosition are in the
    // parent's units and need its scale. Over a span of 1080, a sizeDelta.x of -40 at parent scale
    // 1 leaves 1040.
    const Vec2 size{(hi.x - lo.x) + sizeDelta.x * parentScale, (hi.y - lo.y) + sizeDelta.y * parentScale};
    const Vec2 pivotPoint{lo.x + (hi.x - lo.x) * pivot.x + anchoredPosition.x * parentScale,
                          lo.y + (hi.y - lo.y) * pivot.y + anchoredPosition.y * parentScale};
    const Vec2 scaled{size.x * std::fabs(local.x), size.y * std::fabs(local.y)};
    box.size = scaled;
    // The pivot point doesn't depend on the widget's own scale, so the box grows and shrinks
    // around it.
    box.center = {pivotPoint.x + (0.5f - pivot.x) * scaled.x, pivotPoint.y + (0.5f - pivot.y) * scaled.y};
}

bool RectTransform::mirrored() const {
    bool flipped = false;
    for (const GameObject* object = &gameObject(); object != nullptr; object = object->transform().parent()) {
        if (object->transform().localScale().x < 0) flipped = !flipped;
    }
    return flipped;
}

Rect RectTransform::rect() const {
    Rect box;
    float scale = 1;
    Layout(box, scale);
    return box;
}

float RectTransform::drawScale() const {
    Rect box;
    float scale = 1;
    Layout(box, scale);
    return scale;
}

// A 1920 by 1080 screen with the default 1080 by 1920 reference gives min(1.78, 0.5625) = 0.5625,
// and size() then returns about 3413 by 1920. Both reference sides must be non-zero.
float Canvas::scaleFactor() const {
    const Screen& screen = world().screen();
    return std::min(static_cast<float>(screen.width) / referenceResolution.x,
                    static_cast<float>(screen.height) / referenceResolution.y);
}

Vec2 Canvas::size() const {
    const Screen& screen = world().screen();
    const float scale = scaleFactor();
    return {static_cast<float>(screen.width) / scale, static_cast<float>(screen.height) / scale};
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const { return screen * (1.0f / scaleFactor()); }

std::vector<GameObject*> Canvas::DrawOrder() const {
    std::vector<GameObject*> order;
    for (GameObject* child : gameObject().transform().children()) {
        CollectDrawOrder(*child, order);
    }
    return order;
}

GameObject* Canvas::HitWidget(Vec2 screen) const {
    const Vec2 point = ScreenToCanvas(screen);
    const std::vector<GameObject*> order = DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const auto* box = (*it)->GetComponent<RectTransform>();
        if (box == nullptr || !box->rect().Contains(point)) {
            continue;
        }
        const auto* button = (*it)->GetComponent<Button>();
        const auto* image = (*it)->GetComponent<Image>();
        // A widget that takes no hits lets the search go on below it. A button that is enabled but
        // not interactable still stops it; Click is what turns the tap down.
        if ((button != nullptr && button->enabled()) || (image != nullptr && image->raycastTarget)) {
            return *it;
        }
    }
    return nullptr;
}

// A ray-cast image lying over a button blocks it: nothing beneath the first hit is tried.
Button* Canvas::Raycast(Vec2 screen) const {
    GameObject* hit = HitWidget(screen);
    auto* button = hit != nullptr ? hit->GetComponent<Button>() : nullptr;
    return button != nullptr && button->enabled() ? button : nullptr;
}

void Canvas::Awake() { WantUpdate(); }

void Canvas::Update() {
    const Input& input = world().input();
    if (input.GetMouseButtonDown()) {
        // A press on a free spot stores null, so a later release over a button doesn't click it.
        pressed_ = Raycast(input.mousePosition());
    }
    if (input.GetMouseButtonUp()) {
        Button* released = Raycast(input.mousePosition());
        Button* pressed = pressed_.get();
        // Cleared before the click, since a handler may tear down the widgets involved.
        pressed_ = nullptr;
        if (released != nullptr && released == pressed) {
            released->Click();
        }
    }
}

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) {
        return;
    }
    // A handler may close the popup that holds this button: run a copy.
    const auto handlers = onClick;
    for (const auto& handler : handlers) {
        if (handler) handler();
    }
}

float ScrollRect::maxScroll() const {
    const auto* viewport = gameObject().GetComponent<RectTransform>();
    const RectTransform* box = content.get();
    if (viewport == nullptr || box == nullptr) return 0;
    const float scale = viewport->drawScale();
    return std::max(0.0f, (box->rect().size.y - viewport->rect().size.y) / (scale > 0 ? scale : 1));
}

float ScrollRect::verticalNormalizedPosition() const {
    const float range = maxScroll();
    const RectTransform* box = content.get();
    // With a range of 400, an anchored y of 100 gives 0.75. The range test also prevents a
    // division by zero.
    return range > 0 && box != nullptr ? 1 - box->anchoredPosition.y / range : 1;
}

void ScrollRect::SetVerticalNormalizedPosition(float position) {
    ScrollTo((1 - std::clamp(position, 0.0f, 1.0f)) * maxScroll());
}

void ScrollRect::ScrollTo(float y) {
    if (RectTransform* box = content.get()) box->anchoredPosition.y = std::clamp(y, 0.0f, maxScroll());
}

void ScrollRect::Awake() { WantUpdate(); }

void ScrollRect::Update() {
    const Input& input = world().input();
    const auto* viewport = gameObject().GetComponent<RectTransform>();
    const Canvas* canvas = viewport != nullptr ? viewport->canvas() : nullptr;
    if (canvas == nullptr || !vertical || content.get() == nullptr) {
        dragging_ = false;
        return;
    }
    const Vec2 point = canvas->ScreenToCanvas(input.mousePosition());
    if (input.GetMouseButtonDown()) {
        pressed_ = viewport->rect().Contains(point);
        pressY_ = point.y;
        // Scrolling is computed from these press values, not from the last frame, so errors don't
        // add up and bringing the pointer back brings the content back.
        startY_ = content->anchoredPosition.y;
    }
    // A tap on a button in the content is no drag: the pointer must first move far enough.
    if (pressed_ && !dragging_ && (input.GetMouseButton() || input.GetMouseButtonUp()) &&
        std::fabs(point.y - pressY_) * canvas->scaleFactor() >= input.pixelDragThreshold) {
        dragging_ = true;
    }
    if (dragging_ && (input.GetMouseButton() || input.GetMouseButtonUp())) {
        const float scale = viewport->drawScale();
        ScrollTo(startY_ + (point.y - pressY_) / (scale > 0 ? scale : 1));
    }
    // Reset last, so that the movement in the release frame is still applied above.
    if (input.GetMouseButtonUp()) {
        pressed_ = false;
        dragging_ = false;
    }
}

GameObject& CreateWidget(GameObject& parent, std::string name) {
    GameObject& object = parent.world().CreateObject(std::move(name), &parent);
    object.AddComponent<RectTransform>();
    return object;
}

}  // namespace engine::ui
