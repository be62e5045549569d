/*
 * Builds the on-screen hint of a tutorial step and animates its pointing hand. The template's
 * closure creates the widget tree under a parent and stores pointers to its parts in the
 * component, with the hand still hidden. Arrange then places the panel and hand for a canvas size
 * and restarts the clock. From then on Update asks HandPoint each frame where the hand belongs, so
 * the motion depends only on the time since the last Arrange.
 */
#include "flow/level/TutorialHint.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/widgets/PopupWidgets.h"

namespace Tandry::GameTools {

namespace {

constexpr float kPanelHeight = 300;
constexpr float kPanelMaxWidth = 940;
constexpr float kGap = 40;
constexpr float kMargin = 30;

// Eases in and out. The clamp also makes the rests in HandPoint: a time before the drag gives 0,
// one after it gives 1.
float SmoothStep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

Gemwick::Core::Template TutorialHint::Template(std::string message, bool tapToContinue) {
    // The closure owns its message and copies it into each hint, so one template can build a hint
    // more than once.
    return [message = std::move(message), tapToContinue](engine::GameObject& parent) -> engine::GameObject& {
        namespace W = Gemwick::Game::Popups::Widgets;
        engine::GameObject& root = engine::ui::CreateWidget(parent, "TutorialHint");
        root.GetComponent<engine::ui::RectTransform>()->Stretch();
        auto& hint = root.AddComponent<TutorialHint>();

        engine::GameObject& panel = engine::ui::CreateWidget(root, "TutorialPanel");
        panel.AddComponent<engine::ui::Image>("popupWindow").raycastTarget = false;
        hint.panel = panel.GetComponent<engine::ui::RectTransform>();
        // With the tap line the message moves up 30 and loses 50 of its height, to leave room for
        // that line at the panel's bottom.
        hint.text = &W::Label(panel, "TutorialText", {0.5f, 0.5f}, {0, tapToContinue ? 30.0f : 0.0f},
                              {kPanelMaxWidth - 80, tapToContinue ? 190.0f : 240.0f}, 54);
        hint.text->text = message;
        if (tapToContinue) {
            W::Label(panel, "TutorialTapText", {0.5f, 0.0f}, {0, 48}, {kPanelMaxWidth - 80, 60}, 38, W::kTitleColor)
                .text = "Tap to continue";
        }

        engine::GameObject& hand = engine::ui::CreateWidget(root, "TutorialHand");
        hint.handImage = &hand.AddComponent<engine::ui::Image>("tutorialHand");
        hint.handImage->raycastTarget = false;
        hint.hand = hand.GetComponent<engine::ui::RectTransform>();
        hand.SetActive(false);
        return root;
    };
}

void TutorialHint::Awake() { WantUpdate(); }

void TutorialHint::Arrange(std::optional<engine::Rect> shown, std::optional<engine::Vec2> from,
                           std::optional<engine::Vec2> to, engine::Vec2 canvasSize) {
    // With neither a swap nor anything shown, `from_` stays empty, which hides the hand below and
    // makes Update return early.
    from_ = from;
    to_ = to;
    if (!from_ && shown) {
        // A tap on what is shown: the hand taps at its middle.
        from_ = shown->center;
    }
    startTime_ = world().time().time();
    if (panel != nullptr) {
        const float width = std::min(kPanelMaxWidth, canvasSize.x - 2 * kMargin);
        float x = canvasSize.x / 2;
        float y = canvasSize.y / 2;
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires; on a canvas narrower than the full panel the two bounds meet at the middle.
        if (shown) {
            // Over what is shown, as far as the canvas lets it.
            x = std::clamp(shown->center.x, kMargin + width / 2, std::max(kMargin + width / 2, canvasSize.x - kMargin - width / 2));
            // Beside what is shown: above it when there is room, else below it, else over its top.
            const float top = shown->center.y + shown->size.y / 2;
            const float bottom = shown->center.y - shown->size.y / 2;
            // On a canvas 1920 high, a top at 1200 needs 1570, so the panel goes above with its
            // middle at 1390. A top at 1600 would need 1970, so with a bottom at 1300 it goes
            // below, at 1110.
            if (top + kGap + kPanelHeight + kMargin <= canvasSize.y) {
                y = top + kGap + kPanelHeight / 2;
            } else if (bottom - kGap - kPanelHeight - kMargin >= 0) {
                y = bottom - kGap - kPanelHeight / 2;
            } else {
                y = canvasSize.y - kMargin - kPanelHeight / 2;
            }
        }
        panel->Place({0, 0}, {x, y}, {width, kPanelHeight});
    }
    if (hand != nullptr) {
        hand->gameObject().SetActive(from_.has_value());
        hand->Place({0, 0}, HandPoint(0), {kHandSize, kHandSize}, {0.5f, 1.0f});
    }
}

engine::Vec2 TutorialHint::HandPoint(float seconds) const {
    if (!from_) return {};
    // The fraction of the cycle that has passed, from 0 up to but not including 1: 2.7 s is 0.9 s
    // into the second cycle, so 0.5.
    const float phase = std::fmod(std::max(0.0f, seconds), kCycleSeconds) / kCycleSeconds;
    if (!to_) {
        // Taps: the finger dips twice a cycle.
        const float dip = std::fabs(std::sin(phase * 2 * 3.14159265f)) * 30;
        return {from_->x, from_->y - dip};
    }
    // Rests on the first cell, drags over to the second, rests there.
    const float t = SmoothStep((phase - 0.2f) / 0.5f);
    // The drag runs from phase 0.2 to 0.7, that is from 0.36 s to 1.26 s; at phase 0.45 the hand
    // is exactly halfway.
    return {from_->x + (to_->x - from_->x) * t, from_->y + (to_->y - from_->y) * t};
}

void TutorialHint::Update() {
    if (hand == nullptr || !from_) return;
    const float seconds = world().time().time() - startTime_;
    hand->anchoredPosition = HandPoint(seconds);
    if (handImage != nullptr && to_) {
        // Fades out at the end of each drag, so the jump back is not seen.
        const float phase = std::fmod(std::max(0.0f, seconds), kCycleSeconds) / kCycleSeconds;
        // Opaque up to phase 0.85, well after the drag ends at 0.7, then down to nothing: at 0.925
        // the alpha is a half.
        handImage->color.a = phase < 0.85f ? 1.0f : std::max(0.0f, 1 - (phase - 0.85f) / 0.15f);
    }
}

}  // namespace Tandry::GameTools
