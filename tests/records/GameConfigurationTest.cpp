/*
 * Checks that the game's configuration is read from JSON and written back faithfully, and that its
 * score and zoom lookups give the expected numbers. Tests that read a text start from a default
 * configuration and lay the text over it, so a key that is left out keeps its default. Bad input
 * ends in engine::JsonError, whose message names the path of the offending key where there is one.
 * Score lookups work on the overrides in the order in which the file lists them.
 */
#include "records/GameConfigurationJson.h"

#include <gtest/gtest.h>

namespace Gemwick::Game::Common {
namespace {

// An error in the text leaves through this function as an exception, so a caller gets either a
// complete configuration or none.
GameConfiguration Read(std::string_view text) {
    GameConfiguration config;
    ReadJson(text, config);
    return config;
}

TEST(GameConfiguration, DefaultsBeforeTheFileIsRead) {
    const GameConfiguration config;
    EXPECT_EQ(config.maxLives, 0);
    EXPECT_EQ(config.defaultTileScore, 0);
    EXPECT_TRUE(config.scoreOverrides.empty());
    EXPECT_TRUE(config.iapItems.empty());
    for (std::size_t i = 0; i < 4; ++i) {
        const auto booster = static_cast<BoosterType>(i);
        EXPECT_EQ(config.ingameBoosterAmount[booster], 1);
        EXPECT_EQ(config.ingameBoosterCost[booster], 100);
    }
    std::vector<std::pair<DailyBonusType, int>> bonus;
    for (const auto& item : config.dailyBonus) {
        bonus.emplace_back(item.type, item.amount);
    }
    // Coins3 stands in two entries, with 30 and with 40, so the type alone does not give the
    // amount.
    EXPECT_EQ(bonus, (std::vector<std::pair<DailyBonusType, int>>{{DailyBonusType::Coins1, 10},
                                                                  {DailyBonusType::Coins2, 20},
                                                                  {DailyBonusType::Coins3, 30},
                                                                  {DailyBonusType::Coins3, 40},
                                                                  {DailyBonusType::Coins4, 50},
                                                                  {DailyBonusType::Coins5, 100},
                                                                  {DailyBonusType::Coins6, 300}}));
}

TEST(GameConfiguration, ReadsTheFileOverTheDefaults) {
    const GameConfiguration config = Read(R"({
        "maxLives": 5, "timeToNextLife": 1800, "numExtraMoves": 5,
        "ingameBoosterCost": {"Bomb": 150},
        "ingameBoosterAmount": {"Lollipop": 3, "Bomb": 3, "Switch": 3, "ColorBomb": 2},
        "dailyBonus": [{"type": "Lives", "amount": 1}, {"type": "ColorBomb", "amount": 2, "sprite": "colorBombCandy"}],
        "iapItems": [{"storeId": "com.gemwick.coins.small", "numCoins": 500, "discount": 0, "mostPopular": false,
                      "bestValue": true, "coinIcon": "MediumSmall", "PriceInDollars": 0.99}],
        "resolutionOverrides": [{"name": "iPad", "width": 768, "height": 1024, "zoomLevel": 10.5,
                                 "canvasScalingMatch": 1}]
    })");
    EXPECT_EQ(config.maxLives, 5);
    EXPECT_EQ(config.timeToNextLife, 1800);
    EXPECT_EQ(config.numExtraMoves, 5);
    EXPECT_EQ(config.extraMovesCost, 0);

    // A map key replaces its own entry; the others keep their defaults.
    EXPECT_EQ(config.ingameBoosterCost[BoosterType::Bomb], 150);
    EXPECT_EQ(config.ingameBoosterCost[BoosterType::Lollipop], 100);
    EXPECT_EQ(config.ingameBoosterAmount[BoosterType::ColorBomb], 2);

    // A present list replaces the whole default list.
    ASSERT_EQ(config.dailyBonus.size(), 2u);
    EXPECT_EQ(config.dailyBonus[0].type, DailyBonusType::Lives);
    EXPECT_EQ(config.dailyBonus[1].sprite, "colorBombCandy");

    ASSERT_EQ(config.iapItems.size(), 1u);
    EXPECT_EQ(config.iapItems[0].storeId, "com.gemwick.coins.small");
    EXPECT_EQ(config.iapItems[0].coinIcon, CoinIcon::MediumSmall);
    EXPECT_TRUE(config.iapItems[0].bestValue);
    // 0.99 has no exact binary form, so the value is compared as a float and not with the double
    // 0.99.
    EXPECT_FLOAT_EQ(config.iapItems[0].PriceInDollars, 0.99f);
    ASSERT_EQ(config.resolutionOverrides.size(), 1u);
    EXPECT_EQ(config.resolutionOverrides[0].height, 1024);
    EXPECT_FLOAT_EQ(config.resolutionOverrides[0].canvasScalingMatch, 1.0f);
}

// The economy's numbers: a file that does not name them (every file from before they were read)
// plays as the game always did; a file that names them changes them.
TEST(GameConfiguration, EconomyNumbersKeepTheGamesValuesUnlessNamed) {
    struct Case {
        const char* file;
        int coinsPerStar;
        int treasureChestInterval;
        int treasureChestCoins;
        int spinWheelInterval;
    };
    // The first file names spinWheelCost, which must not disturb spinWheelInterval: the interval
    // stays at 30.
    const Case cases[] = {
        {R"({"maxLives": 5, "spinWheelCost": 10})", 1, 20, 20, 30},
        {R"({"coinsPerStar": 2, "treasureChestInterval": 10, "treasureChestCoins": 50, "spinWheelInterval": 15})",
         2, 10, 50, 15},
    };
    for (const Case& c : cases) {
        const GameConfiguration config = Read(c.file);
        EXPECT_EQ(config.coinsPerStar, c.coinsPerStar) << c.file;
        EXPECT_EQ(config.treasureChestInterval, c.treasureChestInterval) << c.file;
        EXPECT_EQ(config.treasureChestCoins, c.treasureChestCoins) << c.file;
        EXPECT_EQ(config.spinWheelInterval, c.spinWheelInterval) << c.file;
    }
}

TEST(GameConfiguration, FirstOverrideOfAKindWins) {
    const GameConfiguration config = Read(R"({"defaultTileScore": 10, "scoreOverrides": [
        {"$type": "Gemwick.Game.Common.ElementScore", "type": "Honey", "score": 200},
        {"$type": "Gemwick.Game.Common.TileScore", "type": "NormalCandy", "score": 50},
        {"$type": "Gemwick.Game.Common.TileScore", "type": "NormalCandy", "score": 60},
        {"$type": "Gemwick.Game.Common.TileScore", "type": "Collectable", "score": 500},
        {"$type": "Gemwick.Game.Common.ElementScore", "type": "Honey", "score": 300}
    ]})");
    // The file has overrides of 50 and 60 for this type, and the first one counts.
    EXPECT_EQ(config.GetTileScore(TileScoreType::NormalCandy), 50);
    EXPECT_EQ(config.GetTileScore(TileScoreType::Collectable), 500);
    EXPECT_EQ(config.GetTileScore(TileScoreType::SpecialCandy), 10);
    // Having no score type at all gives the default, the same as a type without an override.
    EXPECT_EQ(config.GetTileScore(std::nullopt), 10);
    // Tile and element overrides share one list but are matched apart, so the tile entries between
    // the two Honey ones do not matter and 200 is found before 300.
    EXPECT_EQ(config.GetElementScore(ElementType::Honey), 200);
    EXPECT_EQ(config.GetElementScore(ElementType::Ice), 10);

    // Reading keeps all five entries, duplicates included; it is the lookup that settles on the
    // first match.
    ASSERT_EQ(config.scoreOverrides.size(), 5u);
    EXPECT_EQ(config.scoreOverrides[0]->ToString(), "Honey: 200");
    EXPECT_EQ(config.scoreOverrides[1]->ToString(), "NormalCandy: 50");
}

TEST(GameConfiguration, WithoutOverridesEverythingScoresTheDefault) {
    const GameConfiguration config = Read(R"({"defaultTileScore": 20, "scoreOverrides": []})");
    // Goes by the size of the enum and not by a list of names. The cast relies on the values
    // running from 0 without gaps.
    for (std::size_t i = 0; i < engine::EnumCount<TileScoreType>(); ++i) {
        EXPECT_EQ(config.GetTileScore(static_cast<TileScoreType>(i)), 20);
    }
    EXPECT_EQ(config.GetTileScore(std::nullopt), 20);
    for (std::size_t i = 0; i < engine::EnumCount<ElementType>(); ++i) {
        EXPECT_EQ(config.GetElementScore(static_cast<ElementType>(i)), 20);
    }
}

TEST(GameConfiguration, ErrorsNameTheKey) {
    // A path counts list entries from 0 and joins nested keys with dots. The iapItems case starts
    // with an empty object, which reads without complaint, so the error belongs to index 1. The
    // last case fails at the root, where there is no path to name.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"scoreOverrides": [{"$type": "Gemwick.Game.Common.TileScore", "type": "Candy"}]})",
         R"(scoreOverrides[0].type: unknown TileScoreType "Candy")"},
        {R"({"scoreOverrides": [{"$type": "Gemwick.Game.Common.BonusScore", "score": 1}]})",
         R"(scoreOverrides[0].$type: unknown type "Gemwick.Game.Common.BonusScore")"},
        {R"({"scoreOverrides": [null]})", "scoreOverrides[0]: expected a score override, found null"},
        {R"({"ingameBoosterCost": {"Hammer": 5}})", R"(ingameBoosterCost.Hammer: unknown BoosterType "Hammer")"},
        {R"({"iapItems": [{}, {"coinIcon": "Huge"}]})", R"(iapItems[1].coinIcon: unknown CoinIcon "Huge")"},
        {R"({"maxLives": true})", "maxLives: expected a number, found true"},
        {R"([])", "expected an object, found an array"},
    };
    for (const auto& [text, message] : cases) {
        try {
            Read(text);
            // Reached when nothing was thrown. ADD_FAILURE records the failure and lets the loop
            // go on to the next case.
            ADD_FAILURE() << "read without an error: " << text;
        } catch (const engine::JsonError& error) {
            // Both sides are C strings, and EXPECT_EQ would compare their addresses.
            EXPECT_STREQ(error.what(), message);
        }
    }
}

TEST(GameConfiguration, ZoomFollowsTheScreenShape) {
    struct Case {
        int width;
        int height;
        float zoom;
    };
    // The zoom is height / width × 6.11, kept within bounds. For 1080 × 2400 that is 2.222 × 6.11
    // = 13.578; for 500 × 2000 it is 24.44, cut to 20. The lower bound is 10.46 for squat screens
    // and 8 past a ratio of 1.6, which lets 1.61 × 6.11 = 9.837 stand.
    const Case cases[] = {
        {1000, 1000, 10.46f},   // 6.11 is below the bound of a squat screen
        {768, 1024, 10.46f},    // a tablet: 8.15, below the same bound
        {1080, 1920, 10.862f},  // a tall phone: 16:9 × 6.11
        {1080, 2400, 13.578f},
        {1000, 1610, 9.837f},   // just past 1.6, so the lower bound is 8
        {500, 2000, 20.0f},     // clamped at the top
        {1920, 1080, 10.46f},   // landscape
        {0, 1080, 10.46f},      // no screen yet
    };
    const GameConfiguration config;
    for (const Case& c : cases) {
        EXPECT_NEAR(config.GetZoomLevel(c.width, c.height), c.zoom, 0.001f) << c.width << "x" << c.height;
    }
}

TEST(GameConfiguration, WritesWhatItReads) {
    const GameConfiguration config = Read(R"({"maxLives": 5, "scoreOverrides": [
        {"$type": "Gemwick.Game.Common.TileScore", "type": "SpecialBlock", "score": 100}],
        "iapItems": [{"storeId": "com.gemwick.coins.large", "PriceInDollars": 19.99}]})");
    const auto json = engine::ToJson<engine::OrderedJson>(config);
    EXPECT_EQ(json.begin().key(), "maxLives");
    // The keys come out as $type, score, type, although the text that was read had type before
    // score.
    EXPECT_EQ(json["scoreOverrides"].dump(), R"([{"$type":"Gemwick.Game.Common.TileScore","score":100,"type":"SpecialBlock"}])");
    // A float 19.99 widened to double would print as 19.989999771118164, so the number has to be
    // written in its short form.
    EXPECT_EQ(json["iapItems"][0]["PriceInDollars"].dump(), "19.99");
    EXPECT_EQ(json["ingameBoosterCost"].dump(), R"({"Lollipop":100,"Bomb":100,"Switch":100,"ColorBomb":100})");
    // Reads the written text again and writes it once more; equal results mean that nothing
    // written is lost on reading.
    EXPECT_EQ(engine::ToJson<engine::OrderedJson>(Read(json.dump())), json);
}

}  // namespace
}  // namespace Gemwick::Game::Common
