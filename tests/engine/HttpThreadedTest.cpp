/*
 * Runs the HTTP client's blocking Send and its SendAsync against servers on the loopback
 * interface. One test floods a server that never answers and watches the thread count; the others
 * script replies to pin the rules for redirects, forwarded headers and size caps. Asynchronous
 * results land in locals of the test, so WaitForIdle has to return before they are read or go out
 * of scope.
 */
#include "engine/Http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "fixtures/LocalHttpServer.h"

namespace engine::http {
namespace {

using Gemwick::Testing::LocalHttpServer;
using Gemwick::Testing::RecordedRequest;
using Gemwick::Testing::Reply;

// Linux lists one directory entry under /proc/self/task for each thread of the process, so
// counting entries counts threads, the calling one included.
std::size_t ThreadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

class HttpThreaded : public ::testing::Test {
protected:
    // TearDown runs before the fixture's members are destroyed, so waiting here keeps the server
    // alive until no exchange is left that could still use it.
    void TearDown() override { WaitForIdle(); }

    LocalHttpServer server;
};

// A server that never answers: a socket that listens and never takes a connection, so that
// the kernel completes each handshake and the requests wait unread, with no thread of its own.
class SilentServer {
public:
    // The zeroed address leaves the port at 0, which makes the kernel pick a free one at bind;
    // getsockname then reads back the port that url() needs.
    SilentServer() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Nothing accepts, so no connection leaves the queue that way. The backlog therefore asks
        // for more places than the 500 exchanges of the test below.
        EXPECT_EQ(::listen(fd_, 1024), 0);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_;
    int port_ = 0;
};

TEST_F(HttpThreaded, FiveHundredExchangesWithASilentServerKeepTheThreadsBoundedAndAllTimeOut) {
    SilentServer silent;
    // Warm the HTTP threads up, so that they count among those already there.
    Request warm;
    warm.url = silent.url() + "/warm";
    warm.timeout = std::chrono::milliseconds(50);
    SendAsync(warm, nullptr);
    WaitForIdle();
    const std::size_t before = ThreadCount();

    constexpr int kExchanges = 500;
    std::mutex lock;
    std::vector<std::string> errors;
    std::atomic<int> done{0};
    for (int i = 0; i < kExchanges; ++i) {
        Request request;
        request.url = silent.url() + "/silent/" + std::to_string(i);
        request.timeout = std::chrono::milliseconds(1000);
        // The callback holds references to lock, errors and done, and may run on another thread.
        // It raises done only after storing the error, so a full count means that all the errors
        // are in.
        SendAsync(std::move(request), [&](Response response) {
            std::lock_guard guard(lock);
            errors.push_back(response.error);
            ++done;
        });
    }
    std::size_t most = ThreadCount();
    // The deadline ends the polling even if some callbacks never come; the size check further down
    // then reports the shortfall.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (done.load() < kExchanges && std::chrono::steady_clock::now() < limit) {
        most = std::max(most, ThreadCount());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    WaitForIdle();
    // The allowance is four threads above the warmed-up count. One thread per exchange would add
    // about 500 and fail clearly.
    EXPECT_LE(most, before + 4) << "threads before: " << before;
    // This has to be an ASSERT: it stops the test before errors.front() could be called on an
    // empty vector.
    ASSERT_EQ(errors.size(), static_cast<std::size_t>(kExchanges));
    int timedOut = 0;
    for (const std::string& error : errors) {
        timedOut += error.find("timed out") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(timedOut, kExchanges) << "for example: " << errors.front();
}

// Redirects: "/hop/N" sends to "/hop/N-1" and "/hop/0" answers; "/to?code=C&url=U" answers C
// with Location U and a body that must never be taken.
Reply Redirecting(const RecordedRequest& request) {
    if (request.path.starts_with("/hop/")) {
        const int left = std::stoi(request.path.substr(5));
        if (left == 0) {
            return Reply::With(200, "arrived");
        }
        Reply reply = Reply::With(302, R"({"isTestUser":true})");
        reply.headers.emplace_back("Location", "/hop/" + std::to_string(left - 1));
        return reply;
    }
    if (request.path == "/to") {
        // The query has a fixed layout: in "code=302&url=/echo" the three digits start at offset
        // 5, and everything after "&url=" is the Location, taken as it stands without unescaping.
        // The order of the two parameters therefore matters.
        const std::string query = request.target.substr(request.target.find('?') + 1);
        const int code = std::stoi(query.substr(5, 3));
        Reply reply = Reply::With(code, R"({"isTestUser":true})");
        reply.headers.emplace_back("Location", query.substr(query.find("&url=") + 5));
        return reply;
    }
    // Other paths echo the method and body, so a test can tell from the answer what arrived: a GET
    // without a body gives "GET " with its trailing space.
    return Reply::With(200, request.method + " " + request.body);
}

TEST_F(HttpThreaded, RedirectsAreFollowedFiveTimesAtMost) {
    server.SetHandler(Redirecting);
    Request request;
    request.headers = {{"Accept-Encoding", "identity"}};
    request.url = server.url() + "/hop/5";
    Response response = Send(request);
    EXPECT_EQ(response.status, 200) << response.error;
    EXPECT_EQ(response.body, "arrived");

    request.url = server.url() + "/hop/6";
    response = Send(request);
    EXPECT_EQ(response.error, "the server redirected more than 5 times");
    EXPECT_EQ(response.body, "");
    // Each half costs six requests: /hop/5 down to /hop/0 for the first, /hop/6 down to /hop/1 for
    // the second. The sixth redirect is refused, so /hop/0 is not asked for again.
    EXPECT_EQ(server.requests().size(), 12u);
}

TEST_F(HttpThreaded, APostKeepsItsBodyOnlyOn307And308) {
    server.SetHandler(Redirecting);
    const std::pair<int, const char*> cases[] = {
        {301, "GET "}, {302, "GET "}, {303, "GET "}, {307, "POST {\"a\":1}"}, {308, "POST {\"a\":1}"},
    };
    for (const auto& [code, arrived] : cases) {
        Request request;
        request.method = "POST";
        request.url = server.url() + "/to?code=" + std::to_string(code) + "&url=/echo";
        request.headers = {{"Content-Type", "application/json"}, {"Accept-Encoding", "identity"}};
        request.body = R"({"a":1})";
        // Both forms share the rules.
        const Response blocking = Send(request);
        EXPECT_EQ(blocking.body, arrived) << code << ": " << blocking.error;
        Response async;
        // The callback writes to a local by reference, so async may be read only after
        // WaitForIdle.
        SendAsync(request, [&async](Response r) { async = std::move(r); });
        WaitForIdle();
        EXPECT_EQ(async.body, arrived) << code << ": " << async.error;
    }
}

TEST_F(HttpThreaded, RedirectsOnlyGoToHttpOrHttpsAndNeverFromHttpsToHttp) {
    server.SetHandler(Redirecting);
    LocalHttpServer secure(LocalHttpServer::Scheme::HttpsSelfSigned);
    secure.SetHandler(Redirecting);
    struct Case {
        std::string url;
        std::string error;
        std::string body;
    };
    // The first three targets are refused with an error and an empty body. The last two show what
    // stays allowed: https to https through a relative Location, and http up to https.
    const Case cases[] = {
        {server.url() + "/to?code=302&url=ftp://127.0.0.1/x", "the server redirected to a URL that is neither http nor https", ""},
        {server.url() + "/to?code=302&url=file:///etc/passwd", "the server redirected to a URL that is neither http nor https", ""},
        {secure.url() + "/to?code=302&url=" + server.url() + "/echo", "the server redirected from https to plain http", ""},
        {secure.url() + "/to?code=307&url=/echo", "", "GET "},
        {server.url() + "/to?code=302&url=" + secure.url() + "/echo", "", "GET "},
    };
    for (const Case& c : cases) {
        Request request;
        request.url = c.url;
        request.headers = {{"Accept-Encoding", "identity"}};
        // The https server signs its own certificate, so the client has to be told to trust it or
        // the handshake would fail before any redirect rule is reached.
        request.trustedCertificatesPem = secure.CertificatePem();
        const Response response = Send(request);
        EXPECT_EQ(response.error, c.error) << c.url;
        EXPECT_EQ(response.body, c.body) << c.url;
    }
    // Plain http was never asked for after the https server's redirect.
    for (const RecordedRequest& request : server.requests()) {
        EXPECT_NE(request.path, "/echo") << "followed from https to http";
    }
}

TEST_F(HttpThreaded, TheBodyOfARedirectIsNeverAnAnswer) {
    // A 302 without a Location leaves nowhere to go, so the status itself is returned, but the
    // body is still dropped.
    server.SetHandler([](const RecordedRequest&) { return Reply::With(302, R"({"isTestUser":true})"); });
    Request request;
    request.url = server.url() + "/no-location";
    const Response response = Send(request);
    EXPECT_EQ(response.status, 302);
    EXPECT_EQ(response.body, "");
}

// A 307 leads from one server to another. The Authorization header must be left behind, while an
// ordinary header such as X-Trace travels on.
TEST_F(HttpThreaded, CredentialsStayWithTheirServerAcrossARedirect) {
    LocalHttpServer other;
    other.SetHandler(Redirecting);
    server.SetHandler(Redirecting);
    Request request;
    request.url = server.url() + "/to?code=307&url=" + other.url() + "/echo";
    request.headers = {{"Authorization", "Basic c2VjcmV0"}, {"X-Trace", "7"}};
    ASSERT_EQ(Send(request).status, 200);
    // Exactly one request must have arrived, which also makes the indexing below valid.
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_FALSE(other.requests()[0].HasHeader("Authorization"));
    EXPECT_EQ(other.requests()[0].Header("X-Trace"), "7");
}

TEST_F(HttpThreaded, AnExchangeOverACapSaysWhatWasTooLarge) {
    Reply longLine = Reply::With(200, "{}");
    longLine.headers.emplace_back("X-Long", std::string(2 << 20, 'a'));
    Reply manyLines = Reply::With(200, "{}");
    // These 300 short lines come to only a few kilobytes, so they break the limit on the number of
    // lines and not the one on total bytes.
    for (int i = 0; i < 300; ++i) {
        manyLines.headers.emplace_back("X-Line-" + std::to_string(i), "1");
    }
    Reply bulky = Reply::With(200, "{}");
    // 100 lines of about 1,000 bytes pass 65,536 in total while staying under 200 lines and under
    // the length limit for a single line.
    for (int i = 0; i < 100; ++i) {
        bulky.headers.emplace_back("X-Bulk-" + std::to_string(i), std::string(1000, 'b'));
    }
    struct Case {
        const char* name;
        Reply reply;
        std::string query;
        Headers headers;
        std::string error;
    };
    // Errors are compared by prefix because the URL's full length depends on the server's address:
    // the query alone has over 2,097,152 characters, hence "2097". The 100009 is exact: 5 for the
    // name, 2 for colon and space, 100,000 for the value and 2 for the line end.
    const Case cases[] = {
        {"2 MiB header line", longLine, "", {}, "the answer has a header line longer than curl takes (100 KiB)"},
        {"300 header lines", manyLines, "", {}, "the answer has more than 200 header lines"},
        {"100 KB of headers", bulky, "", {}, "the answer's headers are over 65536 bytes"},
        {"2 MiB query", Reply::With(200, "{}"), "?q=" + std::string(2 << 20, 'q'), {},
         "the request URL is 2097"},
        {"100 KB request header", Reply::With(200, "{}"), "", {{"X-Big", std::string(100'000, 'h')}},
         "the request's headers are 100009 bytes, over the 65536 that are sent"},
    };
    for (const Case& c : cases) {
        server.SetReply(c.reply);
        Request request;
        request.url = server.url() + "/x" + c.query;
        request.headers = c.headers;
        const Response response = Send(request);
        EXPECT_TRUE(response.error.starts_with(c.error)) << c.name << ": " << response.error;
        // Even where the server replied with 200, an exchange over a cap reports status 0, so it
        // can't be mistaken for a success.
        EXPECT_EQ(response.status, 0) << c.name;
    }
}

}  // namespace
}  // namespace engine::http
