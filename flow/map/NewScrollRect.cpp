/*
 * Scrolls the map's content by hand and by momentum. Update takes each frame through press, drag,
 * release and fling, in that order; the first two measure from values stored at the press, and the
 * release decides whether a fling follows. Movement by the player goes through SetContentY and its
 * limits, while ShiftContent moves the content and the stored values together, so that listeners
 * can rearrange the map in the middle of a gesture.
 */
#include "flow/map/NewScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Ui.h"
#include "engine/World.h"

namespace Gemwick::Game::UI {

void NewScrollRect::Awake() { WantUpdate(); }

void NewScrollRect::SetContentY(float y) {
    engine::ui::RectTransform* box = content.get();
    if (box == nullptr) return;
    // std::clamp is undefined when the limits are crossed, so the content then rests halfway: 100
    // and 40 give 70.
    const float clamped = minY <= maxY ? std::clamp(y, minY, maxY) : (minY + maxY) / 2;
    box->anchoredPosition.y = clamped;
}

// The limits are not applied here, but the next SetContentY applies those in force by then, so
// they have to be moved along with the content. Shifting lastY_ too keeps the jump out of the
// measured speed.
void NewScrollRect::ShiftContent(float dy) {
    if (engine::ui::RectTransform* box = content.get()) box->anchoredPosition.y += dy;
    startY_ += dy;
    lastY_ += dy;
}

bool NewScrollRect::OverOverlay(engine::Vec2 screen) const {
    for (const auto& overlay : overlays) {
        const engine::ui::Canvas* canvas = overlay.get();
        if (canvas != nullptr && canvas->isActiveAndEnabled() && canvas->HitWidget(screen) != nullptr) return true;
    }
    return false;
}

void NewScrollRect::Update() {
    const engine::Input& input = world().input();
    const auto* viewport = gameObject().GetComponent<engine::ui::RectTransform>();
    const engine::ui::Canvas* canvas = viewport != nullptr ? viewport->canvas() : nullptr;
    engine::ui::RectTransform* box = content.get();
    if (canvas == nullptr || box == nullptr || !vertical) {
        pressed_ = dragging_ = flinging_ = false;
        velocity_ = 0;
        return;
    }
    const float dt = world().time().unscaledDeltaTime();
    const engine::Vec2 point = canvas->ScreenToCanvas(input.mousePosition());
    // Canvas distance divided by this gives content units: at a scale of 0.5, a finger move of 40
    // scrolls 80. The floor prevents a division by zero.
    const float scale = std::max(viewport->drawScale(), 1e-4f);
    if (input.GetMouseButtonDown()) {
        pressOnOverlay_ = OverOverlay(input.mousePosition());
        pressed_ = !pressOnOverlay_ && viewport->rect().Contains(point);
        // Cleared at the next press and not at the release, so TapAllowed still answers correctly
        // for the click that a release produces.
        draggedThisPress_ = false;
        pressY_ = point.y;
        startY_ = box->anchoredPosition.y;
        lastY_ = startY_;
        velocity_ = 0;
        flinging_ = false;
    }
    // A tap on a button of the content is no drag: the pointer must first move far enough.
    if (pressed_ && !dragging_ && (input.GetMouseButton() || input.GetMouseButtonUp()) &&
        std::fabs(point.y - pressY_) * canvas->scaleFactor() >= input.pixelDragThreshold) {
        dragging_ = true;
        draggedThisPress_ = true;
    }
    if (dragging_ && (input.GetMouseButton() || input.GetMouseButtonUp())) {
        // Worked out from the press rather than added up frame by frame, so a drag past a limit
        // leaves no error behind when the finger returns.
        SetContentY(startY_ + (point.y - pressY_) / scale);
        if (dt > 0) {
            // The speed of the last moments of the drag, smoothed over a few frames.
            const float now = (box->anchoredPosition.y - lastY_) / dt;
            // At 60 frames a second a new sample weighs one sixth; from 0.1 s a frame it replaces
            // the old speed.
            velocity_ = engine::Lerp(velocity_, now, std::min(1.0f, dt * 10));
        }
        lastY_ = box->anchoredPosition.y;
    }
    if (input.GetMouseButtonUp()) {
        const bool ended = dragging_;
        pressed_ = false;
        dragging_ = false;
        if (ended) {
            flinging_ = inertia && std::fabs(velocity_) > kRestSpeed;
            if (!flinging_) velocity_ = 0;
            DragEnded();
        }
        return;
    }
    if (flinging_ && !dragging_) {
        // The power makes the slowing independent of the frame rate: 1000 falls to 135 after one
        // second, however many frames that took.
        velocity_ *= std::pow(kDecelerationRate, dt);
        const float before = box->anchoredPosition.y;
        SetContentY(before + velocity_ * dt);
        // At a limit, or slow enough, the content rests.
        if (std::fabs(velocity_) < kRestSpeed || box->anchoredPosition.y == before) {
            // A fling halted by StopMovement also ends here on the next update, and its listeners
            // are still told.
            velocity_ = 0;
            flinging_ = false;
            Notify();
        }
    }
}

void NewScrollRect::DragEnded() {
    Notify();
    StartRoutine(CallAgainLater());
}

engine::Routine NewScrollRect::CallAgainLater() {
    // Real seconds, so the second call comes even when game time is paused.
    co_await engine::WaitRealSeconds{kSecondCallDelay};
    Notify();
}

void NewScrollRect::Notify() {
    // Iterates over a copy, so a listener may add or remove listeners while it runs; the change
    // counts from the next call.
    const auto listeners = onValueChangedDragEnd;
    for (const auto& listener : listeners) {
        if (listener) listener();
    }
}

}  // namespace Gemwick::Game::UI
