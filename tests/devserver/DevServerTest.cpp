// Each end of the development server against the game's own clients: the framework's start-up
// and the HTTP layer, the messages service and poster, all posting to a server on a free port.

#include "apps/gemwick-devserver/DevServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>
#include <unistd.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "analytics/BIService.h"
#include "engine/Http.h"
#include "engine/Json.h"
#include "engine/testing/TestWorld.h"
#include "services/Environment.h"
#include "services/HttpRequestProvider.h"
#include "services/MessagePoster.h"
#include "services/MessagesService.h"
#include "tests/devserver/BiRecord.h"
#include "tests/support/BootFixture.h"
#include "fixtures/LocalHttpServer.h"

namespace Gemwick::DevServer {
namespace {

using Json = nlohmann::ordered_json;
using Testing::Batch;
using Testing::BiRecord;
using Tandry::Environment;
using Tandry::Utils::Http::HttpRequestMethod;
using Tandry::Utils::Http::HttpRequestProvider;
using Tandry::Utils::Http::RequestParams;

constexpr const char* kGameId = "5e0c7a13b2f94d68a1c3e5f7";
constexpr const char* kToken = "ZGV2c2VydmVyLXRlc3QtdG9rZW4tMTIzNDU2";
constexpr const char* kAccount = "5f1e2d3c4b5a69788796a5b4";

// A development server on a free port with a store in a folder of its own, for one test.
class DevServerTest : public Gemwick::Testing::FrameworkTest {
protected:
    DevServerTest() {
        // These limits are shared by the whole process and some tests shorten them, so they are
        // set again for each test.
        Environment::HttpConnectTimeoutMs = 2000;
        Environment::HttpTimeoutMs = 5000;
    }
    ~DevServerTest() override {
        // The order matters: outstanding requests end first, then the server and its store go, and
        // only then is the folder with the database deleted.
        engine::http::WaitForIdle();
        server.reset();
        std::filesystem::remove_all(folder);
    }

    ServerOptions Options() const {
        ServerOptions options;
        // Port 0 lets the system pick a free port, so the address is known only from the running
        // server, through url() or port().
        options.port = 0;
        options.db = folder / "devserver.db";
        options.scenario = GEMWICK_DEVSERVER_DIR "/scenario.json";
        options.messagesToken = kToken;
        options.logRequests = false;
        return options;
    }
    // The fixture owns the server, and the reference lasts until the next Start or reset. The new
    // server is built before the assignment destroys an old one, so a test that starts twice on
    // the same database resets the first one itself.
    DevServer& Start(ServerOptions options) {
        server = std::make_unique<DevServer>(std::move(options));
        server->Start();
        return *server;
    }
    DevServer& Start() { return Start(Options()); }

    // Reads the server's store directly, in the same process and without HTTP. The table name is
    // pasted into the SQL, so it has to be a literal from the test.
    std::int64_t Count(const char* table) const {
        return server->store().Count(std::string("SELECT count(*) FROM ") + table);
    }
    // Waits, for at most a few seconds, until the table holds `count` rows.
    bool WaitForRows(const char* table, std::int64_t count) const {
        // The limit is ten seconds, checked between polls 5 ms apart. More rows than asked for
        // also count as success, so a test that needs an exact number checks it afterwards.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Count(table) < count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // One exchange through the game's HTTP layer, answered whatever its status.
    engine::http::Response Exchange(RequestParams params) const {
        // Takes the response without asking whether the request succeeded, so that a refusal's
        // status reaches the test as a plain value. It blocks until the request is over.
        return HttpRequestProvider::SendAsync(HttpRequestProvider::CreateWebRequestAsync(params)).Wait().value;
    }
    static RequestParams Post(std::string url, std::string body) {
        RequestParams params;
        params.url = std::move(url);
        params.method = HttpRequestMethod::POST;
        params.json = true;
        params.body = std::move(body);
        return params;
    }
    RequestParams PostBatch(const Json& batch, const char* batchId = nullptr) const {
        RequestParams params = Post(server->url() + "/aggregate", batch.dump());
        // A null id leaves the header out altogether instead of sending an empty one.
        if (batchId != nullptr) params.headers = Tandry::Utils::Http::HeaderCollection{{"X-Batch-Id", batchId}};
        return params;
    }

    std::filesystem::path folder = [] {
        // mkdtemp replaces the X characters in place and creates the folder, so each test gets a
        // database of its own.
        std::string pattern = (std::filesystem::temp_directory_path() / "gemwick-devserver-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(pattern.data()));
    }();
    std::unique_ptr<DevServer> server;
};

using DevServerSetup = DevServerTest;

TEST_F(DevServerSetup, FilesItCannotUseAreNamedAndLeftAsTheyWere) {
    // Builds a server without starting it, so what is caught comes from the constructor's own
    // checks. An empty answer means that the options were accepted.
    const auto refusal = [](ServerOptions options) -> std::string {
        try {
            DevServer server(std::move(options));
        } catch (const std::exception& error) {
            return error.what();
        }
        return {};
    };
    const auto write = [&](const char* name, const char* text) {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before its path is used.
        std::ofstream(folder / name) << text;
        return folder / name;
    };
    ServerOptions options = Options();
    // Well-formed JSON of the wrong shape, which must give another message than the unreadable
    // path further down.
    options.scenario = write("scenario.json", R"({"interstitial": {"tiers": "three"}})");
    EXPECT_NE(refusal(options).find("scenario.json is not an ad scenario"), std::string::npos) << refusal(options);
    options.scenario = folder / "missing.json";
    EXPECT_NE(refusal(options).find("cannot read"), std::string::npos);

    // Starting again from fresh options leaves one bad setting per step, so the refusal can be
    // tied to it.
    options = Options();
    options.geo = write("geo.json", "[1]");
    EXPECT_NE(refusal(options).find("geo.json is not a JSON object"), std::string::npos);

    options = Options();
    options.db = write("notes.db", "these are my notes, not a database");
    EXPECT_NE(refusal(options).find("notes.db"), std::string::npos) << refusal(options);
    // Read back to show that a file which is no database was neither overwritten nor turned into
    // one.
    std::ifstream notes(options.db);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "these are my notes, not a database");

    // Each pair takes one value out of its range: a fill above 1 or below 0, a negative latency,
    // and a latency of a full minute. The text of the refusal is left open; it only has to exist.
    for (const auto& [fill, latency] : {std::pair{1.5, 0}, std::pair{-0.1, 0}, std::pair{0.5, -1}, std::pair{0.5, 60'000}}) {
        options = Options();
        options.fill = fill;
        options.latencyMs = latency;
        EXPECT_NE(refusal(options), "") << fill << " " << latency;
    }
}

TEST_F(DevServerSetup, AStoreDamagedMidWayIsMovedAsideAndANewOneStarted) {
    const auto file = folder / "devserver.db";
    {
        DevStore store(file);
        for (int i = 0; i < 200; ++i) {
            store.AddMessage(i, "feedback", "Games_UserRated", Json{{"text", std::string(400, 't')}});
        }
    }
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string bytes = read(file);
    // 200 messages of 400 characters are 80,000 bytes of text alone, more than the 65,536 required
    // here, so the middle of the file holds data.
    ASSERT_GE(bytes.size(), 16u * 4096u);
    // Dividing by 8192 and multiplying by 4096 lands on a 4096-byte boundary near the middle:
    // 81,920 bytes give offset 40,960. The start of the file stays intact, so its header still
    // reads as a database and the damage lies further in.
    bytes.replace(bytes.size() / 8192 * 4096, 4096, std::string(4096, '\xAB'));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    DevStore store(file);
    EXPECT_NO_THROW(store.AddMessage(1, "feedback", "Games_UserRated", Json{{"text", "after"}}));
    // Only the new message is there; the 200 earlier ones are not carried over.
    EXPECT_EQ(store.Count("SELECT count(*) FROM messages"), 1);
    // The file moved aside keeps every byte, the damaged block included. Comparing inside
    // EXPECT_TRUE keeps a failure from printing the binary contents.
    EXPECT_TRUE(read(std::filesystem::path(file.string() + ".unreadable")) == bytes);
}

using ThreadedDevServerProxy = DevServerTest;

TEST_F(ThreadedDevServerProxy, ABootStoresOneConfigurationRequestAndGetsTheScenario) {
    ServerOptions options = Options();
    options.testUser = true;
    Start(std::move(options));
    // The game id and the server's address have to be in place before the launch below, which
    // makes its configuration request with them.
    Environment::Set("GameId", kGameId);
    Environment::Set("ProxyServerBaseUrl", server->url());
    bool testUser = false;
    {
        // The launch lives in this block only, so the game has shut down before the stored request
        // and the saved settings are examined. The test user flag is copied out for the same
        // reason.
        Gemwick::Testing::FrameworkLaunch launch(settings, clock, config);
        ASSERT_TRUE(Gemwick::Testing::StepFramesUntil(launch.world(), [&] {
            return launch.root().initializationFinished() && Tandry::TandryManager::playerData(launch.world().world()) != nullptr;
        }));
        testUser = launch.root().isTestUser;
    }
    EXPECT_TRUE(testUser);

    Json request;
    std::string gameId;
    // The callback overwrites both variables for each row, so they describe the request for
    // certain only together with the count of one checked next.
    server->store().Read("SELECT game_id, request FROM config_requests", {}, [&](const DevStore::Row& row) {
        gameId = row.Text(0);
        request = row.Json(1);
    });
    EXPECT_EQ(Count("config_requests"), 1);
    EXPECT_EQ(gameId, kGameId);
    std::vector<std::string> members;
    for (const auto& [key, value] : request.items()) members.push_back(key);
    // Compares the names in the order they were sent, which works because ordered_json keeps
    // insertion order; the default nlohmann::json would sort them.
    EXPECT_EQ(members, (std::vector<std::string>{"qorCache", "deviceIfa", "osName", "osVersion", "deviceModel",
                                                 "devicePlatform", "screenWidth", "screenHeight"}));
    EXPECT_EQ(request["osName"], "Android");

    // The answer reached the stored game record: the geo record and the shipped scenario's
    // three tiers of simulated networks.
    const engine::Json game = engine::ParseJson(*settings.GetString("GameData"));
    // No geo file is set in this test, so these values come from the server's defaults.
    EXPECT_EQ(game["geoLocation"]["country"], "DE");
    EXPECT_EQ(game["geoLocation"]["ip"], "127.0.0.1");
    const auto& interstitial = game["adUnits"]["interstitial"];
    EXPECT_EQ(interstitial["scenarioId"], "devserver-interstitial");
    ASSERT_EQ(interstitial["tiers"].size(), 3u);
    // The array counts from zero, so index 2 is the tier that the server's own index lists as 3.
    EXPECT_EQ(interstitial["tiers"][2]["tags"][1]["adType"], "OpenRtb");
    EXPECT_EQ(server->tiers().at("dev-is-openrtb-t3").tier, 3);
}

TEST_F(ThreadedDevServerProxy, RequestsThatAreNoConfigurationRequestAreRefused) {
    Start();
    const std::string base = server->url() + "/campaigns/";
    struct Case {
        std::string url;
        std::string body;
        long status;
    };
    // The first three bodies fail by themselves: an array instead of an object, a literal cut
    // short, and valid JSON that leading spaces stretch to 70,002 bytes, so that its size alone is
    // at fault. The other two send a good body to a path with no game id or with a dot in it.
    const Case cases[] = {
        {base + kGameId, "[1, 2]", 400},
        {base + kGameId, "{\"qorCache\": tru", 400},
        {base + kGameId, std::string(70'000, ' ') + "{}", 413},
        {base, "{}", 404},
        {base + "a.b", "{}", 404},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Exchange(Post(c.url, c.body)).status, c.status) << c.url << " " << c.body.substr(0, 20);
    }
    EXPECT_EQ(Count("config_requests"), 0);
    // The same path with an empty object is accepted, so the refusals above were due to the body
    // or the id and the server still answers.
    EXPECT_EQ(Exchange(Post(base + kGameId, "{}")).status, 200);
}

using ThreadedDevServerCollector = DevServerTest;

TEST_F(ThreadedDevServerCollector, ABatchIsStoredRecordByRecordWithItsReceiveTime) {
    Start();
    // Empty strings and a zero counter are included because they are the values most easily lost
    // when a record is stored.
    const Json batch = Batch({BiRecord("gameLoad", {{"level", ""}}),
                              BiRecord("levelStart", {{"level", "1"}, {"param1", "5"}, {"param2", "250"}, {"param3", "0"}}),
                              BiRecord("adRevenue", {{"counter", 0.0}, {"exchange", "Admob"}, {"param1", ""}})});
    // Test and server run on the same machine's clock and the post blocks until it is answered, so
    // the receive time must lie between the two readings.
    const std::int64_t before = NowMs();
    HttpRequestProvider::Create(PostBatch(batch, "9b2f6c1e-3d4a-4f5b-8c7d-0e1f2a3b4c5d"));
    const std::int64_t after = NowMs();

    std::vector<Json> stored;
    std::vector<std::int64_t> times;
    server->store().Read("SELECT received_at, position, record FROM bi_records ORDER BY id", {}, [&](const DevStore::Row& row) {
        times.push_back(row.Int(0));
        // The position counts from zero within the batch, so it equals the number of rows read so
        // far.
        EXPECT_EQ(row.Int(1), static_cast<std::int64_t>(stored.size()));
        stored.push_back(row.Json(2));
    });
    ASSERT_EQ(stored.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(stored[i].dump(), batch["events"][i].dump());  // every member, in its order
        // All records of a batch share one receive time.
        EXPECT_EQ(times[i], times[0]);
    }
    EXPECT_GE(times[0], before);
    EXPECT_LE(times[0], after);
    EXPECT_EQ(stored[2]["counter"], 0.0);
}

TEST_F(ThreadedDevServerCollector, ABatchSentTwiceWithItsIdIsStoredOnce) {
    Start();
    const Json first = Batch({BiRecord("levelStart", {{"level", "1"}}), BiRecord("levelComplete", {{"level", "1"}})});
    const Json second = Batch({BiRecord("levelStart", {{"level", "2"}})});
    for (int i = 0; i < 2; ++i) {
        const auto answer = Json::parse(HttpRequestProvider::Create(PostBatch(first, "batch-1")));
        // The first sending is reported as new and the second as a duplicate; both are answered
        // with success, so a sender can drop the batch either way.
        EXPECT_EQ(answer["duplicate"], i == 1);
    }
    HttpRequestProvider::Create(PostBatch(second, "batch-2"));
    EXPECT_EQ(Count("batches"), 2);
    // Two records from the first batch and one from the second; the resend added none.
    EXPECT_EQ(Count("bi_records"), 3);
    // The counter holds the resends only, so two sendings leave it at 1.
    EXPECT_EQ(server->store().Count("SELECT repeats FROM batches WHERE batch_id = 'batch-1'"), 1);
    // Without an id a collector cannot tell a repeat from a new batch.
    HttpRequestProvider::Create(PostBatch(second));
    HttpRequestProvider::Create(PostBatch(second));
    // Each of the two posts without an id adds its record: 3 + 1 + 1 = 5.
    EXPECT_EQ(Count("bi_records"), 5);
}

TEST_F(ThreadedDevServerCollector, RepeatsRacingEachOtherAreStillStoredOnce) {
    Start();
    const Json batch = Batch({BiRecord("levelStart", {{"level", "1"}})});
    // One request first: the HTTP library sets up its shared parsing state in the first request
    // it reads, behind a guard that the thread sanitizer cannot see in the uninstrumented
    // library, so without it every racing request would look like a race on that state.
    HttpRequestProvider::Create(PostBatch(batch, "first"));
    std::vector<std::thread> senders;
    std::atomic<int> failures = 0;
    for (int i = 0; i < 8; ++i) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run. The other captures are references to objects that outlive the join.
        senders.emplace_back([&, i] {
            const std::string unique = "unique-" + std::to_string(i);
            for (const char* id : {"shared", unique.c_str()}) {
                // Failures are counted in an atomic and checked on the main thread after the join.
                if (engine::http::Send(HttpRequestProvider::CreateWebRequestAsync(PostBatch(batch, id))).status != 200) {
                    ++failures;
                }
            }
        });
    }
    for (auto& sender : senders) sender.join();
    EXPECT_EQ(failures.load(), 0);
    // One batch sent first, one under the shared id and eight under ids of their own make 10, each
    // with a single record.
    EXPECT_EQ(Count("batches"), 10);
    EXPECT_EQ(Count("bi_records"), 10);
    // Eight threads sent the shared id; one sending was stored and the other seven counted as
    // repeats.
    EXPECT_EQ(server->store().Count("SELECT repeats FROM batches WHERE batch_id = 'shared'"), 7);
}

TEST_F(ThreadedDevServerCollector, BadBatchesAreRefusedStoreNothingAndTheServerCarriesOn) {
    ServerOptions options = Options();
    // Small limits let short bodies exceed them: 4096 bytes and five records.
    options.limits.batchBodyBytes = 4096;
    options.limits.batchRecords = 5;
    Start(std::move(options));
    const std::string fine = Batch({BiRecord("gameLoad")}).dump();
    struct Case {
        std::string body;
        const char* batchId;
        long status;
        const char* encoding = nullptr;
    };
    // The bodies in turn are empty, cut short, without a list of events, with a number where the
    // level must be text, with invalid UTF-8 (a lead byte followed by an ordinary character),
    // nested 20 deep, and with six records against a limit of five. Then a good batch is spoiled
    // by its length, by an id with characters that are not allowed, or by a compressed body.
    const Case cases[] = {
        {"", nullptr, 400},
        {"{\"events\": [", nullptr, 400},
        {"{\"events\": \"levelStart\"}", nullptr, 400},
        {"{\"events\": [{\"name\": \"levelStart\", \"level\": 1}]}", nullptr, 400},
        {"{\"events\": [{\"name\": \"\xc3\x28\"}]}", nullptr, 400},
        {"{\"events\": [" + std::string(20, '[') + std::string(20, ']') + "]}", nullptr, 400},
        {"{\"events\": [{}, {}, {}, {}, {}, {}]}", nullptr, 400},
        {std::string(5000, ' ') + fine, nullptr, 413},
        {fine, "has space", 400},
        {fine, "x'); DELETE FROM batches; --", 400},
        {Gemwick::Testing::LocalHttpServer::Gzip(fine), nullptr, 415, "gzip"},
    };
    for (const Case& c : cases) {
        RequestParams params = Post(server->url() + "/aggregate", c.body);
        // The headers are optional in the request, so they have to be created before anything can
        // be appended.
        params.headers.emplace();
        if (c.batchId != nullptr) params.headers->push_back({"X-Batch-Id", c.batchId});
        if (c.encoding != nullptr) params.headers->push_back({"Content-Encoding", c.encoding});
        const auto response = Exchange(params);
        EXPECT_EQ(response.status, c.status) << c.body.substr(0, 40);
        // Each refusal also has to say why, in a body with an error member.
        EXPECT_NE(HttpRequestProvider::ReadStream(response).find("\"error\""), std::string::npos) << c.body.substr(0, 40);
    }
    EXPECT_EQ(Count("batches"), 0);
    EXPECT_EQ(Count("bi_records"), 0);
    // The batch that was refused for its size and its ids is accepted once it is sent plainly,
    // which shows that the server survived the bad ones.
    EXPECT_EQ(Exchange(Post(server->url() + "/aggregate", fine)).status, 200);
    EXPECT_EQ(Count("bi_records"), 1);
}

// The game's own BI service posting to the collector.
class ThreadedDevServerBIService : public DevServerTest {
protected:
    // Declared in the derived fixture, so it is destroyed before the base destructor stops the
    // server and deletes the folder that holds its outbox.
    Tandry::Services::BI::BIService service;

    Tandry::Services::BI::BIConfig Config() const {
        Tandry::Services::BI::BIConfig config;
        config.url = server->url();
        config.globalEventArgs = Tandry::Services::BI::BIEventArgs::Empty();
        config.globalEventArgs.vertical = "games";
        config.globalEventArgs.game = "Gemwick_Android";
        config.sendBufferInterval = 50;
        config.outboxFile = folder / "bi-outbox.db";
        // Delays of 20 to 40 ms bring several resends well within the ten seconds the tests are
        // ready to wait.
        config.retryFirstDelay = std::chrono::milliseconds(20);
        config.retryMaxDelay = std::chrono::milliseconds(40);
        return config;
    }
    static Tandry::Services::BI::BIEventArgs Level(const char* level, const char* steps) {
        Tandry::Services::BI::BIEventArgs e;
        e.level = level;
        e.param2 = steps;
        return e;
    }
};

TEST_F(ThreadedDevServerBIService, TrackedRecordsAreStoredOneByOneInTheirOrder) {
    Start();
    service.Initialize(Config());
    service.Track("levelStart", Level("1", "0"));
    service.Track("levelComplete", Level("1", "14"));
    service.Track("levelStart", Level("2", "0"));
    // The flush only hands the records to the outbox; posting them goes on in the background, so
    // the test has to wait for the rows.
    service.FlushToOutbox();
    ASSERT_TRUE(WaitForRows("bi_records", 3));

    std::vector<Json> records;
    server->store().Read("SELECT record FROM bi_records ORDER BY id", {},
                         [&](const DevStore::Row& row) { records.push_back(row.Json(0)); });
    ASSERT_EQ(records.size(), 3u);
    const std::vector<std::pair<const char*, const char*>> expected{{"levelStart", "1"}, {"levelComplete", "1"}, {"levelStart", "2"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i]["name"], expected[i].first);
        EXPECT_EQ(records[i]["level"], expected[i].second);
        EXPECT_EQ(records[i]["vertical"], "games");
        // A record carries its full set of members, including those that the test left unset, and
        // begins with the counter.
        EXPECT_EQ(records[i].size(), 31u);
        EXPECT_EQ(records[i].begin().key(), "counter");
    }
    EXPECT_EQ(records[1]["param2"], "14");
    const Json funnel = DashboardSummary(server->store(), NowMs(), server->tiers())["funnel"];
    EXPECT_EQ(funnel[0]["completes"], 1);
    // The start record's 0 steps do not enter the mean, which would otherwise be (0 + 14) / 2 = 7.
    EXPECT_EQ(funnel[0]["meanMovesUsed"], 14.0);
}

TEST_F(ThreadedDevServerBIService, ABatchWhoseAnswerCameTooLateIsSentAgainAndStoredOnce) {
    ServerOptions options = Options();
    // The server stores the batch and answers after 400 ms, while the client gives up after 100
    // ms. So each post takes effect although the game sees it fail and sends the batch again.
    options.collectorLatencyMs = 400;
    Start(std::move(options));
    auto config = Config();
    config.postTimeout = std::chrono::milliseconds(100);
    service.Initialize(config);
    service.Track("levelStart", Level("1", "0"));
    service.Track("levelFail", Level("1", "20"));
    service.FlushToOutbox();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The sum over an empty table is NULL in SQL, hence the coalesce while no batch has arrived
    // yet.
    while (server->store().Count("SELECT coalesce(sum(repeats), 0) FROM batches") < 2 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Checked as a minimum because the service keeps resending while the test looks.
    EXPECT_GE(server->store().Count("SELECT coalesce(sum(repeats), 0) FROM batches"), 2);
    EXPECT_EQ(Count("batches"), 1);
    EXPECT_EQ(Count("bi_records"), 2);
    // The game still holds the batch: no answer has reached it in time.
    EXPECT_EQ(service.OutboxCounts().pendingBatches, 1);
}

using ThreadedDevServerMessages = DevServerTest;

TEST_F(ThreadedDevServerMessages, AnAdFailureSampleAndFeedbackAreStoredWithTheRightToken) {
    Start();
    Environment::Apply(R"({"MessagesServerUrl": ")" + server->url() + R"(", "MessagesServerBasicAuthToken": ")" + kToken + R"("})");
    Tandry::Services::Messages::MessagePayload sample("AdMobInterstitialAd.OnAdFailedToLoad");
    sample.values = {"No fill"};
    Tandry::Services::Messages::MessagesService().Send(sample);
    // Waiting for the first message before the second is sent fixes their order by id.
    ASSERT_TRUE(WaitForRows("messages", 1));

    engine::testing::TestWorld world;
    auto& poster = world.world().CreateObject("TandryManager").AddComponent<Tandry::Utils::Http::MessagePoster>();
    const Json feedback = BiRecord("Games_UserRated", {{"counter", -1.0}, {"param1", "more levels, please"}});
    poster.PostRequest(feedback.dump());
    // The poster is a component of the test world, so frames are stepped while the test waits for
    // its message to arrive.
    ASSERT_TRUE(Gemwick::Testing::StepFramesUntil(world, [&] { return Count("messages") == 2; }));

    std::vector<Json> rows;
    server->store().Read("SELECT kind, name, body FROM messages ORDER BY id", {}, [&](const DevStore::Row& row) {
        rows.push_back(Json{{"kind", row.Text(0)}, {"name", row.Text(1)}, {"body", row.Json(2)}});
    });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["kind"], "adFailure");
    EXPECT_EQ(rows[0]["name"], "AdMobInterstitialAd.OnAdFailedToLoad");
    // The stored body is compared as text, so it must keep the members and their order exactly as
    // sent.
    EXPECT_EQ(rows[0]["body"].dump(), R"({"name":"AdMobInterstitialAd.OnAdFailedToLoad","values":["No fill"]})");
    EXPECT_EQ(rows[1]["kind"], "feedback");
    EXPECT_EQ(rows[1]["body"].dump(), feedback.dump());
}

TEST_F(ThreadedDevServerMessages, AWrongOrMissingTokenGets401OnBothPaths) {
    Start();
    const std::string body = R"({"name": "AdMobInterstitialAd.OnAdFailedToLoad", "values": ["No fill"]})";
    for (const char* path : {"/api/message", "/api/message/"}) {
        // The last token is the right one short of its final character, so a comparison that
        // stopped at the shorter length would let it in.
        for (const char* token : {"", "d3Jvbmc=", "ZGV2c2VydmVyLXRlc3QtdG9rZW4tMTIzNDU"}) {
            RequestParams params = Post(server->url() + path, body);
            params.basicAuthToken = token;
            const auto response = Exchange(params);
            EXPECT_EQ(response.status, 401) << path << " " << token;
            EXPECT_EQ(response.HeaderValue("WWW-Authenticate"), R"(Basic realm="gemwick-devserver")");
        }
        // With the right token the request gets as far as its body, where a number in place of the
        // name gives 400 instead of 401.
        RequestParams good = Post(server->url() + path, "{\"name\": 7}");
        good.basicAuthToken = kToken;
        EXPECT_EQ(Exchange(good).status, 400) << path;
    }
    EXPECT_EQ(Count("messages"), 0);

    // A server given no token lets nobody in.
    server.reset();
    // The first server is gone before the second opens the same database file. Even the token that
    // was right before must now be refused.
    ServerOptions options = Options();
    options.messagesToken.clear();
    Start(std::move(options));
    RequestParams params = Post(server->url() + "/api/message", body);
    params.basicAuthToken = kToken;
    EXPECT_EQ(Exchange(params).status, 401);
}

using ThreadedDevServerBidder = DevServerTest;

// The bid request's query as the game's OpenRTB ad sends it, in its order.
std::vector<std::pair<std::string, std::string>> BidQuery(const std::string& cb) {
    // Only the cb varies between calls. The order of the pairs matters, because the stored query
    // is compared with this list as text.
    return {{"instl", "1"}, {"width", "1080"}, {"height", "2400"}, {"url", "https://store.test/details?id=com.gemwick.puzzle"},
            {"cpme", "Y3BtZS10b2tlbi1mb3ItdGVzdHMtMDEyMzQ1Njc4OWFiY2Q="}, {"cb", cb}, {"pageReferrer", ""},
            {"osName", "Android"}, {"osVersion", "13"}, {"deviceMake", ""}, {"deviceModel", "Pixel 7"}, {"deviceDnt", "0"},
            {"screenWidth", "1080"}, {"screenHeight", "2400"}, {"deviceLanguage", ""}, {"isTopFrame", "1"}, {"pos", "7"},
            {"geoCity", "Berlin"}, {"geoCountry", "DE"}, {"geoLat", "52.52"}, {"geoLon", "13.405"}, {"geoRegion", "BE"},
            {"userAgent", ""}, {"ip", "127.0.0.1"}, {"isSecure", "true"}, {"vrt", "player"}, {"vrtpub", ""}, {"type", "app"},
            {"deviceIfa", ""}, {"appName", "Plinkaroo"}, {"appBundle", "com.gemwick.puzzle"}, {"appPrivacyPolicy", ""},
            {"appStoreUrl", "https://store.test/details?id=com.gemwick.puzzle"}, {"appVersion", "0.1.0"}, {"appCategory", "2"}};
}

TEST_F(ThreadedDevServerBidder, AnswersABidOrNoBidAndRecordsTheQueryAndWhetherItsCbWasNew) {
    ServerOptions options = Options();
    options.fill = 0.5;
    options.price = 2.25;
    Start(std::move(options));
    const auto request = [&](const std::string& cb) {
        RequestParams params;
        params.url = server->url() + "/api/bid/" + kAccount;
        params.queryParams = BidQuery(cb);
        return Exchange(params);
    };
    // A fill of one half alternates: no bid, bid, no bid.
    const auto noBid = request("6f9619ff-8b86-d011-b42d-00c04fc964ff");
    EXPECT_EQ(noBid.status, 204);
    // Status 204 means no content, so the body has to be empty as well.
    EXPECT_EQ(noBid.body, "");
    const auto bid = request("7a8b9c0d-1e2f-4a5b-8c6d-7e8f9a0b1c2d");
    ASSERT_EQ(bid.status, 200);
    const Json answer = Json::parse(HttpRequestProvider::ReadStream(bid));
    // The answer's id repeats the request's cb, and the bid's width is the query's text 1080
    // turned into a number.
    EXPECT_EQ(answer["id"], "7a8b9c0d-1e2f-4a5b-8c6d-7e8f9a0b1c2d");
    EXPECT_EQ(answer["seatbid"][0]["bid"][0]["price"], 2.25);
    EXPECT_EQ(answer["seatbid"][0]["bid"][0]["w"], 1080);
    EXPECT_EQ(request("6f9619ff-8b86-d011-b42d-00c04fc964ff").status, 204);

    std::vector<Json> rows;
    server->store().Read("SELECT account, cb_new, bid, price, query FROM bids ORDER BY id", {}, [&](const DevStore::Row& row) {
        rows.push_back(Json{{"account", row.Text(0)}, {"cbNew", row.Int(1)}, {"bid", row.Int(2)},
                            {"price", row.IsNull(3) ? Json() : Json(row.Real(3))}, {"query", row.Json(4)}});
    });
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["account"], kAccount);
    EXPECT_EQ(rows[0]["cbNew"], 1);
    EXPECT_EQ(rows[1]["cbNew"], 1);
    EXPECT_EQ(rows[2]["cbNew"], 0);  // the first request's cb again
    EXPECT_EQ(rows[0]["price"], nullptr);
    EXPECT_EQ(rows[1]["price"], 2.25);
    // An array of key and value pairs instead of an object, so that the order of the query is part
    // of the comparison.
    Json expected = Json::array();
    for (const auto& [key, value] : BidQuery("7a8b9c0d-1e2f-4a5b-8c6d-7e8f9a0b1c2d")) {
        // The credential never reaches the store, nor so the dashboard.
        expected.push_back({key, key == "cpme" ? "(masked)" : value});
    }
    EXPECT_EQ(rows[1]["query"].dump(), expected.dump());
    RequestParams summary;
    summary.url = server->url() + "/api/summary";
    // The same check from outside: the summary that the dashboard loads shows the mask and not the
    // value that was sent.
    const std::string shown = HttpRequestProvider::Create(summary);
    EXPECT_EQ(shown.find("Y3BtZS10b2tlbi1mb3ItdGVzdHMtMDEyMzQ1Njc4OWFiY2Q="), std::string::npos);
    EXPECT_NE(shown.find("(masked)"), std::string::npos);
}

TEST_F(ThreadedDevServerBidder, AnswersAfterItsLatencySoThatTheGamesTimeOutCanBeTried) {
    ServerOptions options = Options();
    // A fill of 1 turns each request into a bid, so the only thing that varies below is the time
    // allowed.
    options.fill = 1;
    options.latencyMs = 300;
    Start(std::move(options));
    RequestParams params;
    params.url = server->url() + "/api/bid/" + kAccount;
    params.queryParams = BidQuery("0f8fad5b-d9cb-469f-a165-70867728950e");

    const auto sent = std::chrono::steady_clock::now();
    const auto answered = HttpRequestProvider::CreateAsync(params).Wait();
    ASSERT_TRUE(answered.ok()) << answered.error;
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(300));

    // The client now waits 100 ms against a latency of 300 ms, so the second request must fail on
    // the game's side.
    Environment::HttpTimeoutMs = 100;
    const auto timedOut = HttpRequestProvider::CreateAsync(params).Wait();
    EXPECT_FALSE(timedOut.ok());
    EXPECT_EQ(Count("bids"), 2);  // recorded before the wait
}

TEST_F(ThreadedDevServerBidder, RequestsOffItsPathOrWithoutACbAreRefused) {
    Start();
    struct Case {
        std::string target;
        long status;
    };
    // Under a valid account the cb is absent, empty, or holds a percent sign that no hex digits
    // follow, and the answer is 400. An account of the wrong form, or none, makes the path itself
    // unknown, and the answer is 404.
    const Case cases[] = {
        {std::string("/api/bid/") + kAccount + "?instl=1", 400},
        {std::string("/api/bid/") + kAccount + "?cb=", 400},
        {std::string("/api/bid/") + kAccount + "?cb=%zz", 400},
        {"/api/bid/not-an-account?cb=1", 404},
        {"/api/bid/?cb=1", 404},
    };
    for (const Case& c : cases) {
        RequestParams params;
        params.url = server->url() + c.target;
        EXPECT_EQ(Exchange(params).status, c.status) << c.target;
    }
    EXPECT_EQ(Count("bids"), 0);
}

using ThreadedDevServerDashboard = DevServerTest;

// A plain TCP connection to the server, for clients that misbehave below HTTP.
int Connect(int port) {
    // The caller owns the descriptor and has to close it. A connection that fails marks the test
    // as failed, but the descriptor is returned all the same.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port and address are converted to network byte order, as the socket calls expect.
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// Clients that drip their requests a byte at a time (slow loris) or hold sockets open without a
// word cannot keep the dashboard and the collector from answering.
TEST_F(ThreadedDevServerDashboard, SlowAndIdleClientsCannotHoldTheServer) {
    Start();
    const auto connect = [this] { return Connect(server->port()); };
    std::vector<int> idle;
    std::vector<int> slow;
    for (int i = 0; i < 40; ++i) idle.push_back(connect());
    // The text stops after the Host line, without the blank line that ends the headers, so the
    // server sees a request that is not complete yet.
    const std::string start = "GET /api/summary HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server->port()) + "\r\n";
    for (int i = 0; i < 30; ++i) {
        slow.push_back(connect());
        // MSG_NOSIGNAL turns a write to a connection that the server has closed into an error
        // return; otherwise SIGPIPE would end the test process.
        EXPECT_GT(::send(slow.back(), start.data(), start.size(), MSG_NOSIGNAL), 0);
    }
    std::atomic<bool> dripping{true};
    std::thread drip([&] {
        // A byte of a header every half second, for 6 s at most.
        for (int round = 0; round < 12 && dripping; ++round) {
            for (const int fd : slow) ::send(fd, "X", 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });
    // Gives the thread time to start dripping before the ordinary client asks.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // 1.5 s is much shorter than the 6 s of dripping, so an answer in time cannot come from the
    // slow clients having finished.
    Environment::HttpTimeoutMs = 1500;
    RequestParams summary;
    summary.url = server->url() + "/api/summary";
    const auto answer = Exchange(summary);
    EXPECT_EQ(answer.status, 200) << answer.error;
    EXPECT_EQ(Exchange(PostBatch(Batch({BiRecord("levelStart", {{"level", "1"}})}))).status, 200);
    // The flag ends the loop early, and the join comes before the sockets are closed; otherwise
    // the thread could write to a descriptor number that is already in use for something else.
    dripping = false;
    drip.join();
    for (const int fd : idle) ::close(fd);
    for (const int fd : slow) ::close(fd);
}

// One request with endless headers (2,000,000 once grew the server by 220 MB) or a header block
// over its cap is refused before the server reads it.
TEST_F(ThreadedDevServerDashboard, RequestsWithTooManyOrTooLargeHeadersAreRefused) {
    Start();
    const std::string host = "127.0.0.1:" + std::to_string(server->port());
    struct Case {
        const char* name;
        engine::http::Headers headers;
        long status;
    };
    engine::http::Headers many;
    // Many tiny headers exceed the limit on their number, while ten of 4000 characters stay few
    // and exceed the limit on size. Each set tests one limit.
    for (int i = 0; i < 150; ++i) many.push_back({"X-" + std::to_string(i), "1"});
    engine::http::Headers large;
    for (int i = 0; i < 10; ++i) large.push_back({"X-Large-" + std::to_string(i), std::string(4000, 'l')});
    const Case cases[] = {
        {"150 header lines", many, 431},
        {"40 KB of headers", large, 431},
        {"a plain request", {}, 200},
    };
    for (const Case& c : cases) {
        engine::http::Request request;
        request.url = server->url() + "/api/summary";
        request.headers = c.headers;
        EXPECT_EQ(engine::http::Send(request).status, c.status) << c.name;
    }
    // A client that keeps sending headers is cut off at the cap, its bytes never read in.
    const int fd = Connect(server->port());
    std::string flood = "GET /api/summary HTTP/1.1\r\nHost: " + host + "\r\n";
    // 20,000 lines of 6 bytes make 120,000 bytes, and no blank line ever ends the headers, so an
    // answer must come before the request is complete.
    for (int i = 0; i < 20'000; ++i) flood += "X: 1\r\n";
    ::send(fd, flood.data(), flood.size(), MSG_NOSIGNAL);
    char answer[64] = {};
    // One byte less than the buffer is read, so the zeroed last byte ends the text for the
    // comparison and the failure message.
    const ssize_t got = ::recv(fd, answer, sizeof answer - 1, 0);
    ::close(fd);
    EXPECT_TRUE(got > 0 && std::string_view(answer).starts_with("HTTP/1.1 431")) << answer;
}

// A page of another site can neither read the store (its name pointed at 127.0.0.1, DNS
// rebinding) nor fill it (a cross-origin form or text/plain post).
TEST_F(ThreadedDevServerDashboard, OnlyRequestsMeantForThisServerFromItsOwnPagesAreAnswered) {
    Start();
    const std::string port = std::to_string(server->port());
    struct Case {
        const char* name;
        std::string method;
        std::string path;
        engine::http::Headers headers;
        long status;
    };
    const std::string json = "application/json";
    // Three checks with a status each: 421 when the Host is not this server's name with its port,
    // 403 when the Origin is another site, and 415 when a post is not JSON. Extra parameters after
    // the JSON type are accepted.
    const Case cases[] = {
        {"rebound name", "GET", "/api/summary", {{"Host", "attacker.example:" + port}}, 421},
        {"loopback without the port", "GET", "/api/summary", {{"Host", "127.0.0.1"}}, 421},
        {"another port", "GET", "/api/summary", {{"Host", "localhost:1"}}, 421},
        {"localhost", "GET", "/api/summary", {{"Host", "localhost:" + port}}, 200},
        {"own page", "GET", "/api/summary", {{"Origin", "http://127.0.0.1:" + port}}, 200},
        {"other origin reading", "GET", "/api/summary", {{"Origin", "http://attacker.example"}}, 403},
        {"other origin posting", "POST", "/aggregate", {{"Origin", "http://attacker.example"}, {"Content-Type", json}}, 403},
        {"text/plain batch", "POST", "/aggregate", {{"Content-Type", "text/plain"}}, 415},
        {"form config request", "POST", std::string("/campaigns/") + kGameId,
         {{"Content-Type", "application/x-www-form-urlencoded"}}, 415},
        {"json batch", "POST", "/aggregate", {{"Content-Type", "application/json; charset=utf-8"}}, 200},
    };
    for (const Case& c : cases) {
        engine::http::Request request;
        request.method = c.method;
        request.url = server->url() + c.path;
        request.headers = c.headers;
        // Each post carries the same valid batch, so a refusal can only come from the headers or
        // the path.
        if (c.method == "POST") request.body = R"({"events": [{"name": "levelStart", "level": "1"}]})";
        EXPECT_EQ(engine::http::Send(request).status, c.status) << c.name;
    }
    // Of the posts only the JSON batch was stored; the refused ones left nothing behind.
    EXPECT_EQ(Count("bi_records"), 1);
}

TEST_F(ThreadedDevServerDashboard, ServesThePageChartJsAndTheSummary) {
    ServerOptions options = Options();
    options.chartJs = folder / "chart.min.js";
    {
        std::ofstream(options.chartJs) << "window.Chart = function () {};\n";
    }
    Start(std::move(options));
    // One stored record gives the summary at the end of the test something to show.
    HttpRequestProvider::Create(PostBatch(Batch({BiRecord("levelStart", {{"level", "1"}})})));

    RequestParams page;
    page.url = server->url() + "/";
    const std::string html = HttpRequestProvider::Create(page);
    EXPECT_NE(html.find("<script src=\"/chart.js\">"), std::string::npos);
    // These are the elements that the page's charts are drawn in, so an id renamed in the page has
    // to be changed here too.
    for (const char* canvas : {"chart-events", "chart-funnel", "chart-coins", "chart-ads"}) {
        EXPECT_NE(html.find(std::string("<canvas id=\"") + canvas + "\">"), std::string::npos) << canvas;
    }
    RequestParams chart;
    chart.url = server->url() + "/chart.js";
    EXPECT_EQ(HttpRequestProvider::Create(chart), "window.Chart = function () {};\n");

    RequestParams summary;
    summary.url = server->url() + "/api/summary";
    const Json data = Json::parse(HttpRequestProvider::Create(summary));
    EXPECT_EQ(data["totals"]["records"], 1);
    EXPECT_EQ(data["funnel"][0]["starts"], 1);

    // The file is deleted while the server runs. The 404 shows that it is looked up for each
    // request and not kept from the start.
    std::filesystem::remove(folder / "chart.min.js");
    EXPECT_EQ(Exchange(chart).status, 404);
}

// The page loads the game's script once for itself and once for each of its workers: each load
// is answered at once, with the file as it is on disk, and an unchanged file as not modified.
TEST_F(ThreadedDevServerDashboard, ServesTheWebBuildAsItIsAndAnUnchangedFileAsNotModified) {
    ServerOptions options = Options();
    options.web = folder / "web";
    std::filesystem::create_directories(*options.web);
    std::string script;
    // The script comes to about 378 KB, so a body cut short or altered on the way would show.
    for (int i = 0; i < 20'000; ++i) script += "var a" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    std::ofstream(*options.web / "gemwick.html") << "<!doctype html>\n";
    std::ofstream(*options.web / "gemwick.js") << script;
    Start(std::move(options));

    // An empty tag gives an unconditional request; otherwise the tag goes along and the server may
    // answer that nothing changed.
    const auto get = [&](const std::string& tag) {
        engine::http::Request request;
        request.url = server->url() + "/play/gemwick.js";
        // Compression is offered on purpose: the answer must still be the plain file, with no
        // content encoding.
        request.headers = {{"Accept-Encoding", "gzip, deflate, br"}};
        if (!tag.empty()) request.headers.push_back({"If-None-Match", tag});
        return engine::http::Send(request);
    };
    const engine::http::Response first = get("");
    EXPECT_EQ(first.status, 200);
    // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the whole script.
    EXPECT_TRUE(first.body == script) << "a body of " << first.body.size() << " bytes, not the file's " << script.size();
    EXPECT_EQ(first.HeaderValue("Content-Encoding"), "");
    // A browser needs both headers to treat the page as cross-origin isolated, without which it
    // withholds the shared memory that threaded web builds depend on.
    EXPECT_EQ(first.HeaderValue("Cross-Origin-Embedder-Policy"), "require-corp");
    EXPECT_EQ(first.HeaderValue("Cross-Origin-Opener-Policy"), "same-origin");
    const std::string tag(first.HeaderValue("ETag"));
    ASSERT_FALSE(tag.empty());

    const engine::http::Response again = get(tag);
    EXPECT_EQ(again.status, 304);
    EXPECT_EQ(again.body, "");

    // A new build is seen at the next load.
    std::ofstream(folder / "web" / "gemwick.js") << "var rebuilt = true;\n";
    // The tag of the old build is sent again. It no longer matches the file, so the full new body
    // comes back with a tag of its own.
    const engine::http::Response rebuilt = get(tag);
    EXPECT_EQ(rebuilt.status, 200);
    EXPECT_EQ(rebuilt.body, "var rebuilt = true;\n");
    EXPECT_NE(rebuilt.HeaderValue("ETag"), tag);
}

}  // namespace
}  // namespace Gemwick::DevServer
