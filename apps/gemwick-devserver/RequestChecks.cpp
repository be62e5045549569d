/*
 * Checks the parts of a request and turns text into values: headers, query strings, ids and JSON
 * bodies. The functions keep no state and depend only on their arguments. A body goes through
 * ParseBody first and its value then through CheckBatch or CheckMessage, while ParseQuery makes
 * the pairs that QueryValue and MaskCredentials work on. Refusal is reported as false, as an empty
 * optional or as a text saying what is wrong; from the two Check functions, an empty text means
 * accepted.
 */
#include "apps/gemwick-devserver/RequestChecks.h"

#include <algorithm>

#include "engine/Json.h"

namespace Gemwick::DevServer {

namespace {

// The -1 for any other character also serves IsBidderAccount as its test for a hex digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> DecodeForm(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Two characters must follow the percent sign. "%4" is refused (0 + 2 >= 2), while
            // "%41" passes and gives 4 * 16 + 1 = 65, the letter A.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Lengths are in bytes and both limits are inclusive. The minimum matters because all_of is true
// for an empty text.
bool AllOf(std::string_view text, std::size_t minLength, std::size_t maxLength, bool (*allowed)(char)) {
    return text.size() >= minLength && text.size() <= maxLength && std::all_of(text.begin(), text.end(), allowed);
}

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string Describe(const nlohmann::ordered_json& value) {
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::object: return "an object";
    case nlohmann::ordered_json::value_t::array: return "an array";
    case nlohmann::ordered_json::value_t::string: return "a string";
    case nlohmann::ordered_json::value_t::boolean: return "a boolean";
    case nlohmann::ordered_json::value_t::null: return "null";
    default: return "a number";
    }
}

}  // namespace

int NestingDepth(std::string_view text) { return static_cast<int>(engine::JsonNestingDepth(text)); }

ParsedBody ParseBody(std::string_view body, int maxDepth) {
    ParsedBody parsed;
    // Measured on the raw text, before the parser builds anything from it. A depth equal to the
    // limit is still accepted.
    if (NestingDepth(body) > maxDepth) {
        parsed.error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return parsed;
    }
    try {
        parsed.value = nlohmann::ordered_json::parse(body.begin(), body.end());
    } catch (const nlohmann::json::exception& error) {
        parsed.error = error.what();
    }
    return parsed;
}

// Splits before decoding, so an encoded %26 or %3D stays inside its key or value. "a=1&&b" gives
// (a, 1) and (b, empty). One malformed escape refuses the whole query.
std::optional<QueryPairs> ParseQuery(std::string_view query) {
    QueryPairs pairs;
    while (!query.empty()) {
        const std::size_t end = std::min(query.find('&'), query.size());
        const std::string_view piece = query.substr(0, end);
        // The min covers the last piece, which has no '&' after it: removing more than the view
        // holds is undefined.
        query.remove_prefix(std::min(end + 1, query.size()));
        if (piece.empty()) continue;
        const std::size_t equals = piece.find('=');
        auto key = DecodeForm(piece.substr(0, equals));
        // Only the first '=' divides the piece, so "a=b=c" has the value "b=c".
        auto value = DecodeForm(equals == std::string_view::npos ? std::string_view{} : piece.substr(equals + 1));
        if (!key || !value) return std::nullopt;
        pairs.emplace_back(std::move(*key), std::move(*value));
    }
    return pairs;
}

// With a repeated key the first one counts. An empty optional means absent, which differs from a
// key present with an empty value.
std::optional<std::string> QueryValue(const QueryPairs& pairs, std::string_view key) {
    for (const auto& [name, value] : pairs) {
        if (name == key) return value;
    }
    return std::nullopt;
}

bool BasicTokenMatches(std::string_view header, std::string_view token) {
    constexpr std::string_view scheme = "Basic ";
    // An empty expected token matches nothing, so an unset credential refuses every request.
    if (token.empty() || !header.starts_with(scheme)) return false;
    const std::string_view given = header.substr(scheme.size());
    // Every byte of the expected token is looked at, whatever the given text holds.
    unsigned difference = given.size() == token.size() ? 0u : 1u;
    // Differences are gathered without leaving the loop early, and missing bytes are compared as
    // zero. For the token "abc" and the given "abcd" each byte agrees, but the length difference
    // has already set a bit, so the result is false.
    for (std::size_t i = 0; i < token.size(); ++i) {
        const char g = i < given.size() ? given[i] : '\0';
        difference |= static_cast<unsigned char>(g ^ token[i]);
    }
    return difference == 0;
}

bool IsOwnHost(std::string_view host, std::string_view listenHost, int port) {
    const std::string suffix = ":" + std::to_string(port);
    // The port has to be written out: with port 8765, "localhost:8765" passes and "localhost" does
    // not.
    if (!host.ends_with(suffix)) return false;
    std::string name(host.substr(0, host.size() - suffix.size()));
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    // An address that means every interface is not a name a client would use, so then only the
    // loopback names are accepted. The bracketed form below is how a Host header writes an IPv6
    // address.
    const bool listensOnAll = listenHost == "0.0.0.0" || listenHost == "::";
    return name == "127.0.0.1" || name == "localhost" || name == "[::1]" ||
           (!listensOnAll && !listenHost.empty() && (name == listenHost || name == "[" + std::string(listenHost) + "]"));
}

bool IsOwnOrigin(std::string_view origin, std::string_view listenHost, int port) {
    constexpr std::string_view scheme = "http://";
    // An empty origin, as from a request without that header, is accepted. Otherwise the scheme
    // must be plain http and the rest must pass the Host rule, port included.
    return origin.empty() || (origin.starts_with(scheme) && IsOwnHost(origin.substr(scheme.size()), listenHost, port));
}

// Parameters, surrounding blanks and letter case do not matter: "Application/JSON; charset=utf-8"
// is accepted.
bool IsJsonContentType(std::string_view contentType) {
    std::string_view media = contentType.substr(0, std::min(contentType.find(';'), contentType.size()));
    while (!media.empty() && (media.back() == ' ' || media.back() == '\t')) media.remove_suffix(1);
    while (!media.empty() && (media.front() == ' ' || media.front() == '\t')) media.remove_prefix(1);
    std::string lowered(media);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lowered == "application/json";
}

// Works on its own copy, so the caller's pairs keep their values. Every repeat of the key is
// masked, and an empty value stays empty, which still shows that none was given.
QueryPairs MaskCredentials(QueryPairs query) {
    for (auto& [key, value] : query) {
        if (key == "cpme" && !value.empty()) value = "(masked)";
    }
    return query;
}

bool IsBatchId(std::string_view id) {
    return AllOf(id, 1, 128, [](char c) { return IsAlnum(c) || c == '.' || c == '_' || c == ':' || c == '-'; });
}

bool IsGameId(std::string_view id) {
    return AllOf(id, 1, 64, [](char c) { return IsAlnum(c) || c == '_' || c == '-'; });
}

bool IsBidderAccount(std::string_view id) {
    return AllOf(id, 24, 24, [](char c) { return HexValue(c) >= 0; });
}

std::string CheckBatch(const nlohmann::ordered_json& batch, std::size_t maxRecords) {
    if (!batch.is_object()) return "the batch is " + Describe(batch) + ", not an object";
    const auto events = batch.find("events");
    if (events == batch.end()) return "the batch has no \"events\"";
    if (!events->is_array()) return "events is " + Describe(*events) + ", not an array";
    if (events->size() > maxRecords) {
        return "the batch holds " + std::to_string(events->size()) + " records, more than " + std::to_string(maxRecords);
    }
    for (std::size_t i = 0; i < events->size(); ++i) {
        const auto& record = (*events)[i];
        const std::string where = "events[" + std::to_string(i) + "]";
        if (!record.is_object()) return where + " is " + Describe(record) + ", not an object";
        for (const auto& [key, value] : record.items()) {
            // Only "counter" may be a number, and any member may be null. DevStore relies on the
            // records being such flat objects when it reads name and level as text.
            const bool fits = key == "counter" ? value.is_number() || value.is_null() : value.is_string() || value.is_null();
            if (!fits) return where + "." + key + " is " + Describe(value);
        }
    }
    return {};
}

std::string CheckMessage(const nlohmann::ordered_json& message) {
    if (!message.is_object()) return "the message is " + Describe(message) + ", not an object";
    const auto name = message.find("name");
    if (name == message.end() || !name->is_string()) return "the message has no text \"name\"";
    const auto values = message.find("values");
    // "values" is optional, and null counts as absent; when present it must be an array holding
    // nothing but strings.
    if (values == message.end() || values->is_null()) return {};
    if (!values->is_array()) return "values is " + Describe(*values) + ", not an array";
    for (const auto& value : *values) {
        if (!value.is_string()) return "values holds " + Describe(value);
    }
    return {};
}

}  // namespace Gemwick::DevServer
