/*
 * Holds the key texts under which values are stored in and read from analytics bags, so that
 * writer and reader agree on the spelling. AnalyticsEventArgs compares keys as plain strings, case
 * included: a changed text no longer finds values stored under the old one. The constants are
 * views of string literals, which live for the whole program, and being static constexpr members
 * they need no definition outside the header.
 */
#pragma once

#include <string_view>

namespace Tandry::Analytics {

// The keys of analytics bags.
struct AnalyticsEventParameterName {
    static constexpr std::string_view LevelNumber = "levelNumber";
    static constexpr std::string_view NumberOfRetries = "numberOfRetries";
    static constexpr std::string_view Day = "day";
    static constexpr std::string_view Score = "score";
    static constexpr std::string_view LimitLeft = "limitLeft";
    static constexpr std::string_view Stars = "stars";
    static constexpr std::string_view Error = "error";
    static constexpr std::string_view Coins = "coins";
    static constexpr std::string_view BoostersStart = "boostersStart";
    static constexpr std::string_view BoostersMerged = "boostersMerged";
    static constexpr std::string_view Booster = "booster";
    static constexpr std::string_view CoinsSpent = "coinsSpent";
    static constexpr std::string_view CoinsObtained = "coinsObtained";
    // The text has an "s" after "coin" that the constant lacks, as does the one of CoinTarget.
    static constexpr std::string_view CoinSource = "coinsSource";
    static constexpr std::string_view CoinTarget = "coinsTarget";
    static constexpr std::string_view Steps = "steps";
    static constexpr std::string_view Goals = "goals";
    static constexpr std::string_view ElapsedTime = "elapsedTime";
    static constexpr std::string_view Lives = "lives";
    static constexpr std::string_view InitialMoves = "initialMoves";
    static constexpr std::string_view RewardSource = "rewardSource";
    // This key and the next seven, through ScenarioAbTestId, are the ones FromAdProvider sets.
    static constexpr std::string_view TagId = "tagId";
    static constexpr std::string_view Provider = "provider";
    static constexpr std::string_view Placement = "placement";
    static constexpr std::string_view Cpm = "ecpm";
    static constexpr std::string_view PriceFloor = "priceFloor";
    static constexpr std::string_view Rpc = "rpc";
    static constexpr std::string_view ScenarioId = "scenarioId";
    static constexpr std::string_view ScenarioAbTestId = "scenarioAbTestId";
    static constexpr std::string_view IsAdLoaded = "isAdLoaded";
    static constexpr std::string_view DailyRewardedDay = "dailyRewardedDay";
    static constexpr std::string_view CanGetDailyReward = "canGetDailyReward";
    // These five begin with a capital, unlike the other keys, and a lookup must keep it.
    static constexpr std::string_view Param1 = "Param1";
    static constexpr std::string_view Param2 = "Param2";
    static constexpr std::string_view Param3 = "Param3";
    static constexpr std::string_view Param4 = "Param4";
    static constexpr std::string_view Param5 = "Param5";
};

}  // namespace Tandry::Analytics
