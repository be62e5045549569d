#pragma once

#include "board/BoardScene.h"

namespace Gemwick::Game::Common {

// The board's view of the player record the framework loaded (TandryManager::playerData): the
// retries, the booster stock and the balances it reads. Saving goes through the framework
// root. Every call needs a loaded record.
class PlayerProgress final : public IPlayerProgress {
public:
    // False while a level from outside the shipped ones is played: its attempts are counted
    // here, not in the record, whose level numbers belong to the shipped levels.
    bool recordsLevels = true;

    int IncrementLevelRetries(int level) override;
    int GetLevelRetries(int level) const override;
    int GetTotalBoosterAmount() const override;
    int GetBoosterAmount(BoosterType type) const override;
    void SetBoosterAmount(BoosterType type, int amount) override;
    void SavePlayerData() override;
    int coins() const override;
    int lives() const override;

private:
    int unrecordedRetries_ = 0;
};

}  // namespace Gemwick::Game::Common
