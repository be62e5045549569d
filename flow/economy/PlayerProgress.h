#pragma once

#include "board/BoardScene.h"

namespace engine {
class World;
}

namespace Tandry {
class PlayerData;
}

namespace Gemwick::Game::Common {

// The board's view of its world's player record, which the framework loaded: the retries, the
// booster stock and the balances it reads. Saving goes through the world's framework root.
// Every call needs a loaded record. One lives in each world (`world.Get<PlayerProgress>()`),
// so that it outlives the scene objects that use it.
class PlayerProgress final : public IPlayerProgress {
public:
    explicit PlayerProgress(engine::World& world) : world_(world) {}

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
    Tandry::PlayerData& record() const;

    engine::World& world_;
    int unrecordedRetries_ = 0;
};

}  // namespace Gemwick::Game::Common
