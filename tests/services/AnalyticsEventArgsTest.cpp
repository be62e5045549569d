/*
 * Checks the bag of analytics parameters, which stores values of several types under text keys.
 * There are two ways to read it. GetInt, GetFloat and GetString convert through the text form and
 * fall back to zero or an empty string, while GetIf returns a pointer to the stored value only if
 * its type matches exactly, and null otherwise.
 */
#include "services/AnalyticsEventArgs.h"

#include "services/AnalyticsEventParameterName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Tandry;
using namespace Tandry::Analytics;

TEST(AnalyticsEventArgs, TypedReadsGoThroughTheTextForm) {
    AnalyticsEventArgs bag;
    bag.Set("int", 12);
    bag.Set("negative", -7);
    bag.Set("fraction", 0.75f);
    bag.Set("whole", 1.0f);
    bag.Set("true", true);
    bag.Set("text", std::string("42"));
    bag.Set("decimalText", std::string(" 2.5 "));
    bag.Set("word", std::string("abc"));
    bag.Set("null", std::monostate{});
    bag.Set("source", CoinSource::RewardedAd_Spin);
    bag.Set("reward", RewardSource{.shouldConsiderInterstitial = true, .name = RewardSourceName::RVShop});
    bag.Set("huge", 1e20f);

    struct Case {
        const char* key;
        std::int32_t asInt;
        float asFloat;
        const char* asString;
    };
    // A read succeeds only if the whole text fits the wanted type. " 2.5 " gives 2.5 as a float
    // despite its spaces, but 0 as an int and not 2; "True" is no number and gives 0 for both.
    const Case cases[] = {
        {"int", 12, 12.0f, "12"},
        {"negative", -7, -7.0f, "-7"},
        {"fraction", 0, 0.75f, "0.75"},
        {"whole", 1, 1.0f, "1"},
        {"true", 0, 0.0f, "True"},
        {"text", 42, 42.0f, "42"},
        {"decimalText", 0, 2.5f, " 2.5 "},
        {"word", 0, 0.0f, "abc"},
        {"null", 0, 0.0f, ""},
        {"source", 0, 0.0f, "RewardedAd_Spin"},
        {"reward", 0, 0.0f, "RVShop"},
        {"huge", 0, 1e20f, "1e+20"},
        {"missing", 0, 0.0f, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bag.GetInt(c.key), c.asInt) << c.key;
        EXPECT_EQ(bag.GetFloat(c.key), c.asFloat) << c.key;
        EXPECT_EQ(bag.GetString(c.key), c.asString) << c.key;
    }
    // A stored null reads just like a missing key, so Has is the way to tell them apart.
    EXPECT_TRUE(bag.Has("null"));
    EXPECT_FALSE(bag.Has("missing"));
}

TEST(AnalyticsEventArgs, EnumerationKeepsValueAndNameAndObjectsReadBack) {
    AnalyticsEventArgs bag;
    bag.Set(AnalyticsEventParameterName::CoinTarget, CoinTarget::Lives);
    bag.Set(AnalyticsEventParameterName::RewardSource, RewardSource{.name = RewardSourceName::RVGetLife});
    // No enumerator has the value 9, so its text falls back to the number.
    bag.Set("unnamed", static_cast<CoinTarget>(9));

    const auto* target = bag.GetIf<AnalyticsEnumValue>("coinsTarget");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->value, 1);
    EXPECT_EQ(target->name, "Lives");
    EXPECT_EQ(bag.GetString("unnamed"), "9");

    const auto* source = bag.GetIf<RewardSource>("rewardSource");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->name, RewardSourceName::RVGetLife);
    // GetIf does not convert, so another type gives null even though the key exists.
    EXPECT_EQ(bag.GetIf<std::int32_t>("rewardSource"), nullptr);
    EXPECT_EQ(bag.GetIf<RewardSource>("missing"), nullptr);

    // Setting a key again replaces its value.
    bag.Set("rewardSource", std::string("none"));
    EXPECT_EQ(bag.GetString("rewardSource"), "none");
    // Four values were set under three keys, because the second rewardSource took the place of the
    // first.
    EXPECT_EQ(bag.args.size(), 3u);
}

TEST(AnalyticsEventArgs, PopulateWithLevelDataWritesTheTwelveLevelKeys) {
    AnalyticsEventArgs bag = AnalyticsEventArgs::Empty();
    // The arguments are all different, so two fields written under each other's key would be
    // noticed.
    bag.PopulateWithLevelData(EventData_Level{1, 2, 3, 4, 5, 6, 7, 0.8f, 9, 10, 11, 12});

    struct Case {
        const char* key;
        std::int32_t value;
    };
    const Case cases[] = {
        {"levelNumber", 1}, {"elapsedTime", 2}, {"steps", 3},   {"boostersStart", 4},
        {"boostersMerged", 5}, {"score", 6},    {"coins", 7},   {"numberOfRetries", 9},
        {"stars", 10},      {"lives", 11},      {"initialMoves", 12},
    };
    for (const Case& c : cases) {
        const auto* value = bag.GetIf<std::int32_t>(c.key);
        ASSERT_NE(value, nullptr) << c.key;
        EXPECT_EQ(*value, c.value) << c.key;
    }
    const auto* goals = bag.GetIf<float>("goals");
    ASSERT_NE(goals, nullptr);
    EXPECT_EQ(*goals, 0.8f);
    // The text "0.8" is not a whole number, so the int read gives 0 and does not round to 1.
    EXPECT_EQ(bag.GetInt("goals"), 0);
    EXPECT_EQ(bag.GetFloat("levelNumber"), 1.0f);
    EXPECT_EQ(bag.args.size(), 12u);
    // Filling one bag must not leak into the next, so Empty has to hand out a fresh one.
    EXPECT_TRUE(AnalyticsEventArgs::Empty().args.empty());
}

}  // namespace
