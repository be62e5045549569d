#include "services/HttpRequestProvider.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "services/Environment.h"
#include "fixtures/LocalHttpServer.h"

namespace Tandry::Utils::Http {
namespace {

using Gemwick::Testing::LocalHttpServer;
using Gemwick::Testing::Reply;

TEST(RequestParams, QueryParametersAreFormEncodedInOrder) {
    RequestParams params;
    params.url = "u";
    params.queryParams = {{"a", "1"}, {"b", "x y"}};
    EXPECT_EQ(HttpRequestProvider::CreateWebRequestAsync(params).url, "u?a=1&b=x+y");

    params.queryParams = {{"z", "last"}, {"q&r", "a=b/c~d"}, {"city", "Z\xC3\xBCrich"}};
    EXPECT_EQ(HttpRequestProvider::CreateWebRequestAsync(params).url, "u?z=last&q%26r=a%3Db%2Fc~d&city=Z%C3%BCrich");

    params.queryParams.clear();
    EXPECT_EQ(HttpRequestProvider::CreateWebRequestAsync(params).url, "u");
}

TEST(RequestParams, JsonAndBasicAuthenticationSetTheirHeadersOverReplacedOnes) {
    RequestParams params;
    params.url = "http://127.0.0.1/x";
    params.method = HttpRequestMethod::PATCH;
    params.headers = HeaderCollection{{"X-Trace", "7"}, {"content-type", "text/plain"}};
    params.json = true;
    params.basicAuthToken = "dG9rZW4=";
    const engine::http::Request request = HttpRequestProvider::CreateWebRequestAsync(params);
    EXPECT_EQ(request.method, "PATCH");
    ASSERT_EQ(request.headers.size(), 3u);
    EXPECT_EQ(request.headers[0].name, "X-Trace");
    EXPECT_EQ(request.headers[1].name, "Content-Type");
    EXPECT_EQ(request.headers[1].value, "application/json");
    EXPECT_EQ(request.headers[2].value, "Basic dG9rZW4=");
}

TEST(HttpRequestProvider, ReadStreamDecodesByTheContentEncodingInAnyCase) {
    const std::string text = R"({"geo":{"country":"DE"}})";
    struct Case {
        std::string encoding;
        std::string body;
    };
    const Case cases[] = {
        {"", text},
        {"identity", text},
        {"gzip", LocalHttpServer::Gzip(text)},
        {"GZIP", LocalHttpServer::Gzip(text)},
        {"x-gzip", LocalHttpServer::Gzip(text)},
        {"deflate", LocalHttpServer::Deflate(text)},
        {"x-deflate", LocalHttpServer::Deflate(text)},
        {"Deflate", LocalHttpServer::Deflate(text, false)},
    };
    for (const Case& c : cases) {
        engine::http::Response response;
        response.status = 200;
        response.headers = {{"content-encoding", c.encoding}};
        response.body = c.body;
        EXPECT_EQ(HttpRequestProvider::ReadStream(response), text) << c.encoding;
    }
    engine::http::Response damaged;
    damaged.headers = {{"Content-Encoding", "gzip"}};
    damaged.body = "not gzip at all";
    EXPECT_THROW(HttpRequestProvider::ReadStream(damaged), HttpRequestError);
}

TEST(HttpRequestProvider, ReadStreamCapsTheDecodedSizeAndRatio) {
    Environment::Reset();
    // About 2.4 MB of text that compresses the way real answers do (some 10 to 1).
    std::string answer = "[";
    for (int i = 0; answer.size() < 2'400'000; ++i) {
        answer += R"({"tagId":"rv-)" + std::to_string(i * 7919 % 100003) + R"(","cpm":)" + std::to_string(i % 97) + "},";
    }
    answer.back() = ']';
    struct Case {
        const char* name;
        const char* encoding;
        std::string body;
        std::int32_t maxBodyBytes;
        bool readable;
    };
    const Case cases[] = {
        {"real answer", "gzip", LocalHttpServer::Gzip(answer), 4 << 20, true},
        {"real answer over a smaller cap", "gzip", LocalHttpServer::Gzip(answer), 1 << 20, false},
        {"16 MB of blanks", "gzip", LocalHttpServer::Gzip(std::string(16 << 20, ' ')), 4 << 20, false},
        // Under a raised cap the ratio still gives a bomb away.
        {"16 MB of blanks, raised cap", "deflate", LocalHttpServer::Deflate(std::string(16 << 20, ' ')), 64 << 20, false},
        {"2 MB of blanks, raised cap", "gzip", LocalHttpServer::Gzip(std::string(2 << 20, ' ')), 64 << 20, false},
    };
    for (const Case& c : cases) {
        Environment::HttpMaxBodyBytes = c.maxBodyBytes;
        engine::http::Response response;
        response.status = 200;
        response.headers = {{"Content-Encoding", c.encoding}};
        response.body = c.body;
        if (c.readable) {
            EXPECT_EQ(HttpRequestProvider::ReadStream(response), answer) << c.name;
        } else {
            EXPECT_THROW(HttpRequestProvider::ReadStream(response), HttpRequestError) << c.name;
        }
    }
    Environment::Reset();
}

TEST(HttpRequestProvider, UrlsForTheLogCarryNoUserInformation) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://user:secret@proxy.example/campaigns/1", "https://proxy.example/campaigns/1"},
        {"http://token@127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"https://a:b@c@host/x?mail=me@there", "https://host/x?mail=me@there"},
        {"https://host/path@not-user-info", "https://host/path@not-user-info"},
        {"http://host?q=a@b", "http://host?q=a@b"},
        {"user:pw@host/x", "host/x"},
        {"", ""},
    };
    for (const auto& [url, logged] : cases) {
        EXPECT_EQ(HttpRequestProvider::UrlForLog(url), logged) << url;
    }
}

class ThreadedHttpRequestProvider : public testing::Test {
protected:
    void SetUp() override { Environment::Reset(); }
    void TearDown() override {
        engine::http::WaitForIdle();
        Environment::Reset();
    }

    LocalHttpServer server;
};

TEST_F(ThreadedHttpRequestProvider, SendsTheMethodHeadersAndBodyAndAnswersWithTheText) {
    server.SetReply(Reply::With(200, R"({"ok":true})"));
    RequestParams params;
    params.url = server.url() + "/campaigns/abc";
    params.method = HttpRequestMethod::POST;
    params.json = true;
    params.basicAuthToken = "c2VjcmV0";
    params.headers = HeaderCollection{{"X-Client", "gemwick"}};
    params.queryParams = {{"a", "1"}, {"b", "x y"}};
    params.body = R"({"qorCache":true})";

    const TaskResult<std::string> result = HttpRequestProvider::CreateAsync(params).Wait();
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.value, R"({"ok":true})");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/campaigns/abc?a=1&b=x+y");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].Header("Authorization"), "Basic c2VjcmV0");
    EXPECT_EQ(requests[0].Header("X-Client"), "gemwick");
    EXPECT_EQ(requests[0].body, R"({"qorCache":true})");

    // The blocking form leaves the query out.
    EXPECT_EQ(HttpRequestProvider::Create(params), R"({"ok":true})");
    EXPECT_EQ(server.requests().at(1).target, "/campaigns/abc");
}

TEST_F(ThreadedHttpRequestProvider, CompressedAnswersAreDecodedOverTheWire) {
    const std::string text = R"({"isTestUser":true})";
    const std::pair<std::string, std::string> encodings[] = {
        {"gzip", LocalHttpServer::Gzip(text)},
        {"GZIP", LocalHttpServer::Gzip(text)},
        {"deflate", LocalHttpServer::Deflate(text)},
        {"x-deflate", LocalHttpServer::Deflate(text, false)},
    };
    RequestParams params;
    params.url = server.url() + "/data";
    for (const auto& [encoding, body] : encodings) {
        server.SetReply(Reply::Encoded(body, encoding));
        const auto result = HttpRequestProvider::CreateAsync(params).Wait();
        EXPECT_EQ(result.value, text) << encoding << ": " << result.error;
        EXPECT_EQ(HttpRequestProvider::Create(params), text) << encoding;
    }
    // The server compresses a plain answer itself when the request allows it.
    server.SetReply(Reply::With(200, std::string(4000, 'x'), "text/plain"));
    EXPECT_EQ(HttpRequestProvider::Create(params), std::string(4000, 'x'));
    EXPECT_NE(server.requests().back().Header("Accept-Encoding").find("gzip"), std::string::npos);
}

TEST_F(ThreadedHttpRequestProvider, AnEmptyBodyWritesNothing) {
    server.SetReply(Reply::With(204, ""));
    RequestParams params;
    params.url = server.url() + "/ping";
    for (const HttpRequestMethod method : {HttpRequestMethod::GET, HttpRequestMethod::POST, HttpRequestMethod::DELETE}) {
        params.method = method;
        EXPECT_EQ(HttpRequestProvider::Create(params), "");
    }
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.body, "") << request.method;
        EXPECT_FALSE(request.HasHeader("Transfer-Encoding")) << request.method;
        EXPECT_EQ(request.Header("Content-Length").empty() ? "0" : request.Header("Content-Length"), "0") << request.method;
    }
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[2].method, "DELETE");
}

TEST_F(ThreadedHttpRequestProvider, FailuresEndTheTaskWithAnErrorAndTheBlockingFormThrows) {
    Environment::HttpTimeoutMs = 300;
    struct Case {
        const char* name;
        std::string url;
        Reply reply;
    };
    const Case cases[] = {
        {"unreachable", "http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort()) + "/x", {}},
        {"status 500", server.url() + "/x", Reply::With(500, "oops")},
        {"status 404", server.url() + "/x", Reply::With(404, "")},
        {"damaged gzip", server.url() + "/x", Reply::Encoded("plain", "gzip")},
        {"never answers", server.url() + "/x", Reply::Hanging()},
    };
    for (const Case& c : cases) {
        server.SetReply(c.reply);
        RequestParams params;
        params.url = c.url;
        const auto result = HttpRequestProvider::CreateAsync(params).Wait();
        EXPECT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.value, "") << c.name;
        EXPECT_THROW(HttpRequestProvider::Create(params), HttpRequestError) << c.name;
    }
}

TEST_F(ThreadedHttpRequestProvider, OnlyASuccessStatusWithABodyWithinTheCapIsAnAnswer) {
    struct Case {
        const char* name;
        Reply reply;
        bool ok;
    };
    const Case cases[] = {
        {"200", Reply::With(200, R"({"a":1})"), true},
        {"204", Reply::With(204, ""), true},
        {"redirect", Reply::With(302, R"({"a":1})"), false},
        {"not modified", Reply::With(304, ""), false},
        {"4 MiB exactly", Reply::With(200, std::string(4 << 20, 'x'), "application/octet-stream"), true},
        {"a byte over 4 MiB", Reply::With(200, std::string((4 << 20) + 1, 'x'), "application/octet-stream"), false},
    };
    RequestParams params;
    params.url = server.url() + "/x";
    for (const Case& c : cases) {
        server.SetReply(c.reply);
        const auto result = HttpRequestProvider::CreateAsync(params).Wait();
        EXPECT_EQ(result.ok(), c.ok) << c.name << ": " << result.error;
        if (c.ok) {
            EXPECT_EQ(HttpRequestProvider::Create(params), c.reply.body) << c.name;
        } else {
            EXPECT_EQ(result.value, "") << c.name;
            EXPECT_THROW(HttpRequestProvider::Create(params), HttpRequestError) << c.name;
        }
    }
    server.SetReply(Reply::With(200, std::string(5 << 20, 'x'), "application/octet-stream"));
    EXPECT_EQ(HttpRequestProvider::CreateAsync(params).Wait().error, "the answer is larger than 4194304 bytes");
}

TEST_F(ThreadedHttpRequestProvider, LeavingGivesExchangesTheirGraceThenCancelsThem) {
    RequestParams params;
    params.url = server.url() + "/slow";
    server.SetReply(Reply::Hanging());

    // An answer that comes within the grace is taken.
    Environment::HttpExitGraceMs = 5'000;
    const auto quick = HttpRequestProvider::CreateAsync(params);
    ASSERT_TRUE(server.WaitForRequests(1));
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server.ReleaseHanging();
    });
    HttpRequestProvider::FinishOnExit();
    release.join();
    ASSERT_TRUE(quick.IsCompleted());
    EXPECT_TRUE(quick.Result().ok()) << quick.Result().error;

    // One that would wait for its whole 30-second time-out is cancelled, blocking or not.
    LocalHttpServer hanging;
    hanging.SetReply(Reply::Hanging());
    params.url = hanging.url() + "/slow";
    Environment::HttpExitGraceMs = 100;
    const auto slow = HttpRequestProvider::CreateAsync(params);
    std::string blockingError;
    std::thread blocking([&] {
        try {
            HttpRequestProvider::Create(params);
        } catch (const HttpRequestError& error) {
            blockingError = error.what();
        }
    });
    ASSERT_TRUE(hanging.WaitForRequests(2));
    HttpRequestProvider::FinishOnExit();
    blocking.join();
    engine::http::WaitForIdle();
    ASSERT_TRUE(slow.IsCompleted());
    EXPECT_EQ(slow.Result().error, "the exchange was cancelled as the program ends");
    EXPECT_EQ(blockingError, "the exchange was cancelled as the program ends");

    // Exchanges after that work as before.
    server.SetReply(Reply::With(200, "again"));
    params.url = server.url() + "/x";
    EXPECT_EQ(HttpRequestProvider::CreateAsync(params).Wait().value, "again");
}

TEST_F(ThreadedHttpRequestProvider, AServerWhoseCertificateNobodySignedIsRefused) {
    LocalHttpServer impostor(LocalHttpServer::Scheme::HttpsSelfSigned);
    impostor.SetReply(Reply::With(200, R"({"isTestUser":true})"));
    RequestParams params;
    params.url = impostor.url() + "/campaigns/x";
    params.method = HttpRequestMethod::POST;
    params.body = "{}";
    const auto result = HttpRequestProvider::CreateAsync(params).Wait();
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find("certificate"), std::string::npos) << result.error;
    EXPECT_THROW(HttpRequestProvider::Create(params), HttpRequestError);
    // The exchange ended in the handshake: no request reached the server.
    EXPECT_TRUE(impostor.requests().empty());
}

// Awaits one exchange in a routine and notes where it resumed.
class Fetcher : public engine::Component {
public:
    std::string url;
    std::optional<TaskResult<std::string>> result;
    std::thread::id resumedOn;
    std::int64_t resumedFrame = -1;

    engine::Routine Fetch(std::string target) {
        RequestParams params;
        params.url = std::move(target);
        const TaskResult<std::string> answer = co_await HttpRequestProvider::CreateAsync(params);
        resumedOn = std::this_thread::get_id();
        resumedFrame = world().time().frameCount();
        result = answer;
    }
};

TEST_F(ThreadedHttpRequestProvider, ARoutineAwaitsTheExchangeAndResumesOnTheMainThread) {
    server.SetReply(Reply::With(200, "pong"));
    engine::testing::TestWorld world;
    auto& fetcher = world.world().CreateObject("Fetcher").AddComponent<Fetcher>();
    const std::int64_t startFrame = world.world().time().frameCount();
    fetcher.StartRoutine(fetcher.Fetch(server.url() + "/ping"));
    EXPECT_FALSE(fetcher.result.has_value());
    ASSERT_TRUE(Gemwick::Testing::StepFramesUntil(world, [&] { return fetcher.result.has_value(); }));
    EXPECT_EQ(fetcher.result->value, "pong");
    EXPECT_EQ(fetcher.resumedOn, std::this_thread::get_id());
    EXPECT_GT(fetcher.resumedFrame, startFrame);
}

}  // namespace
}  // namespace Tandry::Utils::Http
