#pragma once

#include <string>
#include <vector>

#include "core/Popup.h"

namespace engine {
class GameObject;
namespace ui {
class RectTransform;
class ScrollRect;
class Text;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Core {
class BaseScene;
}

namespace Gemwick::Game::Popups {

// A page of the game's own text (how to play, the terms of use, the privacy policy): a title,
// paragraphs that scroll with a drag inside the page, and Close.
class TextPagePopup : public Core::Popup {
public:
    static constexpr const char* kName = "Popups/TextPage";
    static constexpr float kTextSize = 40;

    engine::ui::Text* titleText = nullptr;
    engine::ui::ScrollRect* scroll = nullptr;
    engine::ui::RectTransform* content = nullptr;
    // The shown paragraphs, in order.
    std::vector<engine::ui::Text*> paragraphs;

    void SetPage(std::string title, const std::vector<std::string>& texts);

    static TextPagePopup& Create(engine::GameObject& canvas);
};

// Registers the page on a scene under its name.
void RegisterTextPage(Core::BaseScene& scene);
// Opens the page on `scene`: false when the scene has none registered.
bool OpenTextPage(Core::BaseScene& scene, std::string title, const std::vector<std::string>& texts);

}  // namespace Gemwick::Game::Popups
