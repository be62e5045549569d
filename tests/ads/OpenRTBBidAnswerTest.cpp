/*
 * Checks how a bidder's JSON answer is read into a flat list of bids, when it counts as no bid,
 * and what is refused. Read either returns an answer, possibly without bids, or throws a JsonError
 * whose path tells where the trouble is and whose detail tells what it is. The refusals are a
 * table of bodies, including ones that pass the caps on size, depth, list length and text length.
 */
#include "ads/openrtb/OpenRTBBidAnswer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/JsonError.h"

namespace Tandry::Ads::Providers {
namespace {

// Bids of all seats end up in one list, in the order of the body, each carrying the name of its
// seat. A missing width reads as 0, and a price of 0 is accepted. The best price is the highest of
// 1.5, 2.25 and 0.
TEST(OpenRTBBidAnswer, ReadsTheBidsOfEverySeat) {
    const auto answer = OpenRTBBidAnswer::Read(R"({"id": "cb-1", "cur": "EUR", "seatbid": [
        {"seat": "a", "bid": [{"id": "1", "impid": "1", "price": 1.5, "adm": "<div>ad</div>", "w": 320, "h": 480}]},
        {"seat": "b", "bid": [{"id": "2", "impid": "1", "price": 2.25, "ext": {"x": [1]}},
                              {"id": "3", "impid": "1", "price": 0}]}]})");
    EXPECT_EQ(answer.id, "cb-1");
    ASSERT_EQ(answer.bids.size(), 3u);
    EXPECT_EQ(answer.bids[0].seat, "a");
    EXPECT_EQ(answer.bids[0].price, 1.5);
    EXPECT_EQ(answer.bids[0].w, 320);
    EXPECT_EQ(answer.bids[0].h, 480);
    // "<div>ad</div>" is 5 + 2 + 6 = 13 bytes.
    EXPECT_EQ(answer.bids[0].admBytes, 13u);
    EXPECT_EQ(answer.bids[1].seat, "b");
    EXPECT_EQ(answer.bids[1].w, 0);
    EXPECT_EQ(answer.Summary(), "3 bids, best price 2.25 EUR");
}

// These are ordinary answers, not errors: a blank body, and a seat list that is missing, empty or
// null, read without a throw.
TEST(OpenRTBBidAnswer, AnEmptyBodyOrNoSeatIsNoBid) {
    for (const std::string body : {"", "  \n", R"({"id": "x"})", R"({"id": "x", "seatbid": []})",
                                   R"({"id": "x", "seatbid": null, "nbr": 2})"}) {
        SCOPED_TRACE(body);
        const auto answer = OpenRTBBidAnswer::Read(body);
        EXPECT_TRUE(answer.bids.empty());
        EXPECT_EQ(answer.Summary(), "no bid");
    }
}

TEST(OpenRTBBidAnswer, RefusesWhatIsNotAnAnswerOrPassesACap) {
    // Nine nested lists. The top level is not an object either, yet the depth is what is reported,
    // so that check comes before the one on shape.
    const std::string deep = std::string(9, '[').append(9, ']');
    const std::string manyBids = [] {
        std::string bids;
        for (int i = 0; i < 17; ++i) bids += std::string(i ? "," : "") + R"({"price": 1})";
        return R"({"seatbid": [{"bid": [)" + bids + "]}]}";
    }();
    const std::string longId = R"({"id": ")" + std::string(257, 'x') + R"("})";
    // The padding alone is as long as the cap, so the text around it takes the body over.
    const std::string huge = R"({"id": "x", "pad": ")" + std::string(OpenRTBBidAnswer::kMaxBodyBytes, ' ') + R"("})";
    struct Case {
        std::string body;
        std::string path;
        std::string detail;  // the start of what is wrong
    };
    const Case cases[] = {
        {"<html>busy</html>", "", ""},
        {R"({"id": "x", "seatbid": [{"bid": [{"price": 1}])", "", ""},
        {"[1, 2]", "", "expected an object"},
        {R"({"id": 7})", "id", "expected a text"},
        {R"({"seatbid": {"bid": []}})", "seatbid", "expected a list"},
        {R"({"seatbid": [{"seat": "a"}]})", "seatbid[0].bid", "a seat needs its list of bids"},
        {R"({"seatbid": [{"bid": [{"id": "1"}]}]})", "seatbid[0].bid[0].price", "a bid needs a price"},
        {R"({"seatbid": [{"bid": [{"price": "1.5"}]}]})", "seatbid[0].bid[0].price", "expected a number"},
        {R"({"seatbid": [{"bid": [{"price": -0.01}]}]})", "seatbid[0].bid[0].price", "a price must be from 0"},
        {R"({"seatbid": [{"bid": [{"price": 1e300}]}]})", "seatbid[0].bid[0].price", "a price must be from 0"},
        {R"({"seatbid": [{"bid": [{"price": 1, "w": 10001}]}]})", "seatbid[0].bid[0].w", "a size must be from 0"},
        {R"({"seatbid": [{"bid": [{"price": 1, "h": 99999999999}]}]})", "seatbid[0].bid[0].h", "expected a number"},
        {R"({"seatbid": [{"bid": [{"price": 1, "w": 1.5}]}]})", "seatbid[0].bid[0].w", ""},
        {R"({"seatbid": [7]})", "seatbid[0]", "expected an object"},
        {manyBids, "seatbid[0].bid", "17 entries are more than 16"},
        {longId, "id", "a text of 257 bytes"},
        {deep, "", "an answer nested 9 deep"},
        {huge, "", "an answer of"},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters, so a failure does not print the oversized body whole.
        SCOPED_TRACE(c.body.substr(0, 80));
        try {
            OpenRTBBidAnswer::Read(c.body);
            // Reached when Read returned normally, which is a failure for each body in the table.
            ADD_FAILURE() << "read without an error";
        } catch (const engine::JsonError& error) {
            EXPECT_EQ(error.path(), c.path) << error.what();
            // Asks whether the detail starts with the expected text. An empty expected text
            // matches whatever is said, so those cases check just the path and the type of the
            // error.
            EXPECT_EQ(error.detail().rfind(c.detail, 0), 0u) << error.what();
        }
    }
}

}  // namespace
}  // namespace Tandry::Ads::Providers
