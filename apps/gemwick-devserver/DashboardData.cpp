/*
 * Turns the stored requests, BI records, messages and bids into the one JSON object behind the
 * dashboard. DashboardSummary calls a builder for each section; a builder runs its own SQL through
 * DevStore and shapes the rows into JSON inside the row callback. The builders only read and share
 * nothing but the store, so none needs another to have run first. Counting and summing is mostly
 * left to SQL, and a rate or mean with nothing to divide by comes out as null, not 0.
 */
#include "apps/gemwick-devserver/DashboardData.h"

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "apps/gemwick-devserver/DevStore.h"

namespace Gemwick::DevServer {

namespace {

using Json = nlohmann::ordered_json;
using Row = DevStore::Row;

// The SQL in EventsPerMinute spells this length out as 60000, so the two must change together or
// rows would be filed under the wrong minute.
constexpr std::int64_t kMinute = 60'000;
constexpr int kMinutesShown = 30;
constexpr int kLatest = 25;

// The key goes into the SQL text as it is, so pass only fixed names such as param1, never text
// from a request. The query must have a column called record in scope.
std::string Member(const char* key) { return "json_extract(record, '$." + std::string(key) + "')"; }

// A record member read as a number; "" and absent count as none.
std::string NumberMember(const char* key) { return "CAST(NULLIF(" + Member(key) + ", '') AS REAL)"; }

Json Totals(const DevStore& store) {
    Json totals;
    totals["configRequests"] = store.Count("SELECT count(*) FROM config_requests");
    totals["batches"] = store.Count("SELECT count(*) FROM batches");
    // The sum over an empty table is NULL, hence the coalesce. A batch received three times adds 2
    // here, as its first arrival is not a repeat.
    totals["repeatedBatches"] = store.Count("SELECT coalesce(sum(repeats), 0) FROM batches");
    totals["records"] = store.Count("SELECT count(*) FROM bi_records");
    totals["messages"] = store.Count("SELECT count(*) FROM messages");
    totals["bids"] = store.Count("SELECT count(*) FROM bids");
    return totals;
}

// With now at 1,830,000 ms, last is minute 30 and first is minute 1, so the window holds 30
// minutes, the current unfinished one included.
Json EventsPerMinute(const DevStore& store, std::int64_t now) {
    const std::int64_t last = now / kMinute;
    const std::int64_t first = last - (kMinutesShown - 1);
    Json minutes = Json::array();
    for (std::int64_t m = first; m <= last; ++m) minutes.push_back(m * kMinute);
    Json series = Json::object();
    store.Read("SELECT received_at / 60000 AS minute, coalesce(name, ''), count(*) FROM bi_records "
               "WHERE received_at >= ? GROUP BY minute, name ORDER BY name",
               {first * kMinute}, [&](const Row& row) {
                   // A name met for the first time gives a null entry, which is then filled with
                   // 30 zeros. Minutes without events thus show 0, and each series lines up with
                   // the minutes array.
                   Json& counts = series[row.Text(1)];
                   if (counts.is_null()) counts = Json(std::vector<std::int64_t>(kMinutesShown, 0));
                   // When first is 1, a record from minute 30 lands in slot 29. The query has no
                   // upper bound, so a record stored after now was taken can belong to a later
                   // minute; without the range check it would lengthen the series past the minutes
                   // array.
                   const std::int64_t index = row.Int(0) - first;
                   if (index >= 0 && index < kMinutesShown) counts[static_cast<std::size_t>(index)] = row.Int(2);
               });
    return Json{{"minutes", minutes}, {"series", series}};
}

Json LatestRecords(const DevStore& store) {
    Json records = Json::array();
    store.Read("SELECT id, batch, received_at, record FROM bi_records ORDER BY id DESC LIMIT ?", {std::int64_t{kLatest}},
               [&](const Row& row) {
                   records.push_back({{"id", row.Int(0)}, {"batch", row.Int(1)}, {"receivedAt", row.Int(2)},
                                      {"record", row.Json(3)}});
               });
    return records;
}

Json Funnel(const DevStore& store) {
    Json levels = Json::array();
    // A comparison in SQLite yields 1 or 0, so sum(name = '...') counts the matching records. The
    // CASE gives NULL for the other events and avg skips NULL, so only ended attempts enter the
    // mean. Levels are text and are sorted by their number first, which puts 2 before 10.
    const std::string sql =
        "SELECT level, sum(name = 'levelStart'), sum(name = 'levelComplete'), sum(name = 'levelFail'), "
        "sum(name = 'levelQuit'), sum(name = 'uniqueLevelStart'), sum(name = 'uniqueLevelComplete'), "
        "avg(CASE WHEN name IN ('levelComplete', 'levelFail', 'levelQuit') THEN " + NumberMember("param2") + " END) "
        "FROM bi_records WHERE level <> '' AND name IN ('levelStart', 'levelComplete', 'levelFail', 'levelQuit', "
        "'uniqueLevelStart', 'uniqueLevelComplete') GROUP BY level ORDER BY CAST(level AS INTEGER), level";
    store.Read(sql, {}, [&](const Row& row) {
        Json level;
        level["level"] = row.Text(0);
        level["starts"] = row.Int(1);
        level["completes"] = row.Int(2);
        level["fails"] = row.Int(3);
        level["quits"] = row.Int(4);
        level["uniqueStarts"] = row.Int(5);
        level["firstAttemptWins"] = row.Int(6);
        // With 40 unique starts and 30 unique completes the rate is 0.75. Without a unique start
        // it is null, which keeps "no data" apart from a level that nobody passed.
        level["firstAttemptPassRate"] = row.Int(5) > 0 ? Json(static_cast<double>(row.Int(6)) / static_cast<double>(row.Int(5))) : Json();
        // The average is NULL when no attempt ended with a usable param2; Real would read that as
        // 0, so IsNull has to be asked first.
        level["meanMovesUsed"] = row.IsNull(7) ? Json() : Json(row.Real(7));
        levels.push_back(std::move(level));
    });
    return levels;
}

Json Economy(const DevStore& store) {
    Json earned = Json::object();
    Json spent = Json::object();
    // total() gives 0.0 where sum() would give NULL, so a group whose amounts are all missing
    // still yields a number. GROUP BY 1, 2 means the event name and then param1, with a missing
    // param1 grouped under the empty key.
    store.Read("SELECT name, coalesce(" + Member("param1") + ", ''), count(*), total(" + NumberMember("param3") +
                   ") FROM bi_records WHERE name IN ('coinsReceived', 'coinsSpent') GROUP BY 1, 2 ORDER BY 2",
               {}, [&](const Row& row) {
                   // The WHERE clause lets only two names through, so whatever is not
                   // coinsReceived is coinsSpent. A third name added there would be counted as
                   // spent.
                   Json& side = row.Text(0) == "coinsReceived" ? earned : spent;
                   side[row.Text(1)] = {{"records", row.Int(2)}, {"coins", row.Real(3)}};
               });
    Json boosters = Json::object();
    store.Read("SELECT coalesce(" + Member("param1") + ", ''), count(*) FROM bi_records "
                   "WHERE name = 'inLevelBoosterClick' GROUP BY 1 ORDER BY 1",
               {}, [&](const Row& row) { boosters[row.Text(0)] = row.Int(1); });
    double broughtIn = 0;
    // An aggregate without GROUP BY returns exactly one row, even over no records, so broughtIn is
    // set once.
    store.Read("SELECT total(" + NumberMember("param3") + ") FROM bi_records WHERE name = 'levelStart'", {},
               [&](const Row& row) { broughtIn = row.Real(0); });
    return Json{{"coinsEarned", earned}, {"coinsSpent", spent}, {"boostersUsed", boosters},
                {"boostersAtLevelStart", static_cast<std::int64_t>(broughtIn)}};
}

// Combines three separate queries: opportunities by size, events by network and tier, and the
// bidder's own table. The tier is not in the records, so it is looked up by unit in the tiers
// index.
Json Ads(const DevStore& store, const TierIndex& tiers) {
    Json opportunities = Json::object();
    store.Read("SELECT coalesce(" + Member("size") + ", ''), count(*) FROM bi_records WHERE name = 'adOpportunity' "
                   "GROUP BY 1 ORDER BY 1",
               {}, [&](const Row& row) { opportunities[row.Text(0)] = row.Int(1); });

    // Keyed by network and tier; a unit missing from the scenario counts as tier 0.
    std::map<std::tuple<std::string, int>, Json> byNetwork;
    // The inner query extracts the counter once per record under a plain name; the outer one
    // groups by exchange, unit and event name.
    store.Read("SELECT coalesce(" + Member("exchange") + ", ''), coalesce(" + Member("unit") +
                   ", ''), name, count(*), total(counter_value) FROM (SELECT record, name, " + NumberMember("counter") +
                   " AS counter_value FROM bi_records WHERE name IN ('adSent', 'adLoad', 'adError', 'adStartError', "
                   "'adStart', 'adClick', 'adRevenue', 'revenueRpc')) GROUP BY 1, 2, 3",
               {}, [&](const Row& row) {
                   const auto place = tiers.find(row.Text(1));
                   const int tier = place == tiers.end() ? 0 : place->second.tier;
                   // Units of one network in the same tier share an entry, and the rows come per
                   // unit. That is why the counts below are added to the entry and not assigned.
                   Json& entry = byNetwork[{row.Text(0), tier}];
                   if (entry.is_null()) {
                       entry = {{"network", row.Text(0)}, {"tier", tier}, {"requests", 0}, {"loads", 0},
                                {"errors", 0}, {"impressions", 0}, {"clicks", 0}, {"revenue", 0.0}};
                   }
                   const std::string name = row.Text(2);
                   const std::int64_t count = row.Int(3);
                   if (name == "adSent") entry["requests"] = entry["requests"].get<std::int64_t>() + count;
                   if (name == "adLoad") entry["loads"] = entry["loads"].get<std::int64_t>() + count;
                   if (name == "adError" || name == "adStartError") entry["errors"] = entry["errors"].get<std::int64_t>() + count;
                   if (name == "adStart") entry["impressions"] = entry["impressions"].get<std::int64_t>() + count;
                   if (name == "adClick") entry["clicks"] = entry["clicks"].get<std::int64_t>() + count;
                   // An impression's revenue is its eCPM per thousand; a click's is its rpc.
                   if (name == "adRevenue") entry["revenue"] = entry["revenue"].get<double>() + row.Real(4) / 1000.0;
                   // An rpc is added whole: a counter of 2.5 adds 2.5 here, but as an adRevenue
                   // eCPM it adds 0.0025.
                   if (name == "revenueRpc") entry["revenue"] = entry["revenue"].get<double>() + row.Real(4);
               });
    Json networks = Json::array();
    for (auto& [key, entry] : byNetwork) {
        const auto requests = entry["requests"].get<std::int64_t>();
        // Worked out only after all rows are in, since loads and requests arrive in different
        // rows. The map's order then lists the networks by name and, within a name, by tier.
        entry["fillRate"] = requests > 0 ? Json(static_cast<double>(entry["loads"].get<std::int64_t>()) / static_cast<double>(requests)) : Json();
        networks.push_back(std::move(entry));
    }
    Json bidder;
    // The bid and cb_new columns hold 0 or 1, so their totals are counts. AddBid stores a price
    // only with a bid, so the price total leaves out unanswered requests. An empty table still
    // gives one row, with zeros and a null fillRate.
    store.Read("SELECT count(*), total(bid), total(cb_new), total(price) FROM bids", {}, [&](const Row& row) {
        const std::int64_t requests = row.Int(0);
        bidder = {{"requests", requests}, {"bids", static_cast<std::int64_t>(row.Real(1))},
                  {"noBids", requests - static_cast<std::int64_t>(row.Real(1))},
                  {"newCb", static_cast<std::int64_t>(row.Real(2))},
                  {"fillRate", requests > 0 ? Json(row.Real(1) / static_cast<double>(requests)) : Json()},
                  {"priceTotal", row.Real(3)}};
    });
    return Json{{"opportunities", opportunities}, {"networks", networks}, {"bidder", bidder}};
}

// The sql must have exactly one placeholder, which receives kLatest as the LIMIT, and must do its
// own sorting. read turns one row into its JSON object and must take the columns in the order the
// SELECT names them.
Json Latest(const DevStore& store, const std::string& sql, const std::function<Json(const Row&)>& read) {
    Json rows = Json::array();
    store.Read(sql, {std::int64_t{kLatest}}, [&](const Row& row) { rows.push_back(read(row)); });
    return rows;
}

}  // namespace

Json DashboardSummary(const DevStore& store, std::int64_t now, const TierIndex& tiers) {
    Json summary;
    summary["now"] = now;
    summary["totals"] = Totals(store);
    summary["eventsPerMinute"] = EventsPerMinute(store, now);
    summary["latestRecords"] = LatestRecords(store);
    summary["funnel"] = Funnel(store);
    summary["economy"] = Economy(store);
    summary["ads"] = Ads(store, tiers);
    summary["messages"] = Latest(store, "SELECT received_at, kind, name, body FROM messages ORDER BY id DESC LIMIT ?",
                                 [](const Row& row) {
                                     return Json{{"receivedAt", row.Int(0)}, {"kind", row.Text(1)}, {"name", row.Text(2)},
                                                 {"body", row.Json(3)}};
                                 });
    summary["configRequests"] = Latest(
        store, "SELECT received_at, game_id, peer, request FROM config_requests ORDER BY id DESC LIMIT ?",
        [](const Row& row) {
            return Json{{"receivedAt", row.Int(0)}, {"gameId", row.Text(1)}, {"peer", row.Text(2)}, {"request", row.Json(3)}};
        });
    summary["bids"] = Latest(store,
                             "SELECT received_at, account, cb, cb_new, bid, price, query FROM bids ORDER BY id DESC LIMIT ?",
                             [](const Row& row) {
                                 // The flags are stored as integers and become JSON booleans here.
                                 // The price is null for a request that got no bid, not 0, which
                                 // is a price the server may be set to bid.
                                 return Json{{"receivedAt", row.Int(0)}, {"account", row.Text(1)}, {"cb", row.Text(2)},
                                             {"cbNew", row.Int(3) != 0}, {"bid", row.Int(4) != 0},
                                             {"price", row.IsNull(5) ? Json() : Json(row.Real(5))}, {"query", row.Json(6)}};
                             });
    return summary;
}

}  // namespace Gemwick::DevServer
