#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::testing {
class TestWorld;
}

namespace Gemwick::Testing {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as the server received it.
struct RecordedRequest {
    std::string method;
    std::string path;    // without the query
    std::string target;  // path and query, as sent
    HeaderList headers;  // in the order received
    std::string body;

    // The first header of that name, in any case; empty when none.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

// What the server answers.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    // Extra headers, "Content-Encoding" among them. A reply that names a content encoding
    // carries its body as given; others may be gzipped by the server when the client allows it.
    HeaderList headers;
    // Never answers: the handler waits until ReleaseHanging or the server's end.
    bool hang = false;

    static Reply With(int status, std::string body, std::string contentType = "application/json") {
        Reply reply;
        reply.status = status;
        reply.body = std::move(body);
        reply.contentType = std::move(contentType);
        return reply;
    }
    static Reply Encoded(std::string body, std::string encoding) {
        Reply reply = With(200, std::move(body));
        reply.headers.emplace_back("Content-Encoding", std::move(encoding));
        return reply;
    }
    static Reply Hanging() {
        Reply reply = With(200, "{}");
        reply.hang = true;
        return reply;
    }
};

// A real HTTP server on 127.0.0.1 at a free port, for the length of a test. It answers every
// method and path with the current reply (or the handler's), and records what it received.
class LocalHttpServer {
public:
    enum class Scheme { Http, HttpsSelfSigned };

    LocalHttpServer();
    // Listens on that port of 127.0.0.1 (one UnusedPort gave): a server that comes up where
    // clients already send.
    explicit LocalHttpServer(int port);
    // HttpsSelfSigned serves HTTPS with a certificate made for this server and signed by itself.
    explicit LocalHttpServer(Scheme scheme, int port = 0);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const;
    // The certificate of an HTTPS server in PEM, for a client told to trust it; empty for HTTP.
    std::string CertificatePem() const;
    // "http://127.0.0.1:<port>" (or https)
    std::string url() const;

    void SetReply(Reply reply);
    // Chooses the reply per request; replaces SetReply's.
    void SetHandler(std::function<Reply(const RecordedRequest&)> handler);

    std::vector<RecordedRequest> requests() const;
    // Blocks until `count` requests have arrived, for at most `limit`; false when they did not.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    // How many replies have been written.
    std::size_t answered() const;

    // Lets every hanging handler answer (with its reply, hang aside).
    void ReleaseHanging();

    // A port on 127.0.0.1 where nothing listens.
    static int UnusedPort();

    static std::string Gzip(std::string_view text);
    // zlib's format, or a raw deflate stream.
    static std::string Deflate(std::string_view text, bool zlibWrapped = true);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Runs frames of the world until `done` holds, sleeping a little between frames so that real
// work on other threads can end; false when `limit` of real time passes first.
bool StepFramesUntil(engine::testing::TestWorld& world, const std::function<bool()>& done,
                     std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace Gemwick::Testing
