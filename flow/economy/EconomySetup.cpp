#include "flow/economy/EconomySetup.h"

#include "board/PuzzleMatchManager.h"
#include "core/BaseScene.h"
#include "engine/GameObject.h"
#include "flow/widgets/AlertPopup.h"
#include "flow/economy/BuyBoostersPopup.h"
#include "flow/economy/BuyCoinsPopup.h"
#include "flow/economy/BuyLivesPopup.h"
#include "flow/economy/CoinsSystem.h"
#include "flow/economy/DesktopStore.h"
#include "flow/economy/IapManager.h"
#include "flow/economy/LivesSystem.h"

namespace Gemwick::Game::Common {

void InstallEconomy(PuzzleMatchManager& manager, IStore* store, engine::Settings* settings) {
    engine::GameObject& object = manager.gameObject();
    if (manager.coinsSystem == nullptr) manager.coinsSystem = &object.AddComponent<CoinsSystem>();
    if (manager.livesSystem == nullptr) manager.livesSystem = &object.AddComponent<LivesSystem>();
    if (manager.iapManager != nullptr) return;
    if (store == nullptr) {
        auto& desktop = object.AddComponent<DesktopStore>();
        if (settings != nullptr) desktop.Configure(*settings);
        store = &desktop;
    }
    manager.iapManager = &object.AddComponent<IapManager>();
    manager.iapManager->Initialize(*store, manager.gameConfig.iapItems);
}

Economy::Economy EconomyOf(PuzzleMatchManager& manager) {
    return {manager.livesSystem, manager.coinsSystem, &manager.gameConfig};
}

void RegisterEconomyPopups(Core::BaseScene& scene) {
    scene.popupTemplates["Popups/BuyLivesPopup"] = [](engine::GameObject& canvas) -> Core::Popup& {
        return Popups::BuyLivesPopup::Create(canvas);
    };
    scene.popupTemplates["Popups/BuyCoinsPopup"] = [](engine::GameObject& canvas) -> Core::Popup& {
        return Popups::BuyCoinsPopup::Create(canvas);
    };
    scene.popupTemplates["Popups/BuyBoostersPopup"] = [](engine::GameObject& canvas) -> Core::Popup& {
        return Popups::BuyBoostersPopup::Create(canvas);
    };
    scene.popupTemplates["Popups/AlertPopup"] = [](engine::GameObject& canvas) -> Core::Popup& {
        return Popups::AlertPopup::Create(canvas);
    };
}

}  // namespace Gemwick::Game::Common
