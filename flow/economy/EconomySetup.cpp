/*
 * Puts the economy together on the application root: InstallEconomy adds the systems that are not
 * there yet, EconomyOf hands them to scenes, and RegisterEconomyPopups gives a scene the factories
 * for its popups. Scenes get null systems if EconomyOf runs before InstallEconomy.
 */
#include "flow/economy/EconomySetup.h"

#include "board/PuzzleMatchManager.h"
#include "core/BaseScene.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "flow/widgets/AlertPopup.h"
#include "flow/economy/BuyBoostersPopup.h"
#include "flow/economy/BuyCoinsPopup.h"
#include "flow/economy/BuyLivesPopup.h"
#include "flow/economy/CoinsSystem.h"
#include "flow/economy/DesktopStore.h"
#include "flow/economy/IapManager.h"
#include "flow/economy/LivesSystem.h"

namespace Gemwick::Game::Common {

namespace {

// Adds a T to the root's object and names it its world's single copy.
template <class T>
T& AddSystem(engine::GameObject& object) {
    T& system = object.AddComponent<T>();
    // Claiming is what lets world.Find return this system, which the checks in InstallEconomy rely
    // on.
    object.world().Claim(system);
    return system;
}

}  // namespace

void InstallEconomy(PuzzleMatchManager& manager, IStore* store, engine::Settings* settings) {
    engine::GameObject& object = manager.gameObject();
    engine::World& world = manager.world();
    if (world.Find<CoinsSystem>() == nullptr) AddSystem<CoinsSystem>(object);
    if (world.Find<LivesSystem>() == nullptr) AddSystem<LivesSystem>(object);
    // With a purchase manager already in place, the store and settings passed in are not used, and
    // no second desktop store is added.
    if (world.Find<IapManager>() != nullptr) return;
    if (store == nullptr) {
        auto& desktop = object.AddComponent<DesktopStore>();
        // Has to come before Initialize below, where the desktop store looks in the settings for
        // an unconfirmed purchase.
        if (settings != nullptr) desktop.Configure(*settings);
        store = &desktop;
    }
    AddSystem<IapManager>(object).Initialize(*store, manager.gameConfig.iapItems);
}

Economy::Economy EconomyOf(PuzzleMatchManager& manager) {
    const engine::World& world = manager.world();
    // Points into the manager, so the result must not outlive it.
    return {world.Find<LivesSystem>(), world.Find<CoinsSystem>(), &manager.gameConfig};
}

void RegisterEconomyPopups(Core::BaseScene& scene) {
    // The return type is spelled out because a deduced one would drop the reference. Registering
    // again under the same name replaces the factory.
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
