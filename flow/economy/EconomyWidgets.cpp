/*
 * Helpers that build and arrange the economy's widgets in code. Box creates a placed object, and
 * Picture, Label and PressButton add their components on top of it. LayRow spaces finished widgets
 * out, and FormatN0 prepares numbers for display.
 */
#include "flow/economy/EconomyWidgets.h"

#include "core/AnimatedButton.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"

namespace Gemwick::Game::UI {

engine::GameObject& Box(engine::GameObject& parent, std::string name, engine::Vec2 anchor, engine::Vec2 position,
                        engine::Vec2 size) {
    engine::GameObject& object = engine::ui::CreateWidget(parent, std::move(name));
    object.GetComponent<engine::ui::RectTransform>()->Place(anchor, position, size);
    return object;
}

engine::ui::Image& Picture(engine::GameObject& parent, std::string name, std::string sprite, engine::Vec2 anchor,
                           engine::Vec2 position, engine::Vec2 size) {
    auto& image = Box(parent, std::move(name), anchor, position, size).AddComponent<engine::ui::Image>(std::move(sprite));
    // Keeps the picture out of pointer hits, so one laid over a button does not take its press.
    image.raycastTarget = false;
    return image;
}

engine::ui::Text& Label(engine::GameObject& parent, std::string name, std::string text, float fontSize,
                        engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
    return Box(parent, std::move(name), anchor, position, size).AddComponent<engine::ui::Text>(std::move(text), fontSize);
}

engine::GameObject& PressButton(engine::GameObject& parent, std::string name, std::string sprite, std::string label,
                                float fontSize, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                                std::function<void()> action) {
    engine::GameObject& button = Box(parent, std::move(name), anchor, position, size);
    button.AddComponent<engine::ui::Image>(std::move(sprite));
    button.AddComponent<engine::Animator>();
    auto& animated = button.AddComponent<Core::AnimatedButton>();
    // An empty action is left out, since calling an empty std::function throws.
    if (action) animated.onClick.push_back(std::move(action));
    // ButtonLabel finds the caption by this name, so the two must change together.
    engine::GameObject& text = engine::ui::CreateWidget(button, "Text");
    text.GetComponent<engine::ui::RectTransform>()->Stretch();
    text.AddComponent<engine::ui::Text>(std::move(label), fontSize);
    return button;
}

void LayRow(std::initializer_list<engine::GameObject*> row, float gap) {
    // Starts at minus one gap because each widget adds a gap, one more than lie between them.
    // Widths 100 and 60 with a gap of 20 give 180, so the row starts at -90 and the centres land
    // at -40 and 60.
    float width = -gap;
    for (const engine::GameObject* widget : row) {
        // Inactive widgets take no room, so the row has to be laid again after one is shown or
        // hidden.
        if (widget != nullptr && widget->activeSelf()) width += widget->GetComponent<engine::ui::RectTransform>()->sizeDelta.x + gap;
    }
    float left = -width / 2;
    for (engine::GameObject* widget : row) {
        if (widget == nullptr || !widget->activeSelf()) continue;
        auto* box = widget->GetComponent<engine::ui::RectTransform>();
        box->anchoredPosition.x = left + box->sizeDelta.x / 2;
        left += box->sizeDelta.x + gap;
    }
}

engine::ui::Text* ButtonLabel(engine::GameObject& button) {
    engine::GameObject* text = button.transform().Find("Text");
    return text != nullptr ? text->GetComponent<engine::ui::Text>() : nullptr;
}

std::string FormatN0(long long value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string text;
    if (value < 0) text.push_back('-');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three, but not at the front:
        // 1234567 gets one before the 2 and the 5, giving 1,234,567, while 123456 does not start
        // with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) text.push_back(',');
        text.push_back(digits[i]);
    }
    return text;
}

}  // namespace Gemwick::Game::UI
