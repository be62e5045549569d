#pragma once

#include "board/BoardScene.h"

namespace Gemwick::Game::Common {

// The board's view of the player record the framework loaded (TandryManager::playerData): the
// retries, the booster stock and the balances it reads. Saving goes through the framework
// root. Every call needs a loaded record.
class PlayerProgress final : public IPlayerProgress {
public:
    int IncrementLevelRetries(int level) override;
    int GetLevelRetries(int level) const override;
    int GetTotalBoosterAmount() const override;
    int GetBoosterAmount(BoosterType type) const override;
    void SetBoosterAmount(BoosterType type, int amount) override;
    void SavePlayerData() override;
    int coins() const override;
    int lives() const override;
};

}  // namespace Gemwick::Game::Common
