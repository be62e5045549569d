#include "flow/level/TextField.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Ui.h"
#include "engine/World.h"

namespace Gemwick::Game::UI {

namespace {

constexpr engine::Color kTextColor{0.2f, 0.12f, 0.28f, 1};
constexpr engine::Color kPlaceholderColor{0.45f, 0.4f, 0.5f, 1};
constexpr float kPadding = 36;
constexpr float kLimitHeight = 40;

// Cuts the text to at most `max` bytes without splitting a UTF-8 character.
void Trim(std::string& text, std::size_t max) {
    if (text.size() <= max) return;
    std::size_t end = max;
    // Back to the start of the character that the cut would split (continuation bytes are 10xxxxxx).
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
}

}  // namespace

TextField& TextField::Create(engine::GameObject& parent, const char* name, engine::Vec2 anchor, engine::Vec2 position,
                             engine::Vec2 size, std::string placeholder) {
    engine::GameObject& object = engine::ui::CreateWidget(parent, name);
    object.GetComponent<engine::ui::RectTransform>()->Place(anchor, position, size);
    object.AddComponent<engine::ui::Image>("textFieldBack");
    // The text keeps off the field's rim, above the count of what may still be typed.
    engine::GameObject& area = engine::ui::CreateWidget(object, "Text Area");
    area.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0, kLimitHeight / 2},
                                                          {size.x - 2 * kPadding, size.y - 2 * kPadding - kLimitHeight});
    engine::GameObject& text = engine::ui::CreateWidget(area, "Text");
    text.GetComponent<engine::ui::RectTransform>()->Stretch();
    auto& label = text.AddComponent<engine::ui::Text>("", 44, kTextColor);
    label.alignment = engine::ui::Text::Alignment::Left;
    label.bold = false;
    // A long text stays readable: the field shows its last lines, what was typed last.
    label.keepEnd = true;
    engine::GameObject& limit = engine::ui::CreateWidget(object, "Limit");
    limit.GetComponent<engine::ui::RectTransform>()->Place({1.0f, 0.0f}, {-kPadding, kPadding}, {size.x / 2, kLimitHeight},
                                                           {1.0f, 0.0f});
    auto& limitText = limit.AddComponent<engine::ui::Text>("", 30, kPlaceholderColor);
    limitText.alignment = engine::ui::Text::Alignment::Right;
    limitText.bold = false;
    auto& field = object.AddComponent<TextField>();
    field.limit_ = &limitText;
    field.placeholder = std::move(placeholder);
    field.Show();
    object.AddComponent<engine::ui::Button>().onClick.push_back([&field] { field.focused = true; });
    return field;
}

void TextField::Awake() { WantUpdate(); }

void TextField::Update() {
    const std::string& typed = world().input().inputString();
    if (focused && !typed.empty()) Type(typed);
}

void TextField::SetText(std::string text) {
    text_ = std::move(text);
    Trim(text_, kMaxBytes);
    Show();
}

void TextField::Type(std::string_view typed) {
    for (const char c : typed) {
        if (c == '\b') {
            // Off with the last character: its continuation bytes, then its lead byte.
            while (!text_.empty() && (static_cast<unsigned char>(text_.back()) & 0xC0) == 0x80) text_.pop_back();
            if (!text_.empty()) text_.pop_back();
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
            text_.push_back(c);
        }
    }
    Trim(text_, kMaxBytes);
    Show();
}

void TextField::Show() {
    if (shown_ == nullptr) {
        if (engine::GameObject* text = gameObject().transform().Find("Text Area/Text")) {
            shown_ = text->GetComponent<engine::ui::Text>();
        }
    }
    if (shown_ == nullptr) return;
    const bool empty = text_.empty();
    shown_->text = empty ? placeholder : text_ + (focused ? "|" : "");
    shown_->color = empty ? kPlaceholderColor : kTextColor;
    if (limit_ != nullptr) limit_->text = std::to_string(text_.size()) + " / " + std::to_string(kMaxBytes);
}

}  // namespace Gemwick::Game::UI
