#pragma once

#include <functional>
#include <string>

#include "core/Popup.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Game::Popups {

// A plain message box: a title, a text, an optional icon and a button that closes it. With
// `closeAfterSeconds` it has no button and closes itself (the short in-level notices).
class AlertPopup : public Core::Popup {
public:
    engine::ui::Text* titleText = nullptr;
    engine::ui::Text* bodyText = nullptr;
    engine::ui::Image* image = nullptr;
    engine::GameObject* button = nullptr;
    engine::ui::Text* buttonText = nullptr;
    // Shown only when the popup asks a question.
    engine::GameObject* noButton = nullptr;
    // What the button does before the popup closes (a question's Yes); nothing by default.
    std::function<void()> onConfirm;
    float closeAfterSeconds = 0;
    // The back key leaves this popup open (the end-of-level result).
    bool ignoresBackKey = false;

    void SetTitle(std::string text);
    void SetText(std::string text);
    void SetIcon(std::string sprite);
    // Turns the popup into a notice that closes itself `seconds` after it opens.
    void SetAutoClose(float seconds);
    // Turns the popup into a question: Yes runs `yes` and closes it, No only closes it.
    void AskYesNo(std::function<void()> yes);

    void AfterOpen() override;

    // The popup's widgets under the canvas.
    static AlertPopup& Create(engine::GameObject& canvas);

protected:
    void Awake() override;

private:
    engine::Routine CloseLater(float seconds);
};

}  // namespace Gemwick::Game::Popups
