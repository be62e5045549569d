#pragma once

#include "engine/Component.h"
#include "services/Hook.h"

namespace engine {
class Animator;
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace Gemwick::Core {
class BaseScene;
}

namespace Gemwick::Game::UI {

// The coin counter: the balance as it changes; its button opens the coin shop.
class BuyCoinsBar : public engine::Component {
public:
    Core::BaseScene* scene = nullptr;
    engine::ui::Text* numCoinsText = nullptr;
    // Set while coins fly into the counter: the button does nothing meanwhile.
    bool isDisabled = false;
    engine::Animator* animator = nullptr;

    void ActiveButton(bool flag) { isDisabled = flag; }
    // Coins paid but still flying towards the counter: it shows them once they land.
    void SetCoinsHeldBack(int coins);
    void PlayGetCoinAnimation();
    void OnButtonPressed();

    static BuyCoinsBar& Create(engine::GameObject& parent, Core::BaseScene& scene);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ShowCoins(int balance);

    Tandry::Subscription coins_;
    int heldBack_ = 0;
};

}  // namespace Gemwick::Game::UI
