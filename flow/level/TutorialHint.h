#pragma once

#include <optional>
#include <string>

#include "core/ObjectPool.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine::ui {
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace Tandry::GameTools {

// The hint object of a tutorial step: a text panel beside what the step shows and a pointing
// hand, which drags from one cell to the other for a swap and taps on what is shown otherwise.
// Its animation is a function of the time since it was laid out, so it sets no timer.
class TutorialHint : public engine::Component {
public:
    static constexpr float kCycleSeconds = 1.8f;
    static constexpr float kHandSize = 150;

    engine::ui::RectTransform* panel = nullptr;
    engine::ui::Text* text = nullptr;
    engine::ui::RectTransform* hand = nullptr;
    engine::ui::Image* handImage = nullptr;

    // A hint template: the panel reads `message`, with a line asking for a tap when the step ends
    // on one.
    static Gemwick::Core::Template Template(std::string message, bool tapToContinue);

    // Places the panel clear of `shown` (canvas units, the box of what the step shows; none for
    // nothing) within the canvas, and the hand on the swap from `from` to `to`, tapping at `from`
    // without a `to`, or tapping on `shown` without either.
    void Arrange(std::optional<engine::Rect> shown, std::optional<engine::Vec2> from, std::optional<engine::Vec2> to,
                 engine::Vec2 canvasSize);
    // Where the hand's fingertip is at `seconds` into the cycle.
    engine::Vec2 HandPoint(float seconds) const;

protected:
    void Awake() override;
    void Update() override;

private:
    std::optional<engine::Vec2> from_;
    std::optional<engine::Vec2> to_;
    float startTime_ = 0;
};

}  // namespace Tandry::GameTools
