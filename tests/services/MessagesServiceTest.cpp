/*
 * Checks the two ways a message is posted, through MessagesService and through the MessagePoster
 * component, against a local HTTP server. The fixture puts the server's address and the token into
 * Environment. Requests run in the background, so a test waits for the server, for idle HTTP or
 * for a log line before it looks at the result. Environment, the log sink and the HTTP work are
 * shared by the process, which is why the fixture drains and resets them around each test.
 */
#include "services/MessagesService.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/testing/TestWorld.h"
#include "services/Environment.h"
#include "services/MessagePoster.h"
#include "fixtures/LocalHttpServer.h"

namespace Tandry::Services::Messages {
namespace {

using Gemwick::Testing::LocalHttpServer;
using Gemwick::Testing::Reply;

// Expected unchanged after "Basic " in the header, so the setting holds the text exactly as it is
// sent.
constexpr std::string_view kToken = "dXNlcjpwYXNzd29yZC0xMjM0NTY3ODkwYWJjZA==";

// Collects the engine log for the length of a test.
class EngineLog {
public:
    EngineLog() {
        // The sink captures this object, so the destructor has to take it down before lines_ is
        // destroyed. The lock allows lines to arrive from another thread while a test reads them.
        engine::log::SetSink([this](engine::LogType, std::string_view line) {
            std::lock_guard guard(lock_);
            lines_.emplace_back(line);
        });
    }
    ~EngineLog() { engine::log::SetSink({}); }

    std::vector<std::string> lines() const {
        std::lock_guard guard(lock_);
        return lines_;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

class ThreadedMessages : public testing::Test {
protected:
    void SetUp() override {
        Environment::Reset();
        Environment::Apply(R"({"MessagesServerUrl": ")" + server.url() + R"(", "MessagesServerBasicAuthToken": ")" +
                           std::string(kToken) + R"("})");
    }
    void TearDown() override {
        // The order matters: a held answer could keep WaitForIdle waiting, and Environment is
        // reset only once no request is left that might still read it.
        server.ReleaseHanging();
        engine::http::WaitForIdle();
        Environment::Reset();
    }

    LocalHttpServer server;
};

TEST_F(ThreadedMessages, SendPostsTheNamedValuesWithBasicAuthentication) {
    server.SetReply(Reply::With(200, "stored"));
    MessagePayload payload("AdMobInterstitialAd.OnAdFailedToLoad");
    payload.values = {"No fill"};
    MessagesService().Send(payload);
    ASSERT_TRUE(server.WaitForRequests(1));
    const auto request = server.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/message");
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    EXPECT_EQ(request.Header("Authorization"), "Basic " + std::string(kToken));
    EXPECT_EQ(request.body, R"({"name":"AdMobInterstitialAd.OnAdFailedToLoad","values":["No fill"]})");
}

TEST_F(ThreadedMessages, SendNeverMakesTheCallerWait) {
    server.SetReply(Reply::Hanging());
    MessagesService().Send(MessagePayload("Feedback"));
    // The server holds its answer until released, so a blocking Send could not be here yet.
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(server.answered(), 0u);
    server.ReleaseHanging();
    engine::http::WaitForIdle();
    EXPECT_EQ(server.answered(), 1u);
}

TEST_F(ThreadedMessages, AnUnreachableServerIsLoggedWithoutTheCredential) {
    // The logger is silent without DevelopmentLog, so it is switched on for the failure to be
    // seen.
    Environment::Apply(R"({"MessagesServerUrl": "http://127.0.0.1:)" + std::to_string(LocalHttpServer::UnusedPort()) +
                       R"(", "DevelopmentLog": true})");
    testing::internal::CaptureStderr();
    MessagesService().Send(MessagePayload("AppLovinRewardedAd.OnAdFailedToLoad"));
    // Send has already returned, so the capture may be read only after the background request has
    // failed and been logged.
    engine::http::WaitForIdle();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("MessagesService.Send AppLovinRewardedAd.OnAdFailedToLoad failed"), std::string::npos) << log;
    EXPECT_EQ(log.find(kToken), std::string::npos);
}

TEST_F(ThreadedMessages, ThePosterLogsTheAnswerOrTheNetworkError) {
    engine::testing::TestWorld world;
    auto& poster = world.world().CreateObject("TandryManager").AddComponent<Utils::Http::MessagePoster>();
    struct Case {
        const char* name;
        Reply reply;
        bool reachable;
        std::string logged;  // the start of the log line
    };
    const Case cases[] = {
        {"answer", Reply::With(200, "thanks"), true, "Received: thanks"},
        {"error status", Reply::With(500, "oops"), true, "Received: oops"},
        {"unreachable", Reply::With(200, ""), false, "Error While Sending: "},
    };
    for (const Case& c : cases) {
        if (!c.reachable) {
            Environment::Apply(R"({"MessagesServerUrl": "http://127.0.0.1:)" +
                               std::to_string(LocalHttpServer::UnusedPort()) + R"("})");
        }
        server.SetReply(c.reply);
        // A new log for each case, so that the first line belongs to this case and not to the one
        // before.
        EngineLog log;
        poster.PostRequest(R"({"name":"Games_UserRated","param1":"nice"})");
        ASSERT_TRUE(Gemwick::Testing::StepFramesUntil(world, [&log] { return !log.lines().empty(); })) << c.name;
        // Finding the text at position 0, with the search limited to position 0, is a starts-with
        // test; the wording after "Error While Sending: " is left open.
        EXPECT_EQ(log.lines().at(0).rfind(c.logged, 0), 0u) << c.name << ": " << log.lines().at(0);
    }
    const auto requests = server.requests();
    // Three cases ran, but the unreachable one went to a port where this server does not listen,
    // so two requests arrived.
    ASSERT_EQ(requests.size(), 2u);
    // The poster's path ends in a slash, while MessagesService posts to "/api/message" without
    // one.
    EXPECT_EQ(requests[0].target, "/api/message/");
    EXPECT_EQ(requests[0].Header("Authorization"), "Basic " + std::string(kToken));
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].body, R"({"name":"Games_UserRated","param1":"nice"})");
}

}  // namespace
}  // namespace Tandry::Services::Messages
