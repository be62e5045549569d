/*
 * Keeps lives and coins in a player record that is fetched through record_ on every call, so a
 * replaced record is picked up. Changes that pass their checks are followed by save_, which may be
 * empty; record_ is called untested and must be set.
 */
#include "flow/economy/Economy.h"

#include <algorithm>

#include "services/GameEvents.h"
#include "services/PlayerData.h"

namespace Gemwick::Game::Economy {

StoredEconomy::StoredEconomy(RecordSource record, Save save, int maxLives, int levelToStartCountLives)
    : record_(std::move(record)), save_(std::move(save)), maxLives_(maxLives),
      levelToStartCountLives_(levelToStartCountLives) {}

int StoredEconomy::lives() const {
    const Tandry::PlayerData* data = record_();
    return data != nullptr ? data->lives : 0;
}

void StoredEconomy::RemoveLife(int level) {
    Tandry::PlayerData* data = record_();
    // Levels below levelToStartCountLives_ cost no life, and the count never drops below zero
    // here.
    if (data == nullptr || level < levelToStartCountLives_ || data->lives <= 0) {
        return;
    }
    --data->lives;
    if (save_) save_();
}

void StoredEconomy::AddLife() {
    Tandry::PlayerData* data = record_();
    if (data == nullptr || data->lives >= maxLives_) {
        return;
    }
    ++data->lives;
    if (save_) save_();
}

int StoredEconomy::coins() const {
    const Tandry::PlayerData* data = record_();
    return data != nullptr ? data->coins : 0;
}

bool StoredEconomy::SpendCoins(int amount, Tandry::CoinTarget target) {
    Tandry::PlayerData* data = record_();
    // Refuses a negative amount or one above the balance, leaving the record untouched; spending
    // the exact balance leaves 0.
    if (data == nullptr || amount < 0 || data->coins < amount) {
        return false;
    }
    // Raised before the subtraction: spending 30 of 100 reports 100 and 30, then stores 70.
    Tandry::GameEvents::cb_CoinsSpent.Raise(Tandry::EventData_Coins{data->coins, amount, 0, Tandry::CoinSource::Internal, target});
    data->coins -= amount;
    if (save_) save_();
    return true;
}

void StoredEconomy::BuyCoins(int amount, Tandry::CoinSource source) {
    Tandry::PlayerData* data = record_();
    if (data == nullptr || amount <= 0) {
        return;
    }
    Tandry::GameEvents::cb_CoinsReceived.Raise(Tandry::EventData_Coins{data->coins, 0, amount, source, Tandry::CoinTarget::Booster});
    data->coins += amount;
    if (save_) save_();
}

}  // namespace Gemwick::Game::Economy
