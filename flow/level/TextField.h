#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace Gemwick::Game::UI {

// A field of free text: a tap on it takes the keyboard, then typed text (the window's text
// input, or a script's) is added and a backspace takes the last character off. Its text is on
// the child "Text Area" / "Text", as the form reads it, which shows the last lines of a long
// text; the child "Limit" counts the bytes typed against kMaxBytes.
class TextField : public engine::Component {
public:
    static constexpr std::size_t kMaxBytes = 1000;

    std::string placeholder;
    bool focused = false;

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    // Adds typed text: each '\b' removes the last character (a whole UTF-8 sequence).
    void Type(std::string_view typed);

    // The field under `parent`, with its text area and a placeholder shown while it is empty.
    static TextField& Create(engine::GameObject& parent, const char* name, engine::Vec2 anchor, engine::Vec2 position,
                             engine::Vec2 size, std::string placeholder);

protected:
    void Awake() override;
    void Update() override;

private:
    void Show();
    std::string text_;
    engine::ui::Text* shown_ = nullptr;
    // How much of kMaxBytes is typed, "12 / 1000".
    engine::ui::Text* limit_ = nullptr;
};

}  // namespace Gemwick::Game::UI
