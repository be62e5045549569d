#include "board/GameConfigurationSO.h"

namespace Gemwick::Game::Common {

GameConfigurationSO GameConfigurationSO::Shipped() {
    using Tandry::RewardSourceName;
    GameConfigurationSO so;
    so.ExtraLifeWhileYouPlayPrice = 60;
    // Eight segments, in the order the wheel shows them; the prize's alert names the amount
    // before the name.
    so.spinWheelItems = {
        {SpinWheelIType::Coins1, 20, "Coins", "coinsSmall"},    {SpinWheelIType::Lollipop, 1, "Lollipop", "lollipop"},
        {SpinWheelIType::Coins2, 50, "Coins", "coinsMedium"},   {SpinWheelIType::Bomb, 1, "Bomb", "bomb"},
        {SpinWheelIType::Coins1, 30, "Coins", "coinsSmall"},    {SpinWheelIType::Switch, 1, "Switch", "switch"},
        {SpinWheelIType::Coins3, 150, "Coins", "coinsLarge"}, {SpinWheelIType::ColorBomb, 1, "Colour Bomb", "colorBomb"},
    };
    // Seven days, each a list of what that day's box holds.
    so.dailyBonus = {
        {{{DailyBonusType::Coins1, 25, "coinsSmall"}}},
        {{{DailyBonusType::Coins2, 40, "coinsSmall"}, {DailyBonusType::Lollipop, 1, "lollipop"}}},
        {{{DailyBonusType::Coins3, 60, "coinsMedium"}}},
        {{{DailyBonusType::Coins3, 60, "coinsMedium"}, {DailyBonusType::Bomb, 1, "bomb"}}},
        {{{DailyBonusType::Coins4, 100, "coinsMedium"}, {DailyBonusType::Switch, 1, "switch"}}},
        {{{DailyBonusType::Coins5, 150, "coinsLarge"}, {DailyBonusType::Lives, 1, "life"}}},
        {{{DailyBonusType::Coins6, 300, "coinsLarge"}, {DailyBonusType::ColorBomb, 1, "colorBomb"}}},
    };
    // Offers made where an interstitial would also fit weigh the two before showing a video.
    so.rewardSources = {
        {false, RewardSourceName::RVMap},
        {true, RewardSourceName::RVOutOfMoves},
        {true, RewardSourceName::RVExtraMovesBooster},
        {false, RewardSourceName::RVShop},
        {false, RewardSourceName::RVStartWithLaser},
        {true, RewardSourceName::RVRestartWithLaser},
        {false, RewardSourceName::RVDailyBonus},
        {false, RewardSourceName::RVBuyCoinsPopup},
        {true, RewardSourceName::RVExtraCoins},
        {false, RewardSourceName::RVExtraBooster},
        {false, RewardSourceName::RVLevelGoalStartWithLaser},
        {false, RewardSourceName::RVGetLife},
    };
    return so;
}

}  // namespace Gemwick::Game::Common
