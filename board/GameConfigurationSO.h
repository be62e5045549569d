#pragma once

#include <optional>
#include <string>
#include <vector>

#include "records/GameConfiguration.h"
#include "services/RewardSource.h"

namespace Gemwick::Game::Common {

enum class SpinWheelIType { Coins1 = 0, Coins2 = 1, Coins3 = 2, Lollipop = 3, Bomb = 4, Switch = 5, ColorBomb = 6 };

struct SpinWheelItem {
    SpinWheelIType type = SpinWheelIType::Coins1;
    int amount = 0;
    std::string name;
    std::string sprite;
};

struct DailyBonusItemsList {
    std::vector<DailyBonusItem> dailyBonusItemsList;
};

// The configuration made with the game's asset tools rather than read from a file: the wheel's
// prizes, the daily bonus lists, the price of an extra life during play and the rewarded offers.
struct GameConfigurationSO {
    int ExtraLifeWhileYouPlayPrice = 0;
    std::vector<SpinWheelItem> spinWheelItems;
    std::vector<DailyBonusItemsList> dailyBonus;
    std::vector<Tandry::RewardSource> rewardSources;

    // The first rewarded offer of that name, or none.
    std::optional<Tandry::RewardSource> GetRewardSource(Tandry::RewardSourceName name) const {
        return Tandry::RewardSource::Get(rewardSources, name);
    }

    // The asset the game ships with.
    static GameConfigurationSO Shipped();
};

}  // namespace Gemwick::Game::Common
