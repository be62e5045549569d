/*
 * Assembles popup parts as widgets in the object tree: a builder creates an object under its
 * parent, sizes or places its RectTransform, attaches the drawing component and returns a
 * reference the caller can go on filling in. A popup starts with Window and passes the result as
 * parent to the other builders. AnimateClose and ButtonLabel work on objects built earlier and
 * rely on what those hold: a Popup component on the window, a label as the button's first child.
 */
#include "flow/widgets/PopupWidgets.h"

#include "core/AnimatedButton.h"
#include "core/Popup.h"
#include "core/SoundManager.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Tween.h"
#include "engine/Ui.h"
#include "engine/World.h"

namespace Gemwick::Game::Popups::Widgets {

engine::GameObject& Window(engine::GameObject& canvas, const char* name, engine::Vec2 size) {
    engine::GameObject& root = engine::ui::CreateWidget(canvas, name);
    root.GetComponent<engine::ui::RectTransform>()->sizeDelta = size;
    root.AddComponent<engine::ui::Image>("popupWindow");
    return root;
}

void AnimateClose(engine::GameObject& window) {
    engine::Animator& animator = window.AddComponent<engine::Animator>();
    engine::Ref<engine::GameObject> self(&window);
    // The Popup is looked up when the trigger fires, not here, so it may be added to the window
    // after this call, as TextPagePopup::Create does. With no Popup by then, or with any trigger
    // but "Close", nothing shrinks.
    animator.onTrigger = [self](std::string_view trigger) {
        engine::GameObject* object = self.get();
        if (trigger != "Close" || object == nullptr) return;
        if (const auto* popup = object->GetComponent<Core::Popup>()) {
            object->world().tweens().Scale(*popup, *object, {0.01f, 0.01f, 1}, 0.3f, engine::Ease::InCirc);
        }
    };
}

engine::ui::Text& Label(engine::GameObject& parent, const char* name, engine::Vec2 anchor, engine::Vec2 position,
                        engine::Vec2 size, float fontSize, engine::Color color) {
    engine::GameObject& object = engine::ui::CreateWidget(parent, name);
    object.GetComponent<engine::ui::RectTransform>()->Place(anchor, position, size);
    // The text starts empty; the caller sets it through the returned reference, as
    // TextPagePopup::SetPage does.
    return object.AddComponent<engine::ui::Text>("", fontSize, color);
}

engine::ParticleSystem& Particles(engine::GameObject& parent, const char* name, engine::Vec2 anchor,
                                  engine::Vec2 position, int count, float seconds) {
    engine::GameObject& object = engine::ui::CreateWidget(parent, name);
    object.GetComponent<engine::ui::RectTransform>()->Place(anchor, position, {10, 10});
    return object.AddComponent<engine::ParticleSystem>(count, seconds);
}

engine::ui::Image& Picture(engine::GameObject& parent, const char* name, std::string sprite, engine::Vec2 anchor,
                           engine::Vec2 position, engine::Vec2 size) {
    engine::GameObject& object = engine::ui::CreateWidget(parent, name);
    object.GetComponent<engine::ui::RectTransform>()->Place(anchor, position, size);
    auto& image = object.AddComponent<engine::ui::Image>(std::move(sprite));
    // A picture is decoration, so it must not catch clicks or drags meant for what lies under it.
    image.raycastTarget = false;
    return image;
}

engine::GameObject& Button(engine::GameObject& parent, const char* name, const std::string& label,
                           engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, std::function<void()> onClick,
                           const std::string& sprite) {
    engine::GameObject& button = engine::ui::CreateWidget(parent, name);
    button.GetComponent<engine::ui::RectTransform>()->Place(anchor, position, size);
    button.AddComponent<engine::ui::Image>(sprite);
    button.AddComponent<engine::Animator>();
    auto& animated = button.AddComponent<Core::AnimatedButton>();
    animated.onClick.push_back([&world = parent.world(), action = std::move(onClick)] {
        // The sound plays even for a button without an action. The check matters because calling
        // an empty std::function throws.
        Core::SoundManager::Play(world, "Button");
        if (action) action();
    });
    // This must stay the button's first child: ButtonLabel finds the label by taking child 0.
    engine::GameObject& text = engine::ui::CreateWidget(button, "Text");
    text.GetComponent<engine::ui::RectTransform>()->Stretch();
    // The font follows the button's height: a button 130 units tall gets a label of size 58.5.
    text.AddComponent<engine::ui::Text>(label, size.y * 0.45f);
    return button;
}

// Null when the button has no children or its first child carries no Text, so callers check the
// result.
engine::ui::Text* ButtonLabel(engine::GameObject& button) {
    return button.transform().childCount() > 0 ? button.transform().GetChild(0)->GetComponent<engine::ui::Text>()
                                                : nullptr;
}

}  // namespace Gemwick::Game::Popups::Widgets
