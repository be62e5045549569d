/*
 * Shows a line of text on a banner at the top of the canvas and hides it after kShowSeconds.
 * Create builds it inactive and sets `text`, which Show uses without a null check.
 */
#include "flow/level/SpecialIntroBanner.h"

#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "flow/widgets/PopupWidgets.h"

namespace Gemwick::Game::Scenes {

SpecialIntroBanner& SpecialIntroBanner::Create(engine::GameObject& canvas) {
    namespace W = Popups::Widgets;
    engine::GameObject& root = engine::ui::CreateWidget(canvas, "SpecialIntro");
    root.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, -470}, {1000, 150});
    root.AddComponent<engine::ui::Image>("popupWindow").raycastTarget = false;
    auto& banner = root.AddComponent<SpecialIntroBanner>();
    banner.text = &W::Label(root, "SpecialIntroText", {0.5f, 0.5f}, {0, 0}, {940, 120}, 44);
    root.SetActive(false);
    return banner;
}

// Restarts the countdown on each call, so the newest message gets its full time. The view is
// copied into the label, so the caller's text need not outlive the call.
void SpecialIntroBanner::Show(std::string_view message) {
    text->text = std::string(message);
    gameObject().SetActive(true);
    StopRoutine(hide_);
    hide_ = StartRoutine(HideLater());
}

engine::Routine SpecialIntroBanner::HideLater() {
    co_await engine::WaitSeconds{kShowSeconds};
    gameObject().SetActive(false);
}

}  // namespace Gemwick::Game::Scenes
