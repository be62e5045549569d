/*
 * Checks the saved player record and the in-memory list of armed boosters directly, without
 * booting the game. Most tests start from a new record built from a small configuration or from
 * JSON text, call the accessors, then look at the public fields, the written text or the number of
 * saves asked for. The text form is compared byte for byte, so key order, number format and the
 * difference between null and an empty list are part of what is fixed here. Accessors that take an
 * index or a booster type may create or grow their container, so a read can change the record.
 */
#include "services/PlayerData.h"
#include "services/TempData.h"

#include "engine/JsonError.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Tandry;
using Gemwick::Game::Common::GameConfiguration;

// The 250 coins and 5 lives come back in NewPlayerText, which ties the new record to its
// configuration.
GameConfiguration Config() {
    GameConfiguration config;
    config.initialCoins = 250;
    config.maxLives = 5;
    return config;
}

// Lists of a new player are written as [] but optional members that were never set as null. The
// two forms are not interchangeable, because the text is compared whole.
constexpr std::string_view NewPlayerText =
    R"({"musicOn":true,"soundOn":true,"nextLevel":0,"coins":250,"lives":5,"nextLifeTime":null,)"
    R"("notificationsEnabled":true,"boosterAmount":[],"avatarSelected":0,"levelStars":[],"levelRetries":[],)"
    R"("levelScore":[],"levelsFailed":[],"last_facebook_share":null,"dateLastPlayed":null,"dailyBonusDay":0,)"
    R"("boostersToStartWith":null,"iapMade":false,"adsShownCount":0,"sentFillRateEvents":null,)"
    R"("sentUserValueEvents":null,"lastMapPartitionIndex":0,"buttonsPosAtMapPart":0,"userValue":0.0,)"
    R"("levelNumWithSpecialFeature":null,"lastLevelChestOpened":0})";

// The counterpart with the optional members filled. Here sentUserValueEvents is [] where the new
// player has null, so reading and writing must keep an empty list apart from an absent one.
constexpr std::string_view PlayedText =
    R"({"musicOn":false,"soundOn":true,"nextLevel":12,"coins":90,"lives":3,"nextLifeTime":"-8586068935854775808",)"
    R"("notificationsEnabled":false,"boosterAmount":[2,0,1,3],"avatarSelected":1,"levelStars":[0,3,2],)"
    R"("levelRetries":[0,1,4],"levelScore":[0,5400,3120],"levelsFailed":[2,7],)"
    R"("last_facebook_share":"03/07/2021 18:05:09","dateLastPlayed":"12/31/2021 23:59:59","dailyBonusDay":6,)"
    R"("boostersToStartWith":{"Lollipop":1,"Bomb":0,"ColorBomb":4},"iapMade":true,"adsShownCount":7,)"
    R"("sentFillRateEvents":[1,2],"sentUserValueEvents":[],"lastMapPartitionIndex":0,"buttonsPosAtMapPart":0,)"
    R"("userValue":0.0125,"levelNumWithSpecialFeature":[{"Key":10,"Value":"SpinWheel"},{"Key":30,"Value":"TreasureChest"}],)"
    R"("lastLevelChestOpened":30})";

TEST(PlayerData, NewPlayerIsStoredInTheExactForm) {
    const PlayerData data(Config());
    EXPECT_EQ(data.ToJson(), NewPlayerText);
}

TEST(PlayerData, StoredTextReadsBackByteForByte) {
    // Parsing followed by writing must be the identity for both texts. A reordered key, a dropped
    // null or a differently printed number fails here.
    for (const std::string_view text : {NewPlayerText, PlayedText}) {
        const auto data = PlayerData::FromJson(text);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->ToJson(), text);
    }
    const auto played = PlayerData::FromJson(PlayedText);
    EXPECT_EQ(played->nextLevel, 12);
    EXPECT_EQ(played->GetStarsAmount(1), 3);
    EXPECT_TRUE(played->IsIapMade());
    // The byte comparison above also requires this float to be written as 0.0125, not with the
    // longer digits it has when widened to a double.
    EXPECT_FLOAT_EQ(played->GetUserValue(), 0.0125f);
    // The argument is matched against the stored Key, not used as a position: the list has two
    // entries, while the keys are 10 and 30.
    EXPECT_EQ(played->GetFromlevelNumWithSpecialFeature(10), SpecialButton::SpinWheel);
    EXPECT_EQ(played->GetFromlevelNumWithSpecialFeature(30), SpecialButton::TreasureChest);
    EXPECT_EQ(played->GetBooster(BoosterType::ColorBomb), 4);
}

TEST(PlayerData, MissingKeysTakeZeroValuesNotNewPlayerValues) {
    // Members not named in the text do not fall back to a configuration: switches read as false
    // and lists stay absent.
    const auto data = PlayerData::FromJson(R"({"lives":2,"coins":40})");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->coins, 40);
    EXPECT_EQ(data->lives, 2);
    EXPECT_FALSE(data->musicOn);
    EXPECT_FALSE(data->soundOn);
    EXPECT_FALSE(data->notificationsEnabled);
    EXPECT_FALSE(data->levelStars.has_value());
    EXPECT_FALSE(data->nextLifeTime.has_value());
    // The accessors create the absent lists as they need them.
    EXPECT_EQ(data->GetLevelRetries(3), 0);
    EXPECT_FALSE(data->GetLevelFailed(3));
    // True reports that the level was newly added, even though the list did not exist in the text.
    EXPECT_TRUE(data->SetLevelFailed(3));
    EXPECT_EQ(data->GetTotalBoosterAmount(), 0);
    EXPECT_TRUE(data->GetSentFillRateEvents().empty());
    EXPECT_EQ(data->GetFromlevelNumWithSpecialFeature(4), std::nullopt);
}

TEST(PlayerData, TextsThatDoNotFitAreErrorsAndNullIsNoRecord) {
    EXPECT_EQ(PlayerData::FromJson("null"), nullptr);
    // The texts fail for different reasons: cut off, no JSON at all, a string for a number, an
    // unknown booster name, an unknown feature name, and an array where an object is needed.
    for (const char* text : {"{\"coins\":", "not json", R"({"coins":"many"})", R"({"boostersToStartWith":{"Laser":1}})",
                             R"({"levelNumWithSpecialFeature":[{"Key":1,"Value":"Rocket"}]})", "[1,2]"}) {
        EXPECT_THROW((void)PlayerData::FromJson(text), engine::JsonError) << text;
    }
}

TEST(PlayerData, IndexAccessorsExtendTheirListWithZeros) {
    PlayerData data(Config());
    // Even this read grows the list: index 25 needs 26 elements, and the new ones are 0.
    EXPECT_EQ(data.GetStarsAmount(25), 0);
    EXPECT_EQ(data.levelStars, std::vector<int>(26, 0));
    data.SetStarsAmount(25, 3);
    EXPECT_EQ(data.GetStarsAmount(25), 3);
    EXPECT_EQ(data.levelStars->size(), 26u);

    // Writing index 2 of an empty list gives three elements, and two increments at index 4 give
    // five, the last being 2.
    data.SetLevelScore(2, 900);
    data.IncrementLevelRetries(4);
    data.IncrementLevelRetries(4);
    data.SetBoosterAmount(1, 5);
    EXPECT_EQ(data.levelScore, (std::vector<int>{0, 0, 900}));
    EXPECT_EQ(data.levelRetries, (std::vector<int>{0, 0, 0, 0, 2}));
    EXPECT_EQ(data.boosterAmount, (std::vector<int>{0, 5}));
    EXPECT_EQ(data.GetLevelRetries(4), 2);
}

TEST(PlayerData, FailedLevelsAreASetInOrderOfFirstFailure) {
    PlayerData data(Config());
    EXPECT_TRUE(data.SetLevelFailed(7));
    EXPECT_TRUE(data.SetLevelFailed(2));
    // A repeated failure returns false and neither adds a second 7 nor moves the first one.
    EXPECT_FALSE(data.SetLevelFailed(7));
    EXPECT_EQ(data.levelsFailed, (std::vector<int>{7, 2}));
    EXPECT_TRUE(data.GetLevelFailed(2));
    EXPECT_FALSE(data.GetLevelFailed(3));
}

TEST(PlayerData, PreLevelBoosterStockSavesWhenTheRuleSays) {
    PlayerData data(Config());
    int saves = 0;
    data.SetSaveHandler([&] { ++saves; });

    // The first read creates the whole map and saves it. Bomb and Switch both start at 1 in it, so
    // the later reads find an entry and change nothing.
    EXPECT_EQ(data.GetBooster(BoosterType::Bomb), 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(data.GetBooster(BoosterType::Bomb), 1);
    EXPECT_EQ(data.GetBooster(BoosterType::Switch), 1);
    EXPECT_EQ(saves, 1);  // only the creation of the map saves

    // The amount is added to the stock rather than replacing it: 1 - 1 = 0.
    data.SetBooster(BoosterType::Bomb, -1);
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(data.boostersToStartWith->at(BoosterType::Bomb), 0);  // the entry stays, at 0
    data.SetBooster(BoosterType::ColorBomb, 3);
    // This is 3 and not 4, so the created map gave ColorBomb no starting stock, unlike Bomb.
    EXPECT_EQ(data.boostersToStartWith->at(BoosterType::ColorBomb), 3);
    EXPECT_EQ(saves, 3);

    data.SetIapMade(true);
    data.IncrementAdsShownCount();
    data.SaveUserValue(0.5f);
    EXPECT_EQ(saves, 6);

    // None of these saves.
    data.SetStarsAmount(1, 2);
    data.SetLevelFailed(1);
    data.AddToLevelNumWithSpecialFeature(1, SpecialButton::SpinWheel);
    EXPECT_EQ(saves, 6);
}

TEST(PlayerData, TotalsRatesAndSpecialFeatures) {
    PlayerData data(Config());
    data.boosterAmount = std::vector<int>{2, 0, 1, 3};
    EXPECT_EQ(data.GetTotalBoosterAmount(), 6);
    data.boosterAmount.reset();
    EXPECT_EQ(data.GetTotalBoosterAmount(), 0);

    // The rate is ads shown divided by the sum of the level retries, in floating point: 0/0 is not
    // a number, 1/0 is infinite, and with retries 0 + 3 + 1 the second ad gives 2/4 = 0.5.
    EXPECT_TRUE(std::isnan(data.GetAdsFillRate()));
    data.IncrementAdsShownCount();
    EXPECT_TRUE(std::isinf(data.GetAdsFillRate()));
    data.levelRetries = std::vector<int>{0, 3, 1};
    data.IncrementAdsShownCount();
    EXPECT_FLOAT_EQ(data.GetAdsFillRate(), 0.5f);

    data.AddToLevelNumWithSpecialFeature(30, SpecialButton::TreasureChest);
    // A second call with the same level replaces the value, so one entry is left and the last
    // value wins.
    data.AddToLevelNumWithSpecialFeature(30, SpecialButton::SpinWheel);
    data.AddToLevelNumWithSpecialFeature(30, SpecialButton::SpinWheel);
    EXPECT_EQ(data.GetFromlevelNumWithSpecialFeature(30), SpecialButton::SpinWheel);
    EXPECT_NE(data.ToJson().find(R"("levelNumWithSpecialFeature":[{"Key":30,"Value":"SpinWheel"}])"),
              std::string::npos);

    EXPECT_EQ(PlayerData::GetLevelPath(7), "Levels/7");
}

TEST(PlayerData, CountsAndStocksStopAtTheLimitsOfAStoredInt) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // The counters start at the largest int, so one more increment would overflow if it were not
    // held at the limit.
    std::unique_ptr<PlayerData> data =
        PlayerData::FromJson(R"({"levelRetries":[0,2147483647],"adsShownCount":2147483647,"boosterAmount":[2147483647,1]})");
    data->IncrementLevelRetries(1);
    EXPECT_EQ(data->GetLevelRetries(1), kMax);
    data->IncrementAdsShownCount();
    EXPECT_EQ(data->GetAdsShownCount(), kMax);
    // The sum is kMax + 1, which is held at kMax instead of wrapping to a negative total.
    EXPECT_EQ(data->GetTotalBoosterAmount(), kMax);
    EXPECT_FLOAT_EQ(data->GetAdsFillRate(), 1.0f);

    data->SetBooster(BoosterType::Bomb, kMax);
    data->SetBooster(BoosterType::Bomb, 5);
    EXPECT_EQ(data->boostersToStartWith->at(BoosterType::Bomb), kMax);
    data->SetBooster(BoosterType::Switch, kMin);
    // The lower limit is held as well: kMin - 1 stays kMin.
    data->SetBooster(BoosterType::Switch, -1);
    EXPECT_EQ(data->boostersToStartWith->at(BoosterType::Switch), kMin);
    data->boosterAmount = std::vector<int>{kMin, -1};
    EXPECT_EQ(data->GetTotalBoosterAmount(), kMin);

    // What is stored still fits the stored form and reads back.
    EXPECT_EQ(PlayerData::FromJson(data->ToJson())->ToJson(), data->ToJson());

    TempData temp;
    temp.AddToListToStartWith(BoosterType::Lollipop, kMax);
    temp.AddToListToStartWith(BoosterType::Lollipop, kMax);
    EXPECT_EQ(temp.GetListToStartWith(BoosterType::Lollipop), kMax);
}

TEST(TempData, ArmedBoostersDropAtZeroAndListByCount) {
    TempData temp;
    EXPECT_EQ(temp.GetListToStartWith(BoosterType::ColorBomb), 0);
    temp.ResetListOfBoosters();
    EXPECT_FALSE(temp.listToStartWith.has_value());

    temp.AddToListToStartWith(BoosterType::ColorBomb, 1);
    // The count reaches 0 and the entry is removed, whereas the stock in PlayerData keeps its
    // entry at 0.
    temp.AddToListToStartWith(BoosterType::ColorBomb, -1);
    EXPECT_FALSE(temp.listToStartWith->contains(BoosterType::ColorBomb));

    temp.AddToListToStartWith(BoosterType::Bomb, 1);
    temp.AddToListToStartWith(BoosterType::Lollipop, 2);
    EXPECT_EQ(temp.GetListToStartWith(BoosterType::Lollipop), 2);
    // A booster is listed once per unit armed, so counts of 2 and 1 give three entries. Lollipop
    // comes first although it was armed last.
    EXPECT_EQ(temp.ReturnCountListToStartWith(),
              (std::vector<BoosterType>{BoosterType::Lollipop, BoosterType::Lollipop, BoosterType::Bomb}));
    temp.ResetListOfBoosters();
    EXPECT_TRUE(temp.ReturnCountListToStartWith().empty());
}

}  // namespace
