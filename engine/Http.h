#pragma once

#include <chrono>
#include <cstddef>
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

// What a body may hold unless the request says otherwise: 4 MiB, compressed or not.
inline constexpr std::size_t kDefaultMaxBodyBytes = std::size_t{4} << 20;

struct Request {
    std::string method = "GET";
    std::string url;
    // Sent as given. "Accept-Encoding: gzip, deflate" is added unless the list names that header.
    Headers headers;
    // Nothing is sent when empty.
    std::string body;
    // A time-out that is not positive takes the default, so no exchange can wait for ever.
    std::chrono::milliseconds connectTimeout{10'000};
    // The whole exchange, connection included.
    std::chrono::milliseconds timeout{30'000};
    // The most bytes of body taken, as they come over the wire; a longer answer ends the
    // exchange with an error as soon as the excess arrives (or is announced).
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
    // PEM certificates to trust instead of the system's (a private server's own); empty: the
    // system's.
    std::string trustedCertificatesPem;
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

// What an exchange sends and takes at most. The request's URL and headers are refused before
// anything is sent when they are over their cap; an answer whose headers are over theirs ends
// the exchange with an error that says so.
inline constexpr std::size_t kMaxUrlBytes = 64u << 10;
inline constexpr std::size_t kMaxRequestHeaderBytes = 64u << 10;
inline constexpr std::size_t kMaxAnswerHeaderBytes = 64u << 10;
inline constexpr std::size_t kMaxAnswerHeaders = 200;
// Redirects followed per exchange. Only to http or https, never from https to plain http; a
// POST (or PUT, PATCH, DELETE) keeps its method and body on 307 and 308 and becomes a GET
// without a body on 301, 302 and 303. Credentials (Authorization, Cookie) are sent on only to
// the same scheme, host and port. The body of a 3xx answer is never handed on.
inline constexpr int kMaxRedirects = 5;
// Asynchronous exchanges running at once; later ones wait in a queue, their time-out running
// from when they were asked. All of them run on one thread, and their `done` on two more.
inline constexpr std::size_t kMaxConcurrentExchanges = 32;

// Whether two header names are the same, compared without regard to case.
bool SameName(std::string_view a, std::string_view b);

// Reads one line of an answer's header block as it came over the wire: a status line
// ("HTTP/...") begins a new answer and clears `headers` (after an interim 100 Continue, say);
// "Name: value" adds the header, its value without the blanks before it; other lines add nothing.
void ReadHeaderLine(std::string_view line, Headers& headers);

// One exchange over libcurl, blocking the calling thread. HTTPS certificates are verified. Nothing
// is logged, so no header or body (credentials among them) can reach a log.
Response Send(const Request& request);

// The same exchange on the HTTP thread; `done` runs on one of the completion threads when it
// ends. An exception escaping `done` is reported to the engine log. However many exchanges are
// asked for at once, the threads stay the same three.
void SendAsync(Request request, std::function<void(Response)> done);

// Stands between SendAsync and the wire while a session is recorded or replayed: it may answer an
// exchange itself (nothing is sent), or replace its `done` so that the answer reaches the game at
// the step the session says. Called on whatever thread asks for the exchange.
class ExchangeGate {
public:
    virtual ~ExchangeGate() = default;
    // True when the gate has taken the exchange and will call `done` itself.
    virtual bool Intercept(Request& request, std::function<void(Response)>& done) = 0;
};

// Puts `gate` before every later SendAsync (null takes it away); it must live until taken away.
void SetExchangeGate(ExchangeGate* gate);
// For the two SendAsync: whether the gate took the exchange.
bool PassGate(Request& request, std::function<void(Response)>& done);

// Blocks until every exchange started by SendAsync has ended and its `done` has returned
// (and engine::WaitForWorkers: other worker-thread work is waited for too).
void WaitForIdle();

// For leaving the program: waits up to `grace` for the exchanges in flight (blocking or not) to
// end, then cancels those still running, which end at once with an error. Exchanges started
// after the call are not affected. False when a cancelled exchange still had not ended some
// seconds later.
bool FinishExchanges(std::chrono::milliseconds grace);

// Decoders of compressed bodies; both throw std::runtime_error on data they cannot decode, and
// on an output that would pass `maxBytes` or grow beyond a hundred times its input (past the
// first mebibyte), without ever holding more than that. Gzip takes the gzip format (and
// zlib's); deflate takes zlib's format or a raw deflate stream.
std::string GzipDecompress(std::string_view data, std::size_t maxBytes = kDefaultMaxBodyBytes);
std::string DeflateDecompress(std::string_view data, std::size_t maxBytes = kDefaultMaxBodyBytes);

}  // namespace engine::http
