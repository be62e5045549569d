#pragma once

#include <array>

#include "board/BoardScene.h"
#include "engine/Component.h"

namespace engine {
class GameObject;
}

namespace Gemwick::Game::Common {
class HeadlessGameScene;
}  // namespace Gemwick::Game::Common

namespace Gemwick::Game::UI {

class BuyBoosterButton;

// The level's booster bar under the board: a button per in-level booster with the player's
// stock, the ones the level does not offer hidden.
class BoosterBar : public engine::Component, public Common::IBoosterBar {
public:
    std::array<BuyBoosterButton*, 4> buttons{};
    // The scene whose board's player holds the stock.
    Common::HeadlessGameScene* gameScene = nullptr;

    void SetLevel(const Common::Level& level) override;
    BuyBoosterButton* ButtonOf(Common::BoosterType type) const;

    // The bar filling `holder` (the display's place for it), its buttons linked to the scene.
    static BoosterBar& Create(engine::GameObject& holder, Common::HeadlessGameScene& scene, bool tapBoosters);
};

}  // namespace Gemwick::Game::UI
