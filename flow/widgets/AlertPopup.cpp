/*
 * Builds a message box and lets its caller shape it after Create. As built it has one OK button;
 * AskYesNo turns that button into Yes and reveals a hidden No, while SetAutoClose hides it and
 * leaves the closing to a timer. The setters only change widgets or fields, and AfterOpen is where
 * the timer starts, so the delay has to be set before the popup has opened.
 */
#include "flow/widgets/AlertPopup.h"

#include "core/AnimatedButton.h"
#include "core/SoundManager.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/Ui.h"
#include "engine/World.h"

namespace Gemwick::Game::Popups {

AlertPopup& AlertPopup::Create(engine::GameObject& canvas) {
    engine::GameObject& root = engine::ui::CreateWidget(canvas, "AlertPopup");
    root.GetComponent<engine::ui::RectTransform>()->sizeDelta = {860, 620};
    root.AddComponent<engine::ui::Image>("popupWindow");
    engine::Animator& animator = root.AddComponent<engine::Animator>();
    // "Close" shrinks the window away while the popup waits to be destroyed.
    engine::Ref<engine::GameObject> self(&root);
    // The popup component is looked up when the trigger fires, as it is added to the root only
    // after this handler is set.
    animator.onTrigger = [self](std::string_view trigger) {
        if (trigger == "Close") {
            if (engine::GameObject* object = self.get(); object != nullptr) {
                if (const auto* popup = object->GetComponent<AlertPopup>()) {
                    // Stops at 0.01 rather than at a scale of zero.
                    object->world().tweens().Scale(*popup, *object, {0.01f, 0.01f, 1}, 0.3f, engine::Ease::InCirc);
                }
            }
        }
    };

    auto& popup = root.AddComponent<AlertPopup>();
    engine::GameObject& title = engine::ui::CreateWidget(root, "TitleText");
    title.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, -90}, {800, 100});
    popup.titleText = &title.AddComponent<engine::ui::Text>("", 72, engine::Color{1.0f, 0.93f, 0.55f, 1});

    engine::GameObject& body = engine::ui::CreateWidget(root, "BodyText");
    body.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0, 20}, {800, 200});
    popup.bodyText = &body.AddComponent<engine::ui::Text>("", 50);

    engine::GameObject& icon = engine::ui::CreateWidget(root, "Image");
    icon.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, 0}, {120, 120});
    popup.image = &icon.AddComponent<engine::ui::Image>();
    popup.image->raycastTarget = false;
    // No icon until one is set.
    icon.SetActive(false);

    engine::GameObject& button = engine::ui::CreateWidget(root, "Button");
    button.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.0f}, {0, 110}, {380, 120});
    button.AddComponent<engine::ui::Image>("button");
    button.AddComponent<engine::Animator>();
    auto& animated = button.AddComponent<Core::AnimatedButton>();
    animated.onClick.push_back([&popup] {
        Core::SoundManager::Play(popup.world(), "Button");
        // A second press while the popup is closing must not run the confirm action again.
        if (popup.closing()) return;
        // Copied before Close, so the call below doesn't depend on the popup's own member. The
        // action runs after Close has been called, and an empty one is skipped.
        const std::function<void()> confirm = popup.onConfirm;
        popup.Close();
        if (confirm) confirm();
    });
    engine::GameObject& label = engine::ui::CreateWidget(button, "Text");
    label.GetComponent<engine::ui::RectTransform>()->Stretch();
    popup.buttonText = &label.AddComponent<engine::ui::Text>("OK", 56);
    popup.button = &button;

    // Built along with the rest but kept hidden, so AskYesNo only has to show it. It already sits
    // at x 200, the right half of a pair.
    engine::GameObject& no = engine::ui::CreateWidget(root, "NoButton");
    no.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.0f}, {200, 110}, {340, 120});
    no.AddComponent<engine::ui::Image>("buttonRed");
    no.AddComponent<engine::Animator>();
    no.AddComponent<Core::AnimatedButton>().onClick.push_back([&popup] {
        Core::SoundManager::Play(popup.world(), "Button");
        popup.Close();
    });
    engine::GameObject& noLabel = engine::ui::CreateWidget(no, "Text");
    noLabel.GetComponent<engine::ui::RectTransform>()->Stretch();
    noLabel.AddComponent<engine::ui::Text>("No", 56);
    no.SetActive(false);
    popup.noButton = &no;
    return popup;
}

// OK is reused as Yes, so its click handler stays and picks up the new onConfirm. Moved to x -200
// with a width of 340 it spans -370 to -30, and No spans 30 to 370, which leaves a gap of 60
// between them.
void AlertPopup::AskYesNo(std::function<void()> yes) {
    onConfirm = std::move(yes);
    if (buttonText != nullptr) buttonText->text = "Yes";
    if (button != nullptr) {
        button->SetName("YesButton");
        button->GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.0f}, {-200, 110}, {340, 120});
    }
    if (noButton != nullptr) noButton->SetActive(true);
}

void AlertPopup::Awake() {
    Popup::Awake();
    if (image != nullptr) image->gameObject().SetActive(false);
}

void AlertPopup::SetTitle(std::string text) {
    if (titleText != nullptr) titleText->text = std::move(text);
}

void AlertPopup::SetText(std::string text) {
    if (bodyText != nullptr) bodyText->text = std::move(text);
}

// Create and Awake leave the icon inactive, so setting the sprite alone would show nothing.
void AlertPopup::SetIcon(std::string sprite) {
    if (image == nullptr) return;
    image->sprite = std::move(sprite);
    image->gameObject().SetActive(true);
}

// Needs a value above 0: the button is hidden here in any case, but AfterOpen starts no timer for
// 0 or less.
void AlertPopup::SetAutoClose(float seconds) {
    closeAfterSeconds = seconds;
    if (button != nullptr) button->SetActive(false);
    if (auto* box = gameObject().GetComponent<engine::ui::RectTransform>()) box->sizeDelta = {860, 300};
    // The window shrinks from 620 to 300 high, which brings the title's centre down to 60 above
    // the middle. The body moves from 20 above the middle to 40 below it to keep clear of that.
    if (auto* box = bodyText != nullptr ? bodyText->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr) {
        box->anchoredPosition = {0, -40};
    }
}

void AlertPopup::AfterOpen() {
    if (closeAfterSeconds > 0) StartRoutine(CloseLater(closeAfterSeconds));
}

engine::Routine AlertPopup::CloseLater(float seconds) {
    co_await engine::WaitSeconds{seconds};
    Close();
}

}  // namespace Gemwick::Game::Popups
