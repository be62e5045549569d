#pragma once

#include <functional>
#include <limits>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine::ui {
class Canvas;
class RectTransform;
}  // namespace engine::ui

namespace Gemwick::Game::UI {

// The map's scroll view: a drag (mouse or finger) that starts in its box moves the content up
// and down, and a drag let go while moving flings it on, slowing down. Its drag-end listeners
// are called when a drag ends, once more 0.2 s later and when a fling comes to rest. The
// content's anchored y stays between `minY` and `maxY`. A press that lands on a widget of an
// overlay canvas (the top bar, a popup) neither drags nor taps the content.
class NewScrollRect : public engine::Component {
public:
    static constexpr float kSecondCallDelay = 0.2f;
    // The share of its speed a fling keeps after one second.
    static constexpr float kDecelerationRate = 0.135f;
    static constexpr float kRestSpeed = 30.0f;

    engine::Ref<engine::ui::RectTransform> content;
    bool vertical = true;
    bool inertia = true;
    float minY = -std::numeric_limits<float>::infinity();
    float maxY = std::numeric_limits<float>::infinity();
    std::vector<engine::Ref<engine::ui::Canvas>> overlays;
    std::vector<std::function<void()>> onValueChangedDragEnd;

    bool dragging() const { return dragging_; }
    float velocity() const { return velocity_; }
    // Whether a click on the content now is a tap of the player's: the press did not become a
    // drag and did not land on an overlay.
    bool TapAllowed() const { return !draggedThisPress_ && !pressOnOverlay_; }
    // Moves the content to `y`, within the limits.
    void SetContentY(float y);
    // Moves the content by `dy` without its looking like a scroll: a drag under way goes on
    // from the same finger position.
    void ShiftContent(float dy);

protected:
    void Awake() override;
    void Update() override;

private:
    bool OverOverlay(engine::Vec2 screen) const;
    void DragEnded();
    engine::Routine CallAgainLater();
    void Notify();

    bool pressed_ = false;
    bool dragging_ = false;
    bool draggedThisPress_ = false;
    bool pressOnOverlay_ = false;
    bool flinging_ = false;
    float pressY_ = 0;
    float startY_ = 0;
    float lastY_ = 0;
    float velocity_ = 0;
};

}  // namespace Gemwick::Game::UI
