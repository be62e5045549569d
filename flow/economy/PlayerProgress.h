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
};

}  // namespace Gemwick::Game::Common
