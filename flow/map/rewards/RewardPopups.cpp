/*
 * Fills a scene's popup table with factories keyed by popup name, so that a popup is built on
 * whatever canvas its factory is given, and adds boosters to the player's stored stock. The spin
 * wheel uses both: it opens its alert under one of these names and pays booster prizes through the
 * stock function.
 */
#include "flow/map/rewards/RewardPopups.h"

#include "core/BaseScene.h"
#include "flow/widgets/AlertPopup.h"
#include "flow/map/rewards/DailyBonusPopup.h"
#include "flow/map/rewards/GiftPopup.h"
#include "flow/map/rewards/SpinWheelPopup.h"
#include "flow/map/rewards/TreasureChestPopup.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Popups {

void RegisterRewardPopups(Core::BaseScene& scene) {
    scene.popupTemplates[std::string(DailyBonusPopup::kName)] = [](engine::GameObject& canvas) -> Core::Popup& {
        return DailyBonusPopup::Create(canvas);
    };
    scene.popupTemplates[std::string(GiftPopup::kName)] = [](engine::GameObject& canvas) -> Core::Popup& {
        return GiftPopup::Create(canvas);
    };
    scene.popupTemplates[std::string(TreasureChestPopup::kName)] = [](engine::GameObject& canvas) -> Core::Popup& {
        return TreasureChestPopup::Create(canvas);
    };
    scene.popupTemplates[std::string(SpinWheelPopup::kName)] = [](engine::GameObject& canvas) -> Core::Popup& {
        return SpinWheelPopup::Create(canvas);
    };
    // This literal must match the name SpinWheelPopup passes to OpenPopup.
    scene.popupTemplates["Popups/AlertPopup"] = [](engine::GameObject& canvas) -> Core::Popup& {
        return AlertPopup::Create(canvas);
    };
}

void AddToBoosterStock(engine::World& world, Common::BoosterType type, int amount) {
    // Without a player record nothing is added or saved. Otherwise a stock of 2 and an amount of 1
    // is written back as 3.
    Tandry::PlayerData* player = Tandry::TandryManager::playerData(world).get();
    if (player == nullptr) return;
    const int id = static_cast<int>(type);
    player->SetBoosterAmount(id, player->GetBoosterAmount(id) + amount);
    Tandry::TandryManager::SavePlayerRecord(world);
}

}  // namespace Gemwick::Game::Popups
