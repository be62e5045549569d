// A bidder's answer: any text is read or refused with engine::JsonError, never anything else,
// and whatever is read stays within the reader's caps.

#include <cmath>

#include "ads/openrtb/OpenRTBBidAnswer.h"
#include "fuzz/FuzzInput.h"

using Tandry::Ads::Providers::OpenRTBBidAnswer;

// Feeds each input to OpenRTBBidAnswer::Read and traps when an accepted answer breaks a limit on
// bid count, price or size.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Gemwick::Fuzz::QuietLog();
    // A refusal by JsonError is a normal outcome and is swallowed; an exception of another type
    // escapes and ends the run.
    try {
        const auto answer = OpenRTBBidAnswer::Read(Gemwick::Fuzz::Text(data, size));
        // The ceiling for the whole answer is the seat cap times the cap per seat.
        Gemwick::Fuzz::Require(answer.bids.size() <= OpenRTBBidAnswer::kMaxSeats * OpenRTBBidAnswer::kMaxBidsPerSeat,
                               "the bids stay within the caps");
        for (const auto& bid : answer.bids) {
            Gemwick::Fuzz::Require(std::isfinite(bid.price) && bid.price >= 0 && bid.price <= OpenRTBBidAnswer::kMaxPrice,
                                   "a price stays within its range");
            Gemwick::Fuzz::Require(bid.w >= 0 && bid.w <= OpenRTBBidAnswer::kMaxSide && bid.h >= 0 &&
                                       bid.h <= OpenRTBBidAnswer::kMaxSide,
                                   "a size stays within its range");
        }
        // Also exercises Summary on whatever was accepted.
        Gemwick::Fuzz::Require(!answer.Summary().empty(), "an answer has a summary");
    } catch (const engine::JsonError&) {
    }
    return 0;
}
