/*
 * Turns a bidder's JSON text into a flat list of bids, checking each value as it is read. Read
 * tests the raw text before parsing it, then walks seats and their bids through small readers that
 * carry a JsonPath, so a failure names the exact place. The first failure leaves Read by
 * exception, so one bad bid refuses the whole answer and no partial list comes out. Summary then
 * condenses a finished answer for the log.
 */
#include "ads/openrtb/OpenRTBBidAnswer.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "engine/Json.h"

namespace Tandry::Ads::Providers {

namespace {

using engine::Json;
using engine::JsonPath;

// Treats an explicit null like a missing key. The pointer refers into `object` and is good only as
// long as the document lives.
const Json* Member(const Json& object, std::string_view key) {
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// A missing text is read as empty, but one of another type fails: an id of 5 without quotes is
// refused. The length is counted in bytes, not characters.
std::string ReadText(const Json& object, std::string_view key, const JsonPath& parent, std::size_t maxLength) {
    const Json* value = Member(object, key);
    if (value == nullptr) {
        return {};
    }
    const JsonPath path = parent.Key(key);
    if (!value->is_string()) {
        path.Fail("expected a text, found " + engine::DescribeJson(*value));
    }
    const auto& text = value->get_ref<const std::string&>();
    if (text.size() > maxLength) {
        path.Fail(fmt::format("a text of {} bytes is longer than {}", text.size(), maxLength));
    }
    return text;
}

double ReadPrice(const Json& bid, const JsonPath& parent) {
    const JsonPath path = parent.Key("price");
    const Json* value = Member(bid, "price");
    if (value == nullptr) {
        // The price is the one required field of a bid. The code below uses `value` unchecked and
        // relies on Fail throwing.
        path.Fail("a bid needs a price");
    }
    if (!value->is_number()) {
        path.Fail("expected a number, found " + engine::DescribeJson(*value));
    }
    const double price = value->get<double>();
    // NaN is false in both comparisons, so only the finite check stops it. Both bounds are
    // allowed: 0 and 10000 pass.
    if (!std::isfinite(price) || price < 0 || price > OpenRTBBidAnswer::kMaxPrice) {
        path.Fail(fmt::format("a price must be from 0 to {}, found {}", OpenRTBBidAnswer::kMaxPrice,
                              engine::DescribeJson(*value)));
    }
    return price;
}

std::int32_t ReadSide(const Json& bid, std::string_view key, const JsonPath& parent) {
    const Json* value = Member(bid, key);
    if (value == nullptr) {
        // A missing side and a written 0 give the same result, so callers cannot tell them apart.
        return 0;
    }
    std::int32_t side = 0;
    const JsonPath path = parent.Key(key);
    engine::ReadValue(*value, path, side);
    if (side < 0 || side > OpenRTBBidAnswer::kMaxSide) {
        path.Fail(fmt::format("a size must be from 0 to {}, found {}", OpenRTBBidAnswer::kMaxSide, side));
    }
    return side;
}

// Takes the path of the list itself, not of its parent as ReadText does. Null means the list is
// missing, and the caller decides whether that is allowed; an empty list is returned as a list.
const Json::array_t* ReadList(const Json& object, std::string_view key, const JsonPath& path, std::size_t maxCount) {
    const Json* value = Member(object, key);
    if (value == nullptr) {
        return nullptr;
    }
    if (!value->is_array()) {
        path.Fail("expected a list, found " + engine::DescribeJson(*value));
    }
    const auto& list = value->get_ref<const Json::array_t&>();
    if (list.size() > maxCount) {
        path.Fail(fmt::format("{} entries are more than {}", list.size(), maxCount));
    }
    return &list;
}

void RequireObject(const Json& value, const JsonPath& path) {
    if (!value.is_object()) {
        path.Fail("expected an object, found " + engine::DescribeJson(value));
    }
}

}  // namespace

OpenRTBBidAnswer OpenRTBBidAnswer::Read(std::string_view body) {
    const JsonPath root;
    if (body.size() > kMaxBodyBytes) {
        root.Fail(fmt::format("an answer of {} bytes is larger than {}", body.size(), kMaxBodyBytes));
    }
    OpenRTBBidAnswer answer;
    // A blank body is a valid "no bid", but it is not JSON, so it has to return before the parser
    // sees it.
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return answer;
    }
    // Measured on the text, so that a deeply nested answer is refused before the parser builds it.
    // A depth of 8 passes and 9 fails.
    if (const std::size_t depth = engine::JsonNestingDepth(body); depth > kMaxDepth) {
        root.Fail(fmt::format("an answer nested {} deep is deeper than {}", depth, kMaxDepth));
    }
    const Json document = engine::ParseJson(body);
    RequireObject(document, root);
    answer.id = ReadText(document, "id", root, kMaxIdLength);
    answer.cur = ReadText(document, "cur", root, kMaxIdLength);
    const JsonPath seatsPath = root.Key("seatbid");
    const Json::array_t* seats = ReadList(document, "seatbid", seatsPath, kMaxSeats);
    // Without seats the answer still carries its id and currency.
    if (seats == nullptr) {
        return answer;
    }
    // With 8 seats of 16 bids at most, the list cannot grow past 128 bids.
    for (std::size_t s = 0; s < seats->size(); ++s) {
        const Json& seat = (*seats)[s];
        const JsonPath seatPath = seatsPath.Index(s);
        RequireObject(seat, seatPath);
        const std::string seatName = ReadText(seat, "seat", seatPath, kMaxIdLength);
        const JsonPath bidsPath = seatPath.Key("bid");
        const Json::array_t* bids = ReadList(seat, "bid", bidsPath, kMaxBidsPerSeat);
        if (bids == nullptr) {
            // Unlike a missing "seatbid", this is a failure. An empty list of bids passes and adds
            // nothing.
            bidsPath.Fail("a seat needs its list of bids");
        }
        for (std::size_t b = 0; b < bids->size(); ++b) {
            const Json& value = (*bids)[b];
            const JsonPath bidPath = bidsPath.Index(b);
            RequireObject(value, bidPath);
            OpenRTBBid bid;
            bid.seat = seatName;
            bid.id = ReadText(value, "id", bidPath, kMaxIdLength);
            bid.impid = ReadText(value, "impid", bidPath, kMaxIdLength);
            bid.price = ReadPrice(value, bidPath);
            bid.w = ReadSide(value, "w", bidPath);
            bid.h = ReadSide(value, "h", bidPath);
            // The markup may be as long as the whole body is allowed to be, and its text is
            // dropped at the end of this line.
            bid.admBytes = ReadText(value, "adm", bidPath, kMaxBodyBytes).size();
            answer.bids.push_back(std::move(bid));
        }
    }
    return answer;
}

std::string OpenRTBBidAnswer::Summary() const {
    if (bids.empty()) {
        return "no bid";
    }
    // Starting from 0 suits the prices that Read lets through, none of which is negative. Prices
    // 0.4 and 1.25 with no currency give "2 bids, best price 1.25 USD", as USD is OpenRTB's
    // default currency.
    double best = 0;
    for (const OpenRTBBid& bid : bids) {
        best = std::max(best, bid.price);
    }
    return fmt::format("{} bid{}, best price {} {}", bids.size(), bids.size() == 1 ? "" : "s", best,
                       cur.empty() ? "USD" : cur);
}

}  // namespace Tandry::Ads::Providers
