#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tandry::Ads::Providers {

// One bid of a bidder's answer, as far as the game looks at it.
struct OpenRTBBid {
    std::string seat;
    std::string id;
    std::string impid;
    double price = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
    // The size of the creative's markup; the markup itself is never kept.
    std::size_t admBytes = 0;
};

// A bidder's answer to one bid request: no bid (an empty body, or no seat with a bid) or the
// bids of its seats.
struct OpenRTBBidAnswer {
    std::string id;
    std::string cur;
    std::vector<OpenRTBBid> bids;

    // The outside text is capped before and while it is read: its size, its nesting, the count
    // of seats and bids, the length of every text, prices from 0 to kMaxPrice and sizes from 0
    // to kMaxSide. Anything beyond a cap, or not in the form of an answer, throws
    // engine::JsonError naming the value and the rule.
    static OpenRTBBidAnswer Read(std::string_view body);

    // "no bid", or the count of bids with the best price and its currency, for the log.
    std::string Summary() const;

    static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
    static constexpr std::size_t kMaxDepth = 8;
    static constexpr std::size_t kMaxSeats = 8;
    static constexpr std::size_t kMaxBidsPerSeat = 16;
    static constexpr std::size_t kMaxIdLength = 256;
    static constexpr double kMaxPrice = 10'000;
    static constexpr std::int32_t kMaxSide = 10'000;
};

}  // namespace Tandry::Ads::Providers
