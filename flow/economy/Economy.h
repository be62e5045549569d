#pragma once

#include "services/EventData.h"

namespace Gemwick::Game::Common {
struct GameConfiguration;
}

namespace Gemwick::Game::Economy {

// The player's lives as the scenes use them. The lives system of the application root
// (Common::LivesSystem) is the one implementation.
class ILivesSystem {
public:
    virtual ~ILivesSystem() = default;
    virtual int lives() const = 0;
    // Takes a life for an attempt, from the configured counting level on.
    virtual void RemoveLife() = 0;
    virtual void AddLife() = 0;
};

// The player's coins as the scenes use them (Common::CoinsSystem). Spending never refuses:
// callers check the balance first.
class ICoinsSystem {
public:
    virtual ~ICoinsSystem() = default;
    virtual int coins() const = 0;
    virtual void SpendCoins(int amount, Tandry::CoinTarget target) = 0;
    virtual void BuyCoins(int amount, Tandry::CoinSource source) = 0;
};

// Both, and the configuration their rules read (flow/economy/EconomyRules.h), as the scenes
// are given them.
struct Economy {
    ILivesSystem* lives = nullptr;
    ICoinsSystem* coins = nullptr;
    const Common::GameConfiguration* config = nullptr;
};

}  // namespace Gemwick::Game::Economy
