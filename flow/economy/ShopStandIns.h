#pragma once

#include "core/Popup.h"

namespace Gemwick::Core {
class BaseScene;
}

namespace Gemwick::Game::Economy {

// Stands in for the coin shop and the lives shop, which the level flow opens when coins or
// lives run short: a message and a button that closes it, so that every path that waits for
// the shop to close goes on.
class ShopStandInPopup : public Core::Popup {
public:
    engine::GameObject* closeButton = nullptr;

    static ShopStandInPopup& Create(engine::GameObject& canvas, const char* name, const char* title, const char* text);
};

// Adds "Popups/BuyCoinsPopup" and "Popups/BuyLivesPopup" to the scene's templates.
void RegisterShopStandIns(Core::BaseScene& scene);

}  // namespace Gemwick::Game::Economy
