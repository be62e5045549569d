/*
 * Turns the store's tables into the one JSON object the dashboard shows. Most sections come from
 * summary tables that already hold counts and sums, so the work here is to group them, fill gaps
 * with zeros and form ratios; the newest records, messages, config requests and bids are read as
 * single rows. The named totals are read once and shared by the totals section and the bidder's
 * part of the ads section. Rates without a denominator become null, which keeps "nothing to
 * measure" apart from a rate of 0.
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

// In milliseconds, the unit of the `now` passed in. Dividing by it gives the minute number that
// summary_minutes is filtered by.
constexpr std::int64_t kMinute = 60'000;
// Also the length of each series' count array, so the axis and the series stay aligned.
constexpr int kMinutesShown = 30;
// Applies to each list of newest rows on its own, not to their sum.
constexpr int kLatest = 25;

// The summary's totals by name (counts, and the bidder's price total).
std::map<std::string, double> SummaryTotals(const DevStore& store) {
    std::map<std::string, double> totals;
    store.Read("SELECT name, value FROM summary_totals", {}, [&](const Row& row) { totals[row.Text(0)] = row.Real(1); });
    return totals;
}

// A name without a row counts as 0, so an empty store still gives full output. The cast drops any
// fraction, so this suits counts but not the price total.
std::int64_t Whole(const std::map<std::string, double>& totals, const char* name) {
    const auto found = totals.find(name);
    return found == totals.end() ? 0 : static_cast<std::int64_t>(found->second);
}

Json Totals(const std::map<std::string, double>& totals) {
    Json out;
    // The fixed list sets the members and their order, and leaves out the other totals, such as
    // the bidder's price total.
    for (const char* name : {"configRequests", "batches", "repeatedBatches", "records", "messages", "bids"}) {
        out[name] = Whole(totals, name);
    }
    return out;
}

// Builds a shared time axis and, per name, an array of counts in which position i belongs to
// minute i of the axis.
Json EventsPerMinute(const DevStore& store, std::int64_t now) {
    const std::int64_t last = now / kMinute;
    // The running minute is included, hence the minus one: with now = 1,800,030, last is 30 and
    // first is 1, which makes 30 minutes, sent as 60,000 to 1,800,000.
    const std::int64_t first = last - (kMinutesShown - 1);
    Json minutes = Json::array();
    for (std::int64_t m = first; m <= last; ++m) minutes.push_back(m * kMinute);
    Json series = Json::object();
    store.Read("SELECT minute, name, records FROM summary_minutes WHERE minute >= ? ORDER BY name", {first},
               [&](const Row& row) {
                   Json& counts = series[row.Text(1)];
                   // A name seen for the first time is null here. It starts with a zero for each
                   // minute, since a minute without a row must still hold its place.
                   if (counts.is_null()) counts = Json(std::vector<std::int64_t>(kMinutesShown, 0));
                   const std::int64_t index = row.Int(0) - first;
                   // The query bounds only the lower end. A row for a minute later than `now`
                   // would fall past the end of the array, so it is skipped.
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
    // Sorting by the numeric value puts level 10 after level 2; levels with the same number fall
    // back to the plain column order.
    store.Read("SELECT level, starts, completes, fails, quits, unique_starts, unique_completes, moves_total, moves_count "
               "FROM summary_levels ORDER BY CAST(level AS INTEGER), level",
               {}, [&](const Row& row) {
                   Json level;
                   level["level"] = row.Text(0);
                   level["starts"] = row.Int(1);
                   level["completes"] = row.Int(2);
                   level["fails"] = row.Int(3);
                   level["quits"] = row.Int(4);
                   level["uniqueStarts"] = row.Int(5);
                   level["firstAttemptWins"] = row.Int(6);
                   // 30 unique completes out of 40 unique starts give 0.75; without a unique start
                   // the value is null instead of a division by zero.
                   level["firstAttemptPassRate"] =
                       row.Int(5) > 0 ? Json(static_cast<double>(row.Int(6)) / static_cast<double>(row.Int(5))) : Json();
                   level["meanMovesUsed"] = row.Int(8) > 0 ? Json(row.Real(7) / static_cast<double>(row.Int(8))) : Json();
                   levels.push_back(std::move(level));
               });
    return levels;
}

Json Economy(const DevStore& store) {
    Json earned = Json::object();
    Json spent = Json::object();
    Json boosters = Json::object();
    double broughtIn = 0;
    // One pass serves all four results, with the name choosing where a row goes. Ad opportunities
    // are left to Ads. Values are assigned, not added up, so this relies on one row per name and
    // key.
    store.Read("SELECT name, key, records, total FROM summary_named WHERE name <> 'adOpportunity' ORDER BY key", {},
               [&](const Row& row) {
                   const std::string name = row.Text(0);
                   if (name == "coinsReceived" || name == "coinsSpent") {
                       (name == "coinsReceived" ? earned : spent)[row.Text(1)] = {{"records", row.Int(2)}, {"coins", row.Real(3)}};
                   } else if (name == "inLevelBoosterClick") {
                       // Uses the number of records, not their total: each click record counts as
                       // one.
                       boosters[row.Text(1)] = row.Int(2);
                   } else if (name == "levelStart") {
                       broughtIn = row.Real(3);
                   }
               });
    return Json{{"coinsEarned", earned}, {"coinsSpent", spent}, {"boostersUsed", boosters},
                {"boostersAtLevelStart", static_cast<std::int64_t>(broughtIn)}};
}

Json Ads(const DevStore& store, const TierIndex& tiers, const std::map<std::string, double>& totals) {
    Json opportunities = Json::object();
    store.Read("SELECT key, records FROM summary_named WHERE name = 'adOpportunity' ORDER BY key", {},
               [&](const Row& row) { opportunities[row.Text(0)] = row.Int(1); });

    // Keyed by network and tier; a unit missing from the scenario counts as tier 0.
    std::map<std::tuple<std::string, int>, Json> byNetwork;
    // Rows come per exchange, unit and event name; units of the same network and tier are added
    // together in one entry.
    store.Read("SELECT exchange, unit, name, records, counter_total FROM summary_ads", {}, [&](const Row& row) {
        const auto place = tiers.find(row.Text(1));
        const int tier = place == tiers.end() ? 0 : place->second.tier;
        Json& entry = byNetwork[{row.Text(0), tier}];
        // The additions below read the old value first, and reading a number from null would
        // throw, so a new entry needs its zeros. Revenue starts as 0.0 because it is summed as a
        // double.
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
        // Added undivided: an adRevenue total of 2500 gives 2.5, and a revenueRpc total of 0.4
        // then brings the entry to 2.9.
        if (name == "revenueRpc") entry["revenue"] = entry["revenue"].get<double>() + row.Real(4);
    });
    Json networks = Json::array();
    // The map's order gives networks by name, then tiers upwards, with tier 0 first. The rate is
    // formed only now, when the sums are complete: 8 loads for 10 requests give 0.8.
    for (auto& [key, entry] : byNetwork) {
        const auto requests = entry["requests"].get<std::int64_t>();
        entry["fillRate"] = requests > 0 ? Json(static_cast<double>(entry["loads"].get<std::int64_t>()) / static_cast<double>(requests)) : Json();
        networks.push_back(std::move(entry));
    }
    const std::int64_t requests = Whole(totals, "bids");
    const std::int64_t bids = Whole(totals, "bidsAnswered");
    // Looked up directly because Whole would cut off the fraction of the price.
    const auto price = totals.find("bidPriceTotal");
    // 40 requests with 10 answered give 30 noBids and a fillRate of 0.25.
    Json bidder = {{"requests", requests}, {"bids", bids}, {"noBids", requests - bids},
                   {"newCb", Whole(totals, "bidsWithNewCb")},
                   {"fillRate", requests > 0 ? Json(static_cast<double>(bids) / static_cast<double>(requests)) : Json()},
                   {"priceTotal", price == totals.end() ? 0.0 : price->second}};
    return Json{{"opportunities", opportunities}, {"networks", networks}, {"bidder", bidder}};
}

// The statement must hold exactly one placeholder, for the row cap, and do its own ordering.
// `read` takes columns by position, so it must change together with the SELECT list.
Json Latest(const DevStore& store, const std::string& sql, const std::function<Json(const Row&)>& read) {
    Json rows = Json::array();
    store.Read(sql, {std::int64_t{kLatest}}, [&](const Row& row) { rows.push_back(read(row)); });
    return rows;
}

}  // namespace

Json DashboardSummary(const DevStore& store, std::int64_t now, const TierIndex& tiers) {
    Json summary;
    summary["now"] = now;
    const std::map<std::string, double> totals = SummaryTotals(store);
    summary["totals"] = Totals(totals);
    summary["eventsPerMinute"] = EventsPerMinute(store, now);
    summary["latestRecords"] = LatestRecords(store);
    summary["funnel"] = Funnel(store);
    summary["economy"] = Economy(store);
    summary["ads"] = Ads(store, tiers, totals);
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
                                 // The flags are stored as integers and become booleans here. A
                                 // price stored as null stays null, so it is not mistaken for a
                                 // price of 0.
                                 return Json{{"receivedAt", row.Int(0)}, {"account", row.Text(1)}, {"cb", row.Text(2)},
                                             {"cbNew", row.Int(3) != 0}, {"bid", row.Int(4) != 0},
                                             {"price", row.IsNull(5) ? Json() : Json(row.Real(5))}, {"query", row.Json(6)}};
                             });
    return summary;
}

}  // namespace Gemwick::DevServer
