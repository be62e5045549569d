/*
 * Feeds batches of records into a store in a temporary folder and checks the JSON that
 * DashboardSummary derives from it. Receive times and the summary's current time are passed in as
 * plain milliseconds, so the results do not depend on the clock. The tests work out by hand the
 * level funnel, the coin and ad sums and the counts per minute. The last one drops the summary
 * tables through SQLite itself and expects a reopened store to give the same summary as before.
 */
#include "apps/gemwick-devserver/DashboardData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include <sqlite3.h>

#include "apps/gemwick-devserver/DevStore.h"
#include "tests/devserver/BiRecord.h"

namespace Gemwick::DevServer {
namespace {

using Json = nlohmann::ordered_json;
using Testing::Batch;
using Testing::BiRecord;

// Members are built in declaration order, so the folder exists before the store opens its file
// there. The destructor's body runs before the members are destroyed, so the folder is removed
// while the store is still open, which POSIX allows.
struct DashboardData : testing::Test {
    std::filesystem::path folder = [] {
        // mkdtemp writes the generated name over the six X characters, so it needs a mutable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "gemwick-devserver-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(pattern.data()));
    }();
    DevStore store{folder / "store.db"};
    ~DashboardData() override { std::filesystem::remove_all(folder); }

    // The moves used travel in param2; without them the helper sets the level alone.
    static Json Level(const char* name, const char* level, const char* steps = nullptr) {
        return steps ? BiRecord(name, {{"level", level}, {"param2", steps}}) : BiRecord(name, {{"level", level}});
    }
};

TEST_F(DashboardData, FunnelCountsAttemptsFirstAttemptPassesAndMovesPerLevel) {
    // Level 1 won at the first attempt in 12 moves, then played again and quit after 4; level 2
    // lost at the first attempt with all 20 moves used, then won in 16; level 10 only started.
    store.AddBatch(1000, "a", Batch({Level("levelStart", "1"), Level("uniqueLevelStart", "1"),
                                     Level("uniqueLevelComplete", "1", "12"), Level("levelComplete", "1", "12")}));
    // Level 2 is spread over this batch and the next, so its figures must add up across batches.
    store.AddBatch(2000, "b", Batch({Level("levelStart", "1"), Level("levelQuit", "1", "4"), Level("levelStart", "2"),
                                     Level("uniqueLevelStart", "2"), Level("uniqueLevelFail", "2", "20"),
                                     Level("levelFail", "2", "20")}));
    store.AddBatch(3000, "c", Batch({Level("levelStart", "2"), Level("levelComplete", "2", "16"), Level("levelStart", "10"),
                                     BiRecord("gameLoad")}));
    const Json funnel = DashboardSummary(store, 4000, {})["funnel"];
    ASSERT_EQ(funnel.size(), 3u);
    struct Expected {
        const char* level;
        int starts, completes, fails, quits;
        Json passRate, meanMoves;
    };
    // The pass rate comes from the unique records: level 1 has one completion and no fail, giving
    // 1.0; level 2 has one fail, giving 0.0 despite the later win. Moves are averaged over the
    // plain records: (12 + 4) / 2 = 8 and (20 + 16) / 2 = 18. Counting the unique ones too would
    // give 28 / 3 for level 1. Level 10 has no finished attempt, so both values are null rather
    // than zero.
    const Expected expected[] = {{"1", 2, 1, 0, 1, 1.0, 8.0}, {"2", 2, 1, 1, 0, 0.0, 18.0}, {"10", 1, 0, 0, 0, nullptr, nullptr}};
    for (std::size_t i = 0; i < 3; ++i) {
        const Json& level = funnel[i];
        SCOPED_TRACE(level.dump());
        EXPECT_EQ(level["level"], expected[i].level);  // in number order: 10 after 2
        EXPECT_EQ(level["starts"], expected[i].starts);
        EXPECT_EQ(level["completes"], expected[i].completes);
        EXPECT_EQ(level["fails"], expected[i].fails);
        EXPECT_EQ(level["quits"], expected[i].quits);
        EXPECT_EQ(level["firstAttemptPassRate"], expected[i].passRate);
        EXPECT_EQ(level["meanMovesUsed"], expected[i].meanMoves);
    }
}

TEST_F(DashboardData, EconomyAndAdsAddUpBySourceTargetNetworkAndTier) {
    const auto ad = [](const char* name, const char* network, const char* unit, double counter = 1) {
        return BiRecord(name, {{"exchange", network}, {"unit", unit}, {"size", "interstitial"}, {"counter", counter}});
    };
    store.AddBatch(1000, "", Batch({BiRecord("coinsReceived", {{"param1", "LevelComplete"}, {"param2", "300"}, {"param3", "50"}}),
                                    BiRecord("coinsReceived", {{"param1", "LevelComplete"}, {"param2", "350"}, {"param3", "25"}}),
                                    BiRecord("coinsSpent", {{"param1", "ExtraMoves"}, {"param2", "250"}, {"param3", "100"}}),
                                    BiRecord("inLevelBoosterClick", {{"level", "3"}, {"param1", "Lollipop"}}),
                                    BiRecord("levelStart", {{"level", "3"}, {"param3", "2"}}),
                                    BiRecord("adOpportunity", {{"size", "interstitial"}}),
                                    ad("adSent", "Admob", "dev-is-admob-t1"), ad("adSent", "Admob", "dev-is-admob-t1"),
                                    ad("adLoad", "Admob", "dev-is-admob-t1"), ad("adStart", "Admob", "dev-is-admob-t1"),
                                    ad("adRevenue", "Admob", "dev-is-admob-t1", 9.5),
                                    ad("adSent", "OpenRtb", "dev-is-openrtb-t3"), ad("adError", "OpenRtb", "dev-is-openrtb-t3"),
                                    ad("adSent", "Admob", "unknown-unit")}));
    // Maps an ad unit to its size and tier. A unit that is not in the map is reported under tier
    // 0.
    TierIndex tiers{{"dev-is-admob-t1", {"interstitial", 1}}, {"dev-is-openrtb-t3", {"interstitial", 3}}};
    const Json summary = DashboardSummary(store, 2000, tiers);

    const Json& economy = summary["economy"];
    // The amounts are summed from param3, 50 + 25 = 75; the values in param2 are not added.
    EXPECT_EQ(economy["coinsEarned"]["LevelComplete"]["coins"], 75.0);
    EXPECT_EQ(economy["coinsEarned"]["LevelComplete"]["records"], 2);
    EXPECT_EQ(economy["coinsSpent"]["ExtraMoves"]["coins"], 100.0);
    EXPECT_EQ(economy["boostersUsed"]["Lollipop"], 1);
    // One levelStart record counts as two boosters here, because its param3 is 2.
    EXPECT_EQ(economy["boostersAtLevelStart"], 2);

    const Json& ads = summary["ads"];
    EXPECT_EQ(ads["opportunities"]["interstitial"], 1);
    // A network gets one entry per tier: Admob in tier 1, Admob in tier 0 and OpenRtb in tier 3.
    ASSERT_EQ(ads["networks"].size(), 3u);
    // Both returns yield a Json by value, and a null one means that no entry matched.
    const auto find = [&](const char* network, int tier) {
        for (const auto& entry : ads["networks"]) {
            if (entry["network"] == network && entry["tier"] == tier) return entry;
        }
        return Json();
    };
    const Json admob = find("Admob", 1);
    EXPECT_EQ(admob["requests"], 2);
    EXPECT_EQ(admob["loads"], 1);
    EXPECT_EQ(admob["impressions"], 1);
    // One load for two requests.
    EXPECT_EQ(admob["fillRate"], 0.5);
    // The revenue record's counter is in thousandths: 9.5 / 1000 = 0.0095.
    EXPECT_DOUBLE_EQ(admob["revenue"].get<double>(), 0.0095);
    EXPECT_EQ(find("OpenRtb", 3)["errors"], 1);
    EXPECT_EQ(find("Admob", 0)["requests"], 1);  // a unit outside the scenario
}

TEST_F(DashboardData, EventsPerMinuteCoverTheLastHalfHourByName) {
    // Half a minute past minute 100, so the last bucket must be labelled with the start of its
    // minute and not with the current time.
    const std::int64_t now = 100 * 60'000 + 30'000;
    store.AddBatch(now - 45 * 60'000, "", Batch({BiRecord("levelStart")}));  // too old to show
    store.AddBatch(now - 2 * 60'000, "", Batch({BiRecord("levelStart"), BiRecord("levelStart")}));
    store.AddBatch(now, "", Batch({BiRecord("levelStart"), BiRecord("gameLoad")}));
    const Json perMinute = DashboardSummary(store, now, {})["eventsPerMinute"];
    ASSERT_EQ(perMinute["minutes"].size(), 30u);
    EXPECT_EQ(perMinute["minutes"].back(), 100 * 60'000);
    const Json& starts = perMinute["series"]["levelStart"];
    // The 30 buckets run from minute 71 to minute 100. Index 29 is the current minute, and a batch
    // two minutes old falls in minute 98, index 27.
    EXPECT_EQ(starts[29], 1);
    EXPECT_EQ(starts[27], 2);
    int total = 0;
    for (const auto& count : starts) total += count.get<int>();
    // The sum 1 + 2 shows that the record from 45 minutes ago was left out and not put into the
    // oldest bucket.
    EXPECT_EQ(total, 3);
    EXPECT_EQ(perMinute["series"]["gameLoad"][29], 1);
}

// The figures are kept as records arrive; a store made before that gets them, once, when it is
// opened, the same as if they had been kept all along.
TEST_F(DashboardData, AStoreMadeBeforeTheFiguresWereKeptGetsThemWhenOpened) {
    const std::int64_t now = 50 * 60'000;
    store.AddBatch(now - 60'000, "a", Batch({Level("levelStart", "1"), Level("levelComplete", "1", "9"),
                                             BiRecord("coinsReceived", {{"param1", "levelWin"}, {"param3", "3"}}),
                                             BiRecord("adSent", {{"exchange", "Admob"}, {"unit", "u"}})}));
    store.AddBatch(now, "b", Batch({Level("levelStart", "2"), BiRecord("adOpportunity", {{"size", "interstitial"}})}));
    store.AddBatch(now, "b", Batch({Level("levelStart", "2")}));  // a repeat
    store.AddMessage(now, "feedback", "Games_UserRated", Json::object());
    store.AddBid(now, "acc", "cb1", {{"cb", "cb1"}}, true, 1.5);
    const Json kept = DashboardSummary(store, now, {});
    // Four records in the first batch and two in the second; the repeat adds to its own counter
    // only.
    EXPECT_EQ(kept["totals"]["records"], 6);
    EXPECT_EQ(kept["totals"]["repeatedBatches"], 1);

    sqlite3* db = nullptr;
    // A second connection to the file, opened while the fixture's store still has it open. It is
    // closed before the store is opened again.
    ASSERT_EQ(sqlite3_open((folder / "store.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "DROP TABLE summary_totals; DROP TABLE summary_minutes; DROP TABLE summary_levels; "
                           "DROP TABLE summary_named; DROP TABLE summary_ads;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const DevStore reopened(folder / "store.db");
    // Comparing the text also covers the order of the members and the way numbers are written.
    EXPECT_EQ(DashboardSummary(reopened, now, {}).dump(), kept.dump());
}

}  // namespace
}  // namespace Gemwick::DevServer
