#pragma once

namespace engine {
class Settings;
}

namespace Gemwick::Core {
class BaseScene;
}

#include "flow/economy/Economy.h"

namespace Gemwick::Game::Common {

class IStore;
class PuzzleMatchManager;

// Adds the lives, coins and store systems to the application root's object, each its world's
// single copy (`world.Find<CoinsSystem>()`, ...); those already there stay. The store answers
// purchases; without one the desktop stand-in is added too, configured from `settings` when
// given.
void InstallEconomy(PuzzleMatchManager& manager, IStore* store = nullptr, engine::Settings* settings = nullptr);

// The lives and coins systems of the root and its configuration, as the scenes take them; no
// systems before InstallEconomy.
Economy::Economy EconomyOf(PuzzleMatchManager& manager);

// Registers the economy's popups on a scene: "Popups/BuyLivesPopup", "Popups/BuyCoinsPopup",
// "Popups/BuyBoostersPopup" and the plain "Popups/AlertPopup" their messages use.
void RegisterEconomyPopups(Core::BaseScene& scene);

}  // namespace Gemwick::Game::Common
