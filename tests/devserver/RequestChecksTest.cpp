/*
 * Checks the steps a request passes through before its content is used: query string, credential,
 * identifiers, JSON text and finally the parsed members. The functions under test take plain text
 * or JSON, so the cases need no running server and share no state. Parsing reports failure through
 * an empty optional, while the batch and message checks return the fault as text, with an empty
 * string meaning sound.
 */
#include "apps/gemwick-devserver/RequestChecks.h"

#include <gtest/gtest.h>

namespace Gemwick::DevServer {
namespace {

using Json = nlohmann::ordered_json;

TEST(DevServerRequestChecks, QueryIsDecodedInOrderAndBrokenEscapesAreRefused) {
    const auto pairs = ParseQuery("instl=1&url=https%3A%2F%2Fx.test%2Fa%3Fb%3Dc&pageReferrer=&cb=a+b&&flag&instl=2");
    ASSERT_TRUE(pairs.has_value());
    // Repeated keys stay separate pairs, so both "instl" entries appear. A key without "=" gets an
    // empty value, but the empty piece between the two ampersands gives no pair at all.
    const QueryPairs expected{{"instl", "1"}, {"url", "https://x.test/a?b=c"}, {"pageReferrer", ""},
                              {"cb", "a b"},  {"flag", ""},                  {"instl", "2"}};
    EXPECT_EQ(*pairs, expected);
    // With instl=1 and instl=2 both present, the lookup returns the first.
    EXPECT_EQ(QueryValue(*pairs, "instl"), "1");
    EXPECT_FALSE(QueryValue(*pairs, "ip").has_value());
    EXPECT_TRUE(ParseQuery("")->empty());
    // A single bad escape refuses the whole string, whether it is cut short, not hexadecimal,
    // inside a key, or in a later pair after a good one.
    for (const char* broken : {"a=%", "a=%4", "a=%zz", "%g1=2", "a=1&b=%2"}) {
        EXPECT_FALSE(ParseQuery(broken).has_value()) << broken;
    }
}

TEST(DevServerRequestChecks, BasicTokenMustMatchExactly) {
    struct Case {
        const char* header;
        const char* token;
        bool matches;
    };
    // The token is compared in the form it has in the header, without decoding. The scheme is
    // case-sensitive, and one character more or less, even a trailing space, is a mismatch.
    const Case cases[] = {
        {"Basic c2VjcmV0LXRva2Vu", "c2VjcmV0LXRva2Vu", true},
        {"Basic c2VjcmV0LXRva2Vu ", "c2VjcmV0LXRva2Vu", false},
        {"Basic c2VjcmV0LXRva2V", "c2VjcmV0LXRva2Vu", false},
        {"Basic c2VjcmV0LXRva2VuX", "c2VjcmV0LXRva2Vu", false},
        {"basic c2VjcmV0LXRva2Vu", "c2VjcmV0LXRva2Vu", false},
        {"Bearer c2VjcmV0LXRva2Vu", "c2VjcmV0LXRva2Vu", false},
        {"c2VjcmV0LXRva2Vu", "c2VjcmV0LXRva2Vu", false},
        {"", "c2VjcmV0LXRva2Vu", false},
        // A server without a token lets nobody in, also not with an empty credential.
        {"Basic ", "", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BasicTokenMatches(c.header, c.token), c.matches) << '"' << c.header << "\" against \"" << c.token << '"';
    }
}

TEST(DevServerRequestChecks, IdentifiersKeepToTheirAlphabetAndLength) {
    EXPECT_TRUE(IsBatchId("3f2a9c1e-0b7d-4c55-9a0e-2b8f1d6c7e90"));
    EXPECT_TRUE(IsBatchId("batch:17.a_b"));
    // 128 characters is the longest batch id accepted.
    EXPECT_TRUE(IsBatchId(std::string(128, 'a')));
    EXPECT_FALSE(IsBatchId(std::string(129, 'a')));
    EXPECT_FALSE(IsBatchId(""));
    EXPECT_FALSE(IsBatchId("a b"));
    EXPECT_FALSE(IsBatchId("a'; DROP TABLE batches; --"));
    EXPECT_TRUE(IsGameId("5e0c7a13b2f94d68a1c3e5f7"));
    EXPECT_FALSE(IsGameId("../etc"));
    EXPECT_FALSE(IsGameId(""));
    // An account is 24 hexadecimal digits in either case. The two refusals differ in cause: the
    // first has 23 digits, the second has 24 characters but ends in "g".
    EXPECT_TRUE(IsBidderAccount("0123456789abcdefABCDEF01"));
    EXPECT_FALSE(IsBidderAccount("0123456789abcdef0123456"));
    EXPECT_FALSE(IsBidderAccount("0123456789abcdef0123456g"));
}

TEST(DevServerRequestChecks, BodiesNestedTooDeeplyAreRefusedBeforeParsing) {
    // The three levels are the outer object, the array and the object inside it. Brackets within
    // strings do not count, and the escaped quote must not end the string, or the "]" after it
    // would be counted.
    EXPECT_EQ(NestingDepth(R"({"a": [1, {"b": "[[[{{{"}], "c": "\"]"})"), 3);
    EXPECT_EQ(NestingDepth("7"), 0);
    // The text is balanced, valid JSON, so only the depth limit can refuse it. Checking the error
    // text proves that this limit, not a syntax error, was the cause.
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    const ParsedBody refused = ParseBody(deep, 16);
    EXPECT_FALSE(refused.value.has_value());
    EXPECT_NE(refused.error.find("nested deeper"), std::string::npos);
    const ParsedBody fine = ParseBody(R"({"b": 1, "a": 2})", 16);
    ASSERT_TRUE(fine.value.has_value());
    EXPECT_EQ(fine.value->begin().key(), "b");  // member order kept
    // The last text is well-formed apart from its bytes, which are not valid UTF-8.
    for (const std::string_view text : {"", "{", "{\"a\": 1,}", "nul", "\"\xff\xfe\""}) {
        EXPECT_FALSE(ParseBody(text, 16).value.has_value()) << text;
    }
}

TEST(DevServerRequestChecks, BatchesAndMessagesAreCheckedMemberByMember) {
    struct Case {
        const char* batch;
        const char* fault;  // a part of the text, or "" for a sound batch
    };
    const Case cases[] = {
        {R"({"events": [{"counter": 1.0, "name": "levelStart", "level": "1", "user": null}]})", ""},
        {R"({"events": []})", ""},
        {R"({"events": [{"counter": null, "name": "x"}]})", ""},
        {R"([])", "not an object"},
        {R"({})", "no \"events\""},
        {R"({"events": {}})", "not an array"},
        {R"({"events": [{"name": "a"}, 7]})", "events[1] is a number"},
        {R"({"events": [{"name": "a", "level": 3}]})", "events[0].level is a number"},
        {R"({"events": [{"counter": "1"}]})", "events[0].counter is a string"},
        {R"({"events": [{"param1": ["x"]}]})", "events[0].param1 is an array"},
    };
    for (const Case& c : cases) {
        const std::string fault = CheckBatch(Json::parse(c.batch), 10);
        // A sound batch needs an exact comparison, since searching for an empty string succeeds in
        // any text and would let a wrongly reported fault pass.
        if (std::string_view(c.fault).empty()) {
            EXPECT_EQ(fault, "") << c.batch;
        } else {
            EXPECT_NE(fault.find(c.fault), std::string::npos) << c.batch << " gave: " << fault;
        }
    }
    Json many = {{"events", Json::array()}};
    // Eleven events are one over the limit of 10 passed below.
    for (int i = 0; i < 11; ++i) many["events"].push_back(Json::object());
    EXPECT_NE(CheckBatch(many, 10).find("more than 10"), std::string::npos);

    // A message needs a name. Its values may be null or an array of strings, but not an array
    // holding a number, nor a bare string.
    EXPECT_EQ(CheckMessage(Json::parse(R"({"name": "AdMobInterstitialAd.OnAdFailedToLoad", "values": ["No fill"]})")), "");
    EXPECT_EQ(CheckMessage(Json::parse(R"({"name": "n", "values": null})")), "");
    EXPECT_NE(CheckMessage(Json::parse(R"({"values": []})")), "");
    EXPECT_NE(CheckMessage(Json::parse(R"({"name": "n", "values": [1]})")), "");
    EXPECT_NE(CheckMessage(Json::parse(R"({"name": "n", "values": "x"})")), "");
}

}  // namespace
}  // namespace Gemwick::DevServer
