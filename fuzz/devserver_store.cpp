// What the development server's handlers do with a request its checks let through: a BI batch,
// an ad-failure message, a feedback record or a bidder's query goes into the store, and the
// dashboard's summary reads it back. The first byte picks the kind; the rest of the input is
// the body (or the query). Whatever was stored, the summary is a JSON object that can be sent.

#include "apps/gemwick-devserver/DashboardData.h"
#include "apps/gemwick-devserver/DevStore.h"
#include "apps/gemwick-devserver/RequestChecks.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace Gemwick::DevServer;
using Json = nlohmann::ordered_json;

constexpr int kMaxDepth = 16;
constexpr std::size_t kMaxRecords = 1000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Gemwick::Fuzz::QuietLog();
    if (size == 0) return 0;
    const std::string_view text = Gemwick::Fuzz::Text(data + 1, size - 1);
    // A store in memory of its own for each input: what one input stored never hides another's fault.
    DevStore store({});
    const int kind = data[0] % 4;
    if (kind == 3) {
        const auto query = ParseQuery(text);
        const auto cb = query ? QueryValue(*query, "cb") : std::nullopt;
        if (!cb || cb->empty()) return 0;
        store.AddBid(1000, "5f1e2d3c4b5a69788796a5b4", *cb, *query, data[0] & 4, 2.5);
        store.AddBid(2000, "5f1e2d3c4b5a69788796a5b4", *cb, *query, false, 2.5);
    } else {
        const ParsedBody parsed = ParseBody(text, kMaxDepth);
        if (!parsed.value) return 0;
        const Json& body = *parsed.value;
        if (kind == 0) {
            if (!CheckBatch(body, kMaxRecords).empty()) return 0;
            Gemwick::Fuzz::Require(store.AddBatch(1000, "a", body), "a new batch is stored");
            Gemwick::Fuzz::Require(!store.AddBatch(2000, "a", body), "a batch sent again is not stored twice");
            store.AddBatch(3000, "", body);
        } else if (kind == 1) {
            if (!CheckMessage(body).empty()) return 0;
            store.AddMessage(1000, "adFailure", body.at("name").get<std::string>(), body);
        } else {
            if (!CheckBatch(Json{{"events", Json::array({body})}}, 1).empty()) return 0;
            const auto name = body.find("name");
            store.AddMessage(1000, "feedback", name != body.end() && name->is_string() ? name->get<std::string>() : "",
                             body);
        }
    }
    const TierIndex tiers{{"ca-app-pub-3940256099942544/1033173712", {"interstitial", 1}}};
    const Json summary = DashboardSummary(store, 4000, tiers);
    Gemwick::Fuzz::Require(summary.is_object(), "the summary is an object");
    (void)summary.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return 0;
}
