#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Gemwick::DevServer {

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// What one connection may send before the server reads it, and how many may be open at once.
struct ConnectionLimits {
    // Connections open at once; one more is answered 503 and closed.
    std::size_t maxConnections = 64;
    // Threads serving connections: more than maxConnections, so an admitted one never waits.
    std::size_t threads = 96;
    // The request line and headers: at most this many bytes and header lines, all of them
    // within this time of the connection's start. A request over a cap is answered 431, one
    // that takes longer 408, and the connection closed.
    std::size_t maxHeadBytes = 32u << 10;
    std::size_t maxHeaderLines = 100;
    std::chrono::milliseconds headTime{5000};
};

// What the server accepts from outside. Bodies over their cap get 413 before they are read as
// JSON; deeper nesting than maxDepth is refused before the parser sees it.
struct Limits {
    std::size_t batchBodyBytes = 8u << 20;
    std::size_t smallBodyBytes = 64u << 10;
    std::size_t batchRecords = 20'000;
    int maxDepth = 16;
    int maxLatencyMs = 10'000;
    ConnectionLimits connections;
};

// A request body read as JSON: the value, or why it could not be read.
struct ParsedBody {
    std::optional<nlohmann::ordered_json> value;
    std::string error;
};

// Parses `body` keeping member order. Refuses text that is not JSON (also invalid UTF-8 in a
// string) and arrays or objects nested deeper than `maxDepth`.
ParsedBody ParseBody(std::string_view body, int maxDepth);

// The deepest nesting of arrays and objects in the text, ignoring brackets inside strings.
int NestingDepth(std::string_view text);

// A form-encoded query ("a=1&b=x+y%21") as its pairs, in order, decoded. None when an escape
// is broken. A key without "=" has an empty value; empty pieces ("a=1&&b=2") are skipped.
std::optional<QueryPairs> ParseQuery(std::string_view query);

// The value of the first pair named `key`, or none.
std::optional<std::string> QueryValue(const QueryPairs& pairs, std::string_view key);

// True when the Authorization header is "Basic " followed by exactly `token`. The comparison
// takes the same time wherever the texts differ. An empty token matches nothing.
bool BasicTokenMatches(std::string_view header, std::string_view token);

// Identifiers that reach the store or a path: a batch id of 1 to 128 characters from
// [A-Za-z0-9._:-], a game id of 1 to 64 from [A-Za-z0-9_-], a bidder account of 24 hex digits.
bool IsBatchId(std::string_view id);
bool IsGameId(std::string_view id);
bool IsBidderAccount(std::string_view id);

// Whether a Host header names this server: a loopback name or address (127.0.0.1, localhost,
// [::1]) or the address listened on, with the port listened on. Anything else may be a page
// of another site that had its name point at 127.0.0.1 (DNS rebinding).
bool IsOwnHost(std::string_view host, std::string_view listenHost, int port);

// Whether an Origin header lets a request in: none (not a browser, or a page of this server
// asking for itself) or this server's own origin, http:// and a Host that IsOwnHost takes.
bool IsOwnOrigin(std::string_view origin, std::string_view listenHost, int port);

// Whether a Content-Type header is application/json (parameters such as charset aside).
bool IsJsonContentType(std::string_view contentType);

// The query with the value of every credential ("cpme", the bidder's token) masked, for the
// store and the dashboard.
QueryPairs MaskCredentials(QueryPairs query);

// Checks a BI batch: an object whose "events" is an array of at most `maxRecords` objects, each
// with string or null members and a numeric "counter" when present. Empty when it is sound,
// else what is wrong ("events[3].level is a number").
std::string CheckBatch(const nlohmann::ordered_json& batch, std::size_t maxRecords);

// Checks an ad-failure message: an object with a string "name" and "values", an array of
// strings (absent or null counts as none). Empty when it is sound.
std::string CheckMessage(const nlohmann::ordered_json& message);

}  // namespace Gemwick::DevServer
