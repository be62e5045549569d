#pragma once

#include <string>

#include "engine/Component.h"
#include "records/Enums.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Core {
class BaseScene;
}

namespace Gemwick::Game::UI {

// A pre-level booster slot of the start popup. Tapping it arms one booster of the pre-level
// stock for the level (moving it from the player record to the run's list), disarms it again,
// or offers one for coins when the slot shows "+"; a locked slot does nothing.
class BoosterUiElement : public engine::Component {
public:
    enum class ButtonState { number = 0, buy = 1, tick = 2, lockButton = 3 };

    ButtonState buttonState = ButtonState::number;
    engine::ui::Image* bubbleImage = nullptr;
    engine::ui::Text* amountText = nullptr;
    engine::GameObject* tickImage = nullptr;
    engine::GameObject* getMoreButton = nullptr;
    std::string lockImage = "lock";
    Core::BaseScene* baseScreen = nullptr;
    Common::BoosterType boosterType = Common::BoosterType::Lollipop;

    void Initialize(const std::string& sprite, Common::BoosterType type, const std::string& text);
    void InitializeEmpty();
    // Hides everything.
    void Initialize(const std::string& text);
    void AddMoreButton();
    void AddToAmount(int n);
    // The start popup closed without playing: an armed booster goes back to the stock.
    void CloseItem();

    // The slot's widgets; `scene` opens the booster shop.
    static BoosterUiElement& Create(engine::GameObject& parent, Core::BaseScene* scene);
};

}  // namespace Gemwick::Game::UI
