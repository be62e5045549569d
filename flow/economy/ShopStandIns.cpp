/*
 * Makes a plain message popup and registers it under the names of the coin shop and the lives
 * shop. RegisterEconomyPopups assigns the same two names, so on a scene that gets both calls the
 * later one decides which popup opens.
 */
#include "flow/economy/ShopStandIns.h"

#include "core/BaseScene.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "flow/level/PopupWidgets.h"

namespace Gemwick::Game::Economy {

namespace Widgets = Popups::Widgets;

ShopStandInPopup& ShopStandInPopup::Create(engine::GameObject& canvas, const char* name, const char* title,
                                           const char* text) {
    engine::GameObject& window = Widgets::Window(canvas, name, {800, 700});
    Widgets::AnimateClose(window);
    auto& popup = window.AddComponent<ShopStandInPopup>();
    Widgets::Label(window, "Title", {0.5f, 1.0f}, {0, -90}, {700, 110}, 76, Widgets::kTitleColor).text = title;
    Widgets::Label(window, "Text", {0.5f, 0.5f}, {0, 30}, {700, 200}, 50).text = text;
    // The handler may hold the popup by reference because the component sits on the window that
    // contains the button.
    popup.closeButton = &Widgets::Button(window, "CloseButton", "OK", {0.5f, 0.0f}, {0, 120}, {400, 130}, [&popup] { popup.Close(); });
    return popup;
}

void RegisterShopStandIns(Core::BaseScene& scene) {
    // The factory builds a ShopStandInPopup, so code opening this name can count on Core::Popup
    // only, not on the members of Popups::BuyCoinsPopup.
    scene.popupTemplates["Popups/BuyCoinsPopup"] = [](engine::GameObject& canvas) -> Core::Popup& {
        return ShopStandInPopup::Create(canvas, "BuyCoinsPopup", "Not enough coins", "The coin shop opens soon.");
    };
    scene.popupTemplates["Popups/BuyLivesPopup"] = [](engine::GameObject& canvas) -> Core::Popup& {
        return ShopStandInPopup::Create(canvas, "BuyLivesPopup", "No lives left", "A new life comes with time.");
    };
}

}  // namespace Gemwick::Game::Economy
