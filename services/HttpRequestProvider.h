#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Http.h"
#include "services/Task.h"

namespace Tandry::Utils::Http {

enum class HttpRequestMethod : std::int32_t { GET = 0, POST = 1, DELETE = 2, PUT = 3, PATCH = 4, HEAD = 5, OPTIONS = 6 };

// The name sent on the wire: "GET", "POST", ...
std::string_view MethodName(HttpRequestMethod method);

using HeaderCollection = engine::http::Headers;

struct RequestParams {
    // Absolute URL; the query parameters are appended to it.
    std::string url;
    HttpRequestMethod method = HttpRequestMethod::GET;
    // Nothing is written when empty.
    std::string body;
    // Adds "Content-Type: application/json".
    bool json = false;
    // When set, replaces the request's headers.
    std::optional<HeaderCollection> headers;
    // When not empty, adds "Authorization: Basic " and the token.
    std::string basicAuthToken;
    // Appended to `url` form-encoded, in this order.
    std::vector<std::pair<std::string, std::string>> queryParams;
};

// An exchange that got no usable answer: no connection, a time-out, an HTTP error status, or a
// body that cannot be decoded. The text never holds a header or a credential.
class HttpRequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One HTTP exchange per RequestParams, answering with the response body as text. There are no
// retries; the time-outs are the build settings' (Environment::HttpConnectTimeoutMs and
// HttpTimeoutMs).
class HttpRequestProvider {
public:
    HttpRequestProvider() = delete;

    // The exchange on a worker thread. The task ends with the body text, or with the error: no
    // connection, a status other than 2xx (redirects are not followed), a body over
    // Environment::HttpMaxBodyBytes (compressed or not), or a body that cannot be read.
    static Task<std::string> CreateAsync(RequestParams params);

    // The request that CreateAsync sends: query parameters appended to the URL, the headers,
    // Content-Type for JSON, Basic authentication, the method and the body.
    static engine::http::Request CreateWebRequestAsync(const RequestParams& params);

    // The same exchange, blocking the calling thread. Query parameters are not appended in this
    // form. Throws HttpRequestError.
    static std::string Create(const RequestParams& params);

    // The body as text: gzip-decompressed when the content encoding, in any case, contains
    // "gzip"; else deflate-decompressed when it contains "deflate"; else as is. Throws
    // HttpRequestError when the body cannot be decompressed.
    static std::string ReadStream(const engine::http::Response& response);

    // Any raw exchange on a worker thread, ending with the response whatever its status.
    static Task<engine::http::Response> SendAsync(engine::http::Request request);

    // For leaving the program: gives the exchanges in flight Environment::HttpExitGraceMs to
    // end (a last analytics post, say), then cancels the rest.
    static void FinishOnExit();

    // The URL without its user information ("https://user:pass@host/x" -> "https://host/x"),
    // for log lines.
    static std::string UrlForLog(std::string_view url);

    // application/x-www-form-urlencoded text: "a=1&b=x+y".
    static std::string EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields);

private:
    static engine::http::Request BuildRequest(const RequestParams& params, bool appendQuery);
    // The body text of a 2xx answer; throws HttpRequestError for every other outcome.
    static std::string ReadAnswer(const engine::http::Response& response);
};

}  // namespace Tandry::Utils::Http
