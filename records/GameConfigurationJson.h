/*
 * Ties the configuration records to their JSON keys, one JsonFields overload per record. Each
 * overload hands a visitor a key together with a reference to the member, so the visitor decides
 * what happens to the value and the key list is written only once. GameConfiguration is the root,
 * and its lists hold the smaller records. Score overrides are held through their base class, so a
 * table of kinds at the end links each concrete class to its "$type" text.
 */
#pragma once

// The JSON form of the game configuration, for engine/Json.h. Include it only where a
// configuration is read or written.

#include "records/GameConfiguration.h"

#include "engine/Json.h"

#include <tuple>

namespace Gemwick::Game::Common {

// The inherited score is listed here and again for ElementScore, because the base class has no
// overload of its own.
template <class Visit>
void JsonFields(TileScore& entry, Visit& visit) {
    visit("score", entry.score);
    visit("type", entry.type);
}

template <class Visit>
void JsonFields(ElementScore& entry, Visit& visit) {
    visit("score", entry.score);
    visit("type", entry.type);
}

template <class Visit>
void JsonFields(ResolutionOverride& entry, Visit& visit) {
    visit("name", entry.name);
    visit("width", entry.width);
    visit("height", entry.height);
    visit("zoomLevel", entry.zoomLevel);
    visit("canvasScalingMatch", entry.canvasScalingMatch);
}

template <class Visit>
void JsonFields(IapItem& item, Visit& visit) {
    visit("storeId", item.storeId);
    visit("numCoins", item.numCoins);
    visit("discount", item.discount);
    visit("mostPopular", item.mostPopular);
    visit("bestValue", item.bestValue);
    visit("coinIcon", item.coinIcon);
    // Unlike its neighbours this key starts with a capital; the spelling is part of the file
    // format.
    visit("PriceInDollars", item.PriceInDollars);
}

template <class Visit>
void JsonFields(DailyBonusItem& item, Visit& visit) {
    visit("type", item.type);
    visit("amount", item.amount);
    visit("sprite", item.sprite);
}

// A member left out here keeps its initial value whatever the file says, e.g. coinsPerStar stays
// 1.
template <class Visit>
void JsonFields(GameConfiguration& config, Visit& visit) {
    visit("maxLives", config.maxLives);
    visit("timeToNextLife", config.timeToNextLife);
    visit("levelToStartCountLives", config.levelToStartCountLives);
    visit("livesRefillCost", config.livesRefillCost);
    visit("initialCoins", config.initialCoins);
    visit("numExtraMoves", config.numExtraMoves);
    visit("extraMovesCost", config.extraMovesCost);
    visit("numExtraTime", config.numExtraTime);
    visit("extraTimeCost", config.extraTimeCost);
    visit("rewardedVideoCap", config.rewardedVideoCap);
    visit("defaultTileScore", config.defaultTileScore);
    visit("scoreOverrides", config.scoreOverrides);
    // Filled per entry: a file naming one booster leaves the other amounts at 1, and the other
    // costs below at 100.
    visit("ingameBoosterAmount", config.ingameBoosterAmount);
    visit("ingameBoosterCost", config.ingameBoosterCost);
    visit("defaultZoomLevel", config.defaultZoomLevel);
    visit("defaultCanvasScalingMatch", config.defaultCanvasScalingMatch);
    visit("resolutionOverrides", config.resolutionOverrides);
    visit("rewardedAdCoins", config.rewardedAdCoins);
    visit("iapItems", config.iapItems);
    visit("dailyBonus", config.dailyBonus);
    visit("spinWheelCost", config.spinWheelCost);
    visit("spinWheelCostIncrement", config.spinWheelCostIncrement);
    visit("coinsPerStar", config.coinsPerStar);
    visit("treasureChestInterval", config.treasureChestInterval);
    visit("treasureChestCoins", config.treasureChestCoins);
    visit("spinWheelInterval", config.spinWheelInterval);
}

}  // namespace Gemwick::Game::Common

// "$type" carries the full class name of each kind.
template <>
struct engine::JsonKinds<Gemwick::Game::Common::ScoreOverride> {
    // A further kind of override needs an entry here as well as its own JsonFields.
    static constexpr std::tuple kinds{
        engine::JsonKind<Gemwick::Game::Common::TileScore>{"Gemwick.Game.Common.TileScore"},
        engine::JsonKind<Gemwick::Game::Common::ElementScore>{"Gemwick.Game.Common.ElementScore"},
    };
};
