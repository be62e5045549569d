/*
 * Changes the coin balance kept in the player record. Both changes follow one path: raise the
 * event on the hub, alter the record, save it, then tell subscribers the new balance. Without a
 * player record they do nothing, and the balance reads as 0.
 */
#include "flow/economy/CoinsSystem.h"

#include "engine/World.h"
#include "services/GameEvents.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Common {

using Tandry::TandryManager;

int CoinsSystem::Coins(engine::World& world) {
    const Tandry::PlayerData* player = TandryManager::playerData(world).get();
    return player != nullptr ? player->coins : 0;
}

void CoinsSystem::BuyCoins(int amount, Tandry::CoinSource source) {
    if (TandryManager::playerData(world()) == nullptr) {
        return;
    }
    Tandry::PlayerData& player = *TandryManager::playerData(world());
    if (source != Tandry::CoinSource::Internal) {
        // Raised before the balance changes, so the event carries the coins held before the gain.
        world().Get<Tandry::GameEvents>().cb_CoinsReceived.Raise(
            Tandry::EventData_Coins{player.coins, 0, amount, source, Tandry::CoinTarget::Booster});
    }
    player.coins += amount;
    TandryManager::SavePlayerRecord(world());
    onCoinsUpdated.Raise(player.coins);
}

void CoinsSystem::SpendCoins(int amount, Tandry::CoinTarget target) {
    if (TandryManager::playerData(world()) == nullptr) {
        return;
    }
    Tandry::PlayerData& player = *TandryManager::playerData(world());
    world().Get<Tandry::GameEvents>().cb_CoinsSpent.Raise(
        Tandry::EventData_Coins{player.coins, amount, 0, Tandry::CoinSource::Internal, target});
    player.coins -= amount;
    // With 30 coins, spending 50 gives -20, which is stored, saved and announced as 0.
    if (player.coins <= 0) player.coins = 0;
    TandryManager::SavePlayerRecord(world());
    onCoinsUpdated.Raise(player.coins);
}

void CoinsSystem::OnDestroy() { world().Unclaim(*this); }

Tandry::Subscription CoinsSystem::Subscribe(std::function<void(int)> callback) {
    return onCoinsUpdated.Subscribe(std::move(callback));
}

}  // namespace Gemwick::Game::Common
