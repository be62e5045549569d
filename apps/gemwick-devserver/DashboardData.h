#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace Gemwick::DevServer {

class DevStore;

// Where an ad unit sits in the scenario the server hands out: its placement and tier (from 1).
struct UnitPlace {
    std::string placement;
    int tier = 0;
};
using TierIndex = std::map<std::string, UnitPlace, std::less<>>;

// What the dashboard shows, read from the store in one piece:
//   totals          counts of requests, batches (and batches received again), records,
//                   messages and bids
//   eventsPerMinute the last 30 minutes: {"minutes": [ms...], "series": {name: [count...]}}
//   latestRecords   the newest BI records with their members
//   funnel          per level: starts, completes, fails, quits, uniqueStarts, firstAttemptWins,
//                   firstAttemptPassRate (null without a first attempt), meanMovesUsed (over the
//                   ended attempts, null without one)
//   economy         coins earned by source and spent by target, boosters used in levels
//   ads             opportunities by placement; per network and tier: requests, loads, errors,
//                   impressions, clicks, fillRate, revenue; the bidder's requests and answers
//   messages, configRequests, bids  the newest of each
nlohmann::ordered_json DashboardSummary(const DevStore& store, std::int64_t now, const TierIndex& tiers);

}  // namespace Gemwick::DevServer
