#pragma once

#include <string>

#include "board/Boosters.h"
#include "engine/Component.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace Gemwick::Game::Common {
class HeadlessGameScene;
}

namespace Gemwick::Game::UI {

// A button of the level's booster bar: the stock of its booster, or an offer to buy more when
// there is none. A press arms booster mode with it, or opens the booster shop.
class BuyBoosterButton : public engine::Component, public Common::IBoosterButton {
public:
    Common::BoosterType type = Common::BoosterType::Lollipop;
    Common::HeadlessGameScene* gameScene = nullptr;
    engine::GameObject* amountGroup = nullptr;
    engine::GameObject* moreGroup = nullptr;
    engine::ui::Text* amountText = nullptr;
    // The light behind an armed booster's picture.
    engine::GameObject* armedGlow = nullptr;
    std::string tapBoosterSprite = "tapColorBomb";
    // The count last shown.
    int shownAmount = 0;

    Common::BoosterType boosterType() const override { return type; }
    void UpdateAmount(int amount) override;
    // A press arms the booster, or puts it back when it is the one armed.
    void OnButtonPressed();
    // Lights the button while its booster waits for a candy, drawn larger.
    void ShowArmed(bool armed);
    bool armed() const;
    static constexpr float kArmedScale = 1.15f;

    // The button's widgets; `tapBoosters` is the experiment that turns the colour bomb into its
    // tap variant.
    static BuyBoosterButton& Create(engine::GameObject& parent, Common::BoosterType type, bool tapBoosters);
    // The picture of a booster on the bar and in the shop.
    static std::string SpriteOf(Common::BoosterType type, bool tapBoosters);
};

}  // namespace Gemwick::Game::UI
