#pragma once

#include <functional>

#include "engine/Component.h"
#include "flow/economy/Economy.h"
#include "services/EventData.h"
#include "services/Hook.h"

namespace Gemwick::Game::Common {

// The coin balance of the player record: every gain and spending is tagged, raised on the hub
// for analytics and saved at once. Lives on the application root.
class CoinsSystem : public engine::Component, public Economy::ICoinsSystem {
public:
    // The new balance after every change.
    Tandry::Hook<int> onCoinsUpdated;

    // Earns coins; a gain of the game's own (Internal) raises no event.
    void BuyCoins(int amount, Tandry::CoinSource source) override;
    // Spends coins. It never refuses: callers check the balance first, and a spending above the
    // balance leaves 0 while its event still reports the whole amount.
    void SpendCoins(int amount, Tandry::CoinTarget target) override;
    int coins() const override { return Coins(world()); }

    [[nodiscard]] Tandry::Subscription Subscribe(std::function<void(int)> callback);

    // The balance now; 0 without a player record.
    static int Coins(engine::World& world);

protected:
    void OnDestroy() override;
};

}  // namespace Gemwick::Game::Common
