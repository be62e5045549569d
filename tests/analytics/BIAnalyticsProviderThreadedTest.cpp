/*
 * Checks the exact text of the BI records by running the whole path: a hub event or a manager
 * call, the dispatcher, the provider, the service's outbox and a local HTTP collector. One table
 * holds a deferred action and the records it must produce for each case. The test raises a case,
 * flushes, waits for the next request and compares the records in its body as strings. Expected
 * builds the text to compare with from constant values and the members that a case sets. Requests
 * are taken strictly in turn, so each case has to be drained before the next one is raised.
 */
#include "tests/analytics/AnalyticsFixture.h"
#include "engine/World.h"
#include "tests/analytics/CollectorSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analytics/BIAnalyticsProvider.h"
#include "analytics/BIService.h"
#include "services/AnalyticsEventParameterName.h"
#include "services/Environment.h"
#include "services/GameEvents.h"

namespace {

using namespace Tandry;
using namespace Tandry::Analytics;
using namespace Gemwick::Testing;
using Name = AnalyticsEventParameterName;
using Members = std::vector<std::pair<std::string, std::string>>;

// The wire order of a record's members, written out here on its own so that a change of the
// order in the code shows.
const char* const kMemberOrder[] = {
    "vertical", "name",    "domain",  "game",       "user",     "version", "level",  "studio",
    "affiliate", "abTest", "campaign", "finger",    "country",  "device",  "os",     "browser",
    "exchange", "advertiser", "creative", "unit",   "size",     "source",  "param1", "param2",
    "param3",   "param4",  "param5",  "param6",     "scenarioId", "scenarioAbTestId"};

// One record as the collector must receive it: the constant values of a test process (no
// device, no game record) under the event's own members.
std::string Expected(const std::string& name, const Members& members, const std::string& counter = "1") {
    // Starting values, which a case may replace by naming the same member.
    std::map<std::string, std::string> values{{"vertical", "games"}, {"name", name},      {"game", "_Android"},
                                              {"device", "m"},       {"os", "Android_0"}};
    for (const auto& [member, value] : members) {
        // A later entry of the same name wins. The name has to be spelled as in kMemberOrder,
        // because the loop below writes only the members listed there.
        values[member] = value;
    }
    // The counter is inserted without quotes, as a JSON number, so "1.99" gives {"counter":1.99
    // while a member's value is quoted, as in "level":"7".
    std::string text = "{\"counter\":" + counter;
    for (const char* member : kMemberOrder) {
        // For a member without a value, operator[] supplies an empty string, so the text has all
        // 30 members whatever the case sets. Values are inserted as they are, without JSON
        // escaping, so a case must not use quotes or backslashes in them.
        text += ",\"" + std::string(member) + "\":\"" + values[member] + "\"";
    }
    return text + "}";
}

// The table repeats these numbers as text: 61 seconds, 14 steps, score 4200, 310 coins, 25 initial
// moves, 4 lives. A change here has to be made there too.
EventData_Level SomeLevel() {
    EventData_Level level;
    level.levelID = 7;
    level.totalSecondsPlayed = 61;
    level.stepsTaken = 14;
    level.boosterStartedWith = 2;
    level.score = 4200;
    level.coins = 310;
    level.goalsProgress = 0.8f;
    level.levelRetries = 3;
    level.stars = 2;
    level.lives = 4;
    level.initialMoves = 25;
    return level;
}

// The entry's tag, provider, placement and scenario end up in kProviderFields. The reward source
// and the coins show only in some records: adRevenue has both, as param1 and param4, adClosed has
// the source alone, and adLoad has neither. `rpc` isn't set here, and the case that needs click
// revenue adds it to its own copy.
AnalyticsEventArgs AdBag() {
    Ads::ProviderData entry;
    entry.tagId = "tag-7";
    entry.placement = "interstitial";
    entry.priceFloor = 0.4f;
    entry.scenarioId = "s1";
    entry.abTestId = "ab1";
    AnalyticsEventArgs bag = AnalyticsEventArgs::FromAdProvider(entry, "Admob", 1.25f);
    bag.Set(Name::LevelNumber, 7);
    bag.Set(Name::RewardSource, RewardSource{false, RewardSourceName::RVShop});
    bag.Set(Name::Coins, 310);
    return bag;
}

// Placement is a number here and Score holds the name of a reward source; they are sent as `size`
// "2" and `param1` "RVOutOfMoves". IsAdLoaded reaches only the adOpportunity record, as
// "adLoaded:True"; the rewarded-loaded record made from the same bag has no param2.
AnalyticsEventArgs OpportunityBag() {
    AnalyticsEventArgs bag;
    bag.Set(Name::Placement, 2);
    bag.Set(Name::Score, std::string("RVOutOfMoves"));
    bag.Set(Name::IsAdLoaded, true);
    bag.Set(Name::ScenarioId, std::string("s1"));
    bag.Set(Name::ScenarioAbTestId, std::string("ab1"));
    return bag;
}

// Tag, provider and placement travel as `unit`, `exchange` and `size`. The price has no member
// among these: the eCPM of 1.25 appears only as the counter of adRevenue.
const Members kProviderFields = {{"unit", "tag-7"}, {"exchange", "Admob"},  {"size", "interstitial"},
                                 {"scenarioId", "s1"}, {"scenarioAbTestId", "ab1"}, {"level", "7"}};

// Takes `members` by value, so the shared kProviderFields stays unchanged when a case adds its own
// parameters.
Members With(Members members, const Members& more) {
    members.insert(members.end(), more.begin(), more.end());
    return members;
}

// One row of the table. `raise` is a callable so that building the table sends nothing, and
// `records` is the complete batch in the order of sending, so an extra record fails the case just
// as a missing one does.
struct Case {
    const char* what;
    std::function<void()> raise;
    std::vector<std::string> records;
};

struct BIProviderThreaded : AnalyticsTest {
    LocalHttpServer collector;

    BIProviderThreaded() {
        // Set before Initialize, which already tracks a game load meant for this collector.
        Environment::BIServerUrl = collector.url();
        world.Get<AnalyticsManager>().Initialize();
    }

    // The records of the next batch, once everything tracked is stored.
    std::vector<std::string> NextBatch(std::size_t& seen) {
        // Stores what has been tracked so far, so that the records of one case can arrive
        // together: day 0, for example, must give firstOpen and appOpenDay in a single batch.
        world.Get<AnalyticsManager>().bi().service().FlushToOutbox();
        // The collector counts from the start of the test, so with two batches already read this
        // waits for a third request. If it doesn't come, the empty result fails the caller's
        // comparison, and `seen` stays where it was instead of pointing past the list.
        if (!collector.WaitForRequests(seen + 1)) {
            return {};
        }
        // Reads the request at the old index and moves `seen` on, so no batch is read twice.
        return BatchRecords(collector.requests()[seen++].body);
    }
};

TEST_F(BIProviderThreaded, EveryRowOfTheRecordTableReachesTheCollectorByteForByte) {
    AnalyticsManager& m = world.Get<AnalyticsManager>();
    const EventData_Level level = SomeLevel();
    EventData_Level complete = level;
    // The fail records turn the progress into param4: 0.8 gives "0", so it isn't rounded up, and
    // 1.0 gives "1". The two copies of the level cover both results.
    complete.goalsProgress = 1.0f;
    auto task = std::make_shared<GameFlowTask>();
    task->levelData = level;
    const Event_IAP purchase{"shop", "coins_pack_1", 1.99f, level, std::nullopt};
    // A copy, so that `purchase` keeps its empty error for the click and the completed purchase.
    Event_IAP failed = purchase;
    failed.error = "Payment declined.";
    AnalyticsEventArgs clickWithRevenue = AdBag();
    // With an Rpc of 0.01 one click makes two records: the usual adClick with counter 1, then
    // revenueRpc with 0.01 as its counter and the reward source in param1.
    clickWithRevenue.Set(Name::Rpc, 0.01f);
    AnalyticsEventArgs errorBag = AdBag();
    errorBag.Set(Name::Error, std::string("No fill"));
    const Members levelOnly = {{"level", "7"}};

    // The lambdas capture the locals above by reference, so the rows can be run only inside this
    // function. Most counters are the default 1, but some records carry an amount there: 14 for
    // the steps at the end, 310 for the coins at the start, 1.99 for the completed purchase.
    const Case cases[] = {
        {"a first day opened", [&] { world.Get<GameEvents>().cb_DailyFirstOpen.Raise(0); },
         {Expected("firstOpen", {}), Expected("appOpenDay", {{"param1", "0"}})}},
        {"a later day opened", [&] { world.Get<GameEvents>().cb_DailyFirstOpen.Raise(3); },
         {Expected("appOpenDay", {{"param1", "3"}}), Expected("day3", {})}},
        {"unique start", [&] { world.Get<GameEvents>().cb_UniqueLevelStart.Raise(level); },
         {Expected("uniqueLevelStart", {{"level", "7"}, {"param1", "4"}, {"param2", "310"}, {"param3", "2"}})}},
        {"level fail, goals 0.8", [&] { world.Get<GameEvents>().cb_LevelFail.Raise(level); },
         {Expected("levelFail", {{"level", "7"}, {"param1", "61"}, {"param2", "14"}, {"param3", "4200"},
                                 {"param4", "0"}, {"param5", "25"}})}},
        {"unique fail, goals 1.0", [&] { world.Get<GameEvents>().cb_UniqueLevelFail.Raise(complete); },
         {Expected("uniqueLevelFail", {{"level", "7"}, {"param1", "61"}, {"param2", "14"}, {"param3", "4200"},
                                       {"param4", "1"}, {"param5", "25"}})}},
        {"level complete", [&] { world.Get<GameEvents>().cb_LevelComplete.Raise(level); },
         {Expected("levelComplete", {{"level", "7"}, {"param1", "61"}, {"param2", "14"}, {"param3", "2"},
                                     {"param4", "4200"}})}},
        {"level quit", [&] { world.Get<GameEvents>().cb_LevelQuit.Raise(level); },
         {Expected("levelQuit", {{"level", "7"}, {"param1", "61"}, {"param2", "14"}, {"param3", "2"}})}},
        {"restart", [&] { world.Get<GameEvents>().cb_RestartLevelClick.Raise(task); },
         {Expected("restartLevel", {{"level", "7"}, {"param1", "61"}, {"param2", "14"}, {"param3", "2"},
                                    {"param4", "0"}, {"param5", "4"}})}},
        {"extra moves", [&] { world.Get<GameEvents>().cb_BuyExtraMovesClick.Raise(level); },
         {Expected("buyExtraMoves", {{"level", "7"}, {"param1", "61"}, {"param2", "14"}, {"param3", "25"},
                                     {"param4", "0"}, {"param5", "3"}})}},
        {"share clicked", [&] { world.Get<GameEvents>().cb_FaceBookShareClicked.Raise(level); },
         {Expected("FaceBookShareClicked", levelOnly)}},
        {"rewarded button", [&] {
             // Only the name of the source is sent, as param1; from the level just its number is
             // used.
             world.Get<GameEvents>().cb_RewardedButtonClick.Raise(RewardSource{false, RewardSourceName::RVOutOfMoves}, level);
         },
         {Expected("rewardedButtonClick", {{"level", "7"}, {"param1", "RVOutOfMoves"}})}},
        {"daily reward", [&] { world.Get<GameEvents>().cb_ClaimedRewardClick.Raise(4); },
         {Expected("claimedRewardClick", {{"param1", "4"}})}},
        {"calendar", [&] { world.Get<GameEvents>().cb_RewardCalendarOpened.Raise(true); },
         {Expected("rewardCalendarOpened", {{"param1", "True"}})}},
        {"booster button", [&] { world.Get<GameEvents>().cb_InLevelBoosterClick.Raise(EventData_BoosterButtons{2, 7, 300}); },
         {Expected("inLevelBoosterClick", {{"level", "7"}, {"param1", "2"}, {"param2", "300"}})}},
        {"coins received", [&] {
             // The first and third numbers are sent, 100 as param2 and 50 as param3, and param1
             // names where the coins came from.
             world.Get<GameEvents>().cb_CoinsReceived.Raise(EventData_Coins{100, 0, 50, CoinSource::TreasureChest, CoinTarget::Booster});
         },
         {Expected("coinsReceived", {{"param1", "TreasureChest"}, {"param2", "100"}, {"param3", "50"}})}},
        {"coins spent", [&] {
             // Spending uses the second number, 90, where receiving used the third, and param1
             // names the target, "Moves", instead of the source.
             world.Get<GameEvents>().cb_CoinsSpent.Raise(EventData_Coins{100, 90, 0, CoinSource::Internal, CoinTarget::Moves});
         },
         {Expected("coinsSpent", {{"param1", "Moves"}, {"param2", "100"}, {"param3", "90"}})}},
        {"coin store", [&] { world.Get<GameEvents>().cb_CoinStoreOpen.Raise(level, "map"); },
         {Expected("coinStoreOpen", {{"level", "7"}, {"param1", "map"}, {"param2", "14"}, {"param3", "310"},
                                     {"param4", "0"}, {"param5", "25"}})}},
        {"purchasable", [&] { world.Get<GameEvents>().cb_PurchasableClick.Raise(purchase); },
         {Expected("purchasableClick", {{"level", "7"}, {"param2", "shop"}, {"param3", "coins_pack_1"},
                                        {"param4", "310"}, {"param5", "1.99"}})}},
        {"purchase failed", [&] { world.Get<GameEvents>().cb_IAPFailed.Raise(failed); },
         {Expected("iapFailed", {{"level", "7"}, {"param1", "Payment declined."}, {"param2", "shop"},
                                 {"param3", "coins_pack_1"}, {"param4", "310"}, {"param5", "1.99"}})}},
        {"purchase complete", [&] { world.Get<GameEvents>().cb_IAPComplete.Raise(purchase); },
         {Expected("adRevenue", {{"level", "7"}, {"param2", "shop"}, {"param3", "coins_pack_1"}, {"param4", "310"}},
                   "1.99")}},
        {"steps at the end", [&] { world.Get<GameEvents>().cb_LevelEndStepCount.Raise(level); },
         {Expected("onLevelEndStepCount", levelOnly, "14")}},
        {"coins at the start", [&] { world.Get<GameEvents>().cb_LevelStartCoinsBalance.Raise(level); },
         {Expected("onLevelStartCoinsBalance", levelOnly, "310")}},
        {"map page", [&] { world.Get<GameEvents>().cb_MapPageView.Raise(); }, {Expected("mapPageView", {})}},
        {"opportunity", [&] { world.Get<GameEvents>().cb_AdOpportunity.Raise(OpportunityBag()); },
         {Expected("adOpportunity", {{"size", "2"}, {"param1", "RVOutOfMoves"}, {"param2", "adLoaded:True"},
                                     {"scenarioId", "s1"}, {"scenarioAbTestId", "ab1"}})}},
        {"rewarded loaded", [&] { world.Get<GameEvents>().cb_AdOpportunityRewardedLoaded.Raise(OpportunityBag()); },
         {Expected("adOpportunityRewardedLoaded", {{"size", "2"}, {"param1", "RVOutOfMoves"}, {"scenarioId", "s1"},
                                                   {"scenarioAbTestId", "ab1"}})}},
        {"ad received", [&] { m.AdReceived(AdBag()); }, {Expected("adLoad", kProviderFields)}},
        {"ad error", [&] { m.AdError(errorBag); }, {Expected("adError", With(kProviderFields, {{"param1", "No fill"}}))}},
        {"ad closed", [&] { m.AdClosed(AdBag()); }, {Expected("adClosed", With(kProviderFields, {{"param1", "RVShop"}}))}},
        {"ad click without revenue", [&] { m.AdClick(AdBag()); }, {Expected("adClick", kProviderFields)}},
        {"ad click with revenue", [&] { m.AdClick(clickWithRevenue); },
         {Expected("adClick", kProviderFields),
          Expected("revenueRpc", With(kProviderFields, {{"param1", "RVShop"}}), "0.01")}},
        {"ad revenue", [&] { m.AdRevenue(AdBag()); },
         {Expected("adRevenue", With(kProviderFields, {{"param1", "RVShop"}, {"param4", "310"}}), "1.25")}},
    };

    // Shared by all calls of NextBatch below, as the collector keeps its requests for the whole
    // test.
    std::size_t seen = 0;
    // The fixture's constructor has already tracked the game load. Its batch has to be taken
    // first, or the first row of the table would be compared with it.
    const std::vector<std::string> gameLoad = NextBatch(seen);
    // Spelled out in full without Expected, so this record also checks the member order and the
    // constant values that the helper relies on.
    EXPECT_EQ(gameLoad, std::vector<std::string>{
                            R"({"counter":1,"vertical":"games","name":"gameLoad","domain":"","game":"_Android",)"
                            R"("user":"","version":"","level":"","studio":"","affiliate":"","abTest":"",)"
                            R"("campaign":"","finger":"","country":"","device":"m","os":"Android_0","browser":"",)"
                            R"("exchange":"","advertiser":"","creative":"","unit":"","size":"","source":"",)"
                            R"("param1":"","param2":"","param3":"","param4":"","param5":"","param6":"",)"
                            R"("scenarioId":"","scenarioAbTestId":""})"});
    for (const Case& c : cases) {
        c.raise();
        // Each row is drained before the next is raised, which keeps the records of two rows out
        // of one batch. A mismatch names its row and lets the others run, but a batch that comes
        // too late would be read as the next row's, so the first failure is the one to look at.
        EXPECT_EQ(NextBatch(seen), c.records) << c.what;
    }
}

}  // namespace
