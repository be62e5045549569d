#include "flow/economy/PlayerProgress.h"

#include "services/TandryManager.h"

namespace Gemwick::Game::Common {

using Tandry::TandryManager;

int PlayerProgress::IncrementLevelRetries(int level) {
    if (!recordsLevels) return ++unrecordedRetries_;
    TandryManager::playerData->IncrementLevelRetries(level);
    return TandryManager::playerData->GetLevelRetries(level);
}

int PlayerProgress::GetLevelRetries(int level) const {
    return recordsLevels ? TandryManager::playerData->GetLevelRetries(level) : unrecordedRetries_;
}

int PlayerProgress::GetTotalBoosterAmount() const { return TandryManager::playerData->GetTotalBoosterAmount(); }

int PlayerProgress::GetBoosterAmount(BoosterType type) const {
    return TandryManager::playerData->GetBoosterAmount(static_cast<int>(type));
}

void PlayerProgress::SetBoosterAmount(BoosterType type, int amount) {
    TandryManager::playerData->SetBoosterAmount(static_cast<int>(type), amount);
}

void PlayerProgress::SavePlayerData() {
    if (TandryManager::Instance != nullptr) TandryManager::Instance->SavePlayerData();
}

int PlayerProgress::coins() const { return TandryManager::playerData->coins; }

int PlayerProgress::lives() const { return TandryManager::playerData->lives; }

}  // namespace Gemwick::Game::Common
