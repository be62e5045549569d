#pragma once

#include <functional>

#include "services/EventData.h"

namespace Tandry {
class PlayerData;
}

namespace Gemwick::Game::Economy {

// The player's lives as the level flow uses them: one taken on every entry into a level (from
// the configured level on) and given back by a win.
class ILivesSystem {
public:
    virtual ~ILivesSystem() = default;
    virtual int lives() const = 0;
    // Takes a life for an attempt at `level`; levels before the configured one cost nothing.
    virtual void RemoveLife(int level) = 0;
    virtual void AddLife() = 0;
};

// The player's coins as the level flow uses them.
class ICoinsSystem {
public:
    virtual ~ICoinsSystem() = default;
    virtual int coins() const = 0;
    // False, and nothing spent, when the balance is short.
    virtual bool SpendCoins(int amount, Tandry::CoinTarget target) = 0;
    virtual void BuyCoins(int amount, Tandry::CoinSource source) = 0;
};

// Both, as the scene is given them.
struct Economy {
    ILivesSystem* lives = nullptr;
    ICoinsSystem* coins = nullptr;
};

// Lives and coins kept in the player record and saved with it at every change. The record is
// looked up on each use, so it may be replaced between uses.
class StoredEconomy final : public ILivesSystem, public ICoinsSystem {
public:
    using RecordSource = std::function<Tandry::PlayerData*()>;
    using Save = std::function<void()>;

    StoredEconomy(RecordSource record, Save save, int maxLives, int levelToStartCountLives);

    int lives() const override;
    void RemoveLife(int level) override;
    void AddLife() override;
    int coins() const override;
    bool SpendCoins(int amount, Tandry::CoinTarget target) override;
    void BuyCoins(int amount, Tandry::CoinSource source) override;

    Economy economy() { return {this, this}; }

private:
    RecordSource record_;
    Save save_;
    int maxLives_;
    int levelToStartCountLives_;
};

}  // namespace Gemwick::Game::Economy
