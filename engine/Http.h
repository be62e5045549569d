#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::http {

struct Header {
    std::string name;
    std::string value;
};
using Headers = std::vector<Header>;

struct Request {
    std::string method = "GET";
    std::string url;
    // Sent as given. "Accept-Encoding: gzip, deflate" is added unless the list names that header.
    Headers headers;
    // Nothing is sent when empty.
    std::string body;
    std::chrono::milliseconds connectTimeout{10'000};
    // The whole exchange, connection included.
    std::chrono::milliseconds timeout{30'000};
};

struct Response {
    // 0 when no answer arrived.
    long status = 0;
    Headers headers;
    // As it came over the wire: still compressed when the server compressed it.
    std::string body;
    // What ended the exchange before an answer arrived (no connection, a time-out, a bad URL);
    // empty when an answer arrived, whatever its status.
    std::string error;

    bool answered() const { return error.empty(); }
    // The first header of that name, compared without regard to case; empty when none.
    std::string_view HeaderValue(std::string_view name) const;
};

// One exchange over libcurl, blocking the calling thread. HTTPS certificates are verified. Nothing
// is logged, so no header or body (credentials among them) can reach a log.
Response Send(const Request& request);

// The same exchange on a worker thread of its own; `done` runs on that thread when it ends. An
// exception escaping `done` is reported to the engine log.
void SendAsync(Request request, std::function<void(Response)> done);

// Blocks until every exchange started by SendAsync has ended and its `done` has returned
// (engine::WaitForWorkers: other worker-thread work is waited for too).
void WaitForIdle();

// Decoders of compressed bodies; both throw std::runtime_error on data they cannot decode.
// Gzip takes the gzip format (and zlib's); deflate takes zlib's format or a raw deflate stream.
std::string GzipDecompress(std::string_view data);
std::string DeflateDecompress(std::string_view data);

}  // namespace engine::http
