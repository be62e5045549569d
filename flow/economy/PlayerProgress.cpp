/*
 * Answers the board's questions about retries, boosters, coins and lives from the player record,
 * and keeps a separate retry count while levels outside the shipped ones are played.
 */
#include "flow/economy/PlayerProgress.h"

#include "services/TandryManager.h"

namespace Gemwick::Game::Common {

using Tandry::TandryManager;

// Fetched anew on each call, so no reference to the record is kept between calls.
Tandry::PlayerData& PlayerProgress::record() const { return *TandryManager::playerData(world_); }

int PlayerProgress::IncrementLevelRetries(int level) {
    // The level number is ignored here: one counter serves these levels, and the first attempt
    // returns 1.
    if (!recordsLevels) return ++unrecordedRetries_;
    record().IncrementLevelRetries(level);
    return record().GetLevelRetries(level);
}

int PlayerProgress::GetLevelRetries(int level) const {
    return recordsLevels ? record().GetLevelRetries(level) : unrecordedRetries_;
}

int PlayerProgress::GetTotalBoosterAmount() const { return record().GetTotalBoosterAmount(); }

// The record knows boosters by the enum's number, so the BoosterType values must stay as they are
// for saved amounts to match.
int PlayerProgress::GetBoosterAmount(BoosterType type) const { return record().GetBoosterAmount(static_cast<int>(type)); }

void PlayerProgress::SetBoosterAmount(BoosterType type, int amount) {
    record().SetBoosterAmount(static_cast<int>(type), amount);
}

void PlayerProgress::SavePlayerData() { TandryManager::SavePlayerRecord(world_); }

int PlayerProgress::coins() const { return record().coins; }

int PlayerProgress::lives() const { return record().lives; }

}  // namespace Gemwick::Game::Common
