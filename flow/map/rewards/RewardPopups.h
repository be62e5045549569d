#pragma once

#include "records/Enums.h"

namespace engine {
class World;
}

namespace Gemwick::Core {
class BaseScene;
}

namespace Gemwick::Game::Popups {

// Registers the map's free rewards on a scene: "Popups/DailyBonusPopup", "Popups/GiftPopup",
// "Popups/TreasureChestPopup" and "Popups/SpinWheelPopup", and the plain "Popups/AlertPopup"
// the wheel names its prize in.
void RegisterRewardPopups(Core::BaseScene& scene);

// Adds `amount` to the in-level stock of a booster and saves the world's player record.
void AddToBoosterStock(engine::World& world, Common::BoosterType type, int amount);

}  // namespace Gemwick::Game::Popups
