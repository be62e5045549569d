// A request as the development server reads it: the first byte picks what the rest is (a BI
// batch, an ad-failure message, a feedback record, a bidder's query, an Authorization header or
// a batch id). Reading gives a value or a refusal whatever the bytes; a body nested deeper than
// the cap is never parsed, and a batch that passes the check holds only objects the store can
// write.

#include "apps/gemwick-devserver/RequestChecks.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace Gemwick::DevServer;
using Gemwick::Fuzz::Require;

constexpr int kMaxDepth = 16;

void Body(std::string_view text, int kind) {
    const ParsedBody parsed = ParseBody(text, kMaxDepth);
    if (NestingDepth(text) > kMaxDepth) Require(!parsed.value.has_value(), "a body nested too deeply is refused");
    if (!parsed.value) return;
    const nlohmann::ordered_json& body = *parsed.value;
    if (kind == 0 && CheckBatch(body, 1000).empty()) {
        const auto& events = body.at("events");
        Require(events.is_array() && events.size() <= 1000, "an accepted batch is an array within the cap");
        for (const auto& record : events) {
            Require(record.is_object(), "an accepted record is an object");
            record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
    } else if (kind == 1 && CheckMessage(body).empty()) {
        Require(body.at("name").is_string(), "an accepted message has a text name");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text = Gemwick::Fuzz::Text(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
    case 1:
        Body(text, data[0] % 4);
        break;
    case 2:
        if (const auto pairs = ParseQuery(text)) {
            std::size_t length = 0;
            for (const auto& [key, value] : *pairs) length += key.size() + value.size();
            Require(length <= text.size(), "decoding never lengthens a query");
            (void)QueryValue(*pairs, "cb");
        }
        break;
    default:
        (void)BasicTokenMatches(text, "ZGV2c2VydmVyLXRlc3QtdG9rZW4tMTIzNDU2");
        if (IsBatchId(text)) Require(!text.empty() && text.size() <= 128, "a batch id keeps to its length");
        if (IsBidderAccount(text)) Require(text.size() == 24, "an account is 24 digits");
        (void)IsGameId(text);
        break;
    }
    return 0;
}
