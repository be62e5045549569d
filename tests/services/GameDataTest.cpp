/*
 * Fixes the exact JSON text in which the player's stored data is written, first for a new record
 * and then for a filled one, and checks that reading the text and writing it again changes
 * nothing.
 */
#include "services/GameData.h"

#include <gtest/gtest.h>

#include <string>

namespace Tandry {
namespace {

// The stored form is read back by every later launch, and by earlier builds after a downgrade:
// the members, their names and their order are fixed.
TEST(GameData, IsStoredWithItsMembersInDeclarationOrder) {
    // A manual clock makes the first-open date predictable; its offset of 3600 seconds appears as
    // +01:00.
    const ManualClock clock(DateTime::FromParts(2021, 3, 7, 18, 5, 9), 3600);
    GameData data(clock);
    // Unset objects and the flag list are written as null rather than left out, while the test
    // maps are empty objects. The last open day starts at -1, which no real day 0 can be mistaken
    // for.
    EXPECT_EQ(data.ToJson(),
              R"({"firstAppOpenDate":"2021-03-07T18:05:09+01:00","geoLocation":null,"adUnits":null,)"
              R"("abTestBools":{},"abTestFloats":{},"lastOpenDay":-1,"dailyRewardedViews":0,"flags":null,)"
              R"("showStartPopupOnLevelMap":0})");

    data.geoLocation = Services::Proxy::GeoLocationData{"1.2.3.4", "IT", "Roma", "Europe/Rome", "RM", 41.9f, 12.5f};
    data.adUnits = Ads::AdUnits::FromJSONString(R"({"rewarded":{"scenarioId":"rv"}})");
    // Given out of order on purpose: the output is sorted by key.
    data.abTestBools = {{"tapBoosters", true}, {"a", false}};
    data.abTestFloats = {{"price", 0.5f}};
    data.lastOpenDay = 3;
    data.dailyRewardedViews = 2;
    data.AddFlag("firstSessionOver");
    data.showStartPopupOnLevelMap = 7;
    const std::string text = data.ToJson();
    const std::string expectedStart =
        R"({"firstAppOpenDate":"2021-03-07T18:05:09+01:00","geoLocation":{"ip":"1.2.3.4","country":"IT",)"
        R"("city":"Roma","timezone":"Europe/Rome","region":"RM","lat":41.9,"lon":12.5},"adUnits":{)";
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
    const std::string expectedEnd =
        R"(},"abTestBools":{"a":false,"tapBoosters":true},"abTestFloats":{"price":0.5},"lastOpenDay":3,)"
        R"("dailyRewardedViews":2,"flags":["firstSessionOver"],"showStartPopupOnLevelMap":7})";
    // Without this guard a shorter text would make the unsigned subtraction wrap, and substr would
    // throw.
    ASSERT_GE(text.size(), expectedEnd.size());
    EXPECT_EQ(text.substr(text.size() - expectedEnd.size()), expectedEnd);
    EXPECT_EQ(GameData::FromJson(text, clock)->ToJson(), text);
}

}  // namespace
}  // namespace Tandry
