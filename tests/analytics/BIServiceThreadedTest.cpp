/*
 * Runs the BI service against a local HTTP collector and checks what arrives there. Track puts
 * records in a buffer, which goes to the outbox as one batch after an interval, on FlushToOutbox
 * or on quit; batches are then posted and leave the outbox once accepted. The answer decides the
 * rest: a server error is retried, a refused batch is split or set aside, and a refused address
 * makes the service wait. Most tests number their records in param1, so that loss, repetition and
 * order show. The timing is real, so the limits leave some slack.
 */
#include "tests/analytics/AnalyticsFixture.h"
#include "tests/analytics/CollectorSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analytics/BIOutbox.h"
#include "analytics/BIService.h"
#include "engine/Log.h"

namespace {

using namespace Tandry::Services::BI;
using namespace Gemwick::Testing;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

BIEventArgs Numbered(int n) {
    BIEventArgs e;
    e.param1 = std::to_string(n);
    return e;
}

// The collector is declared before the service and so destroyed after it, which keeps it there for
// as long as the service may post.
struct BIServiceThreaded : AnalyticsTest {
    LocalHttpServer collector;
    // The service of this run; a test may end it as a closed game would.
    std::unique_ptr<BIService> running = std::make_unique<BIService>();
    // Refers to the object that running owns. After running.reset() neither this nor the helpers
    // that use it may be touched.
    BIService& service = *running;

    void TrackNumbered(int first, int count) {
        for (int n = first; n < first + count; ++n) {
            service.Track("probe", Numbered(n));
        }
    }

    // The second argument is a count, not an end: Numbers(3, 2) gives "3" and "4".
    static Strings Numbers(int first, int count) {
        Strings numbers;
        for (int n = first; n < first + count; ++n) {
            numbers.push_back(std::to_string(n));
        }
        return numbers;
    }

    // Waits until the outbox holds no pending batch.
    bool Drained(std::chrono::milliseconds limit = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // Records still in the buffer are not in the outbox yet, so tests flush before they call
        // this. Rejected batches are not pending either, so true does not mean that everything was
        // accepted.
        while (service.OutboxCounts().pendingBatches > 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }
};

TEST_F(BIServiceThreaded, RecordsOfOneSecondLeaveAsOneBatchAboutASecondAfterTheFirst) {
    service.Initialize(QuickConfig(collector.url()));
    const auto start = std::chrono::steady_clock::now();
    TrackNumbered(0, 10);
    ASSERT_TRUE(collector.WaitForRequests(1, 5s));
    // The batch is due about a second after the first record; 900 ms allows for some imprecision.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);
    // Longer than the buffer's second, so record 10 cannot join the first batch and has to start a
    // new one.
    std::this_thread::sleep_for(2s);
    TrackNumbered(10, 1);
    ASSERT_TRUE(collector.WaitForRequests(2, 5s));

    const auto requests = collector.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(BatchRecords(requests[0].body).size(), 10u);
    EXPECT_EQ(BatchRecords(requests[1].body).size(), 1u);
    EXPECT_EQ(ReceivedMembers(collector, "param1"), Numbers(0, 11));
    for (const RecordedRequest& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/aggregate");
        EXPECT_EQ(request.Header("Content-Type"), "application/json");
        EXPECT_EQ(request.Header("X-Batch-Id").size(), 36u);
    }
    EXPECT_NE(requests[0].Header("X-Batch-Id"), requests[1].Header("X-Batch-Id"));
}

TEST_F(BIServiceThreaded, CounterUnsetIsOneZeroStaysAndSampledRecordsCountTheirRate) {
    service.Initialize(QuickConfig(collector.url()));
    BIEventArgs unset;
    BIEventArgs zero;
    zero.counter = 0.0f;
    BIEventArgs small;
    small.counter = 0.002f;
    service.Track("a", unset);
    service.Track("b", zero);
    service.Track("c", small);
    // One in one is always kept, and counted as one.
    service.Track("d", unset, 1);
    service.FlushToOutbox();
    ASSERT_TRUE(collector.WaitForRequests(1));
    const Strings records = BatchRecords(collector.requests()[0].body);
    ASSERT_EQ(records.size(), 4u);
    // The record set neither member: its counter of -1 went out as 1, and the vertical was filled
    // in by the service.
    EXPECT_TRUE(records[0].starts_with(R"({"counter":1,"vertical":"games","name":"a",)")) << records[0];
    EXPECT_TRUE(records[1].starts_with(R"({"counter":0,"vertical":"games","name":"b",)")) << records[1];
    EXPECT_TRUE(records[2].starts_with(R"({"counter":0.002,"vertical":"games","name":"c",)")) << records[2];
    EXPECT_TRUE(records[3].starts_with(R"({"counter":1,"vertical":"games","name":"d",)")) << records[3];
}

TEST_F(BIServiceThreaded, RecordsTrackedBeforeInitializationAreSentInOrderAfterIt) {
    TrackNumbered(0, 3);
    // No address is known before Initialize, so the three records have to wait in memory.
    EXPECT_FALSE(collector.WaitForRequests(1, 100ms));
    service.Initialize(QuickConfig(collector.url()));
    TrackNumbered(3, 2);
    service.FlushToOutbox();
    ASSERT_TRUE(collector.WaitForRequests(1));
    // Only one post was awaited, so it must hold the early records and the later ones together.
    EXPECT_EQ(ReceivedMembers(collector, "param1"), Numbers(0, 5));
}

TEST_F(BIServiceThreaded, ACollectorDownForAWhileGetsEveryRecordInOrderOnceItIsUp) {
    const int port = LocalHttpServer::UnusedPort();
    service.Initialize(QuickConfig("http://127.0.0.1:" + std::to_string(port)));
    for (int batch = 0; batch < 4; ++batch) {
        TrackNumbered(batch * 5, 5);
        service.FlushToOutbox();
    }
    // Time for a post to fail. All 20 records must still be pending, as a failed connection takes
    // nothing out of the outbox.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(service.OutboxCounts().pendingRecords, 20);

    // Opens on the very port the service has been trying, so its own retries find the collector
    // without a new Initialize.
    LocalHttpServer late(port);
    ASSERT_TRUE(Drained());
    EXPECT_EQ(ReceivedMembers(late, "param1"), Numbers(0, 20));
    // The batch tried while it was down leaves as it was; those that waited behind it, joined.
    EXPECT_LE(late.requests().size(), 2u);
}

TEST_F(BIServiceThreaded, AServerErrorIsRetriedWithTheSameBatchIdAndBody) {
    int answered = 0;
    // The counter rises with each request: the first gets 500 and all later ones get 200.
    collector.SetHandler([&answered](const RecordedRequest&) { return Reply::With(answered++ == 0 ? 500 : 200, "{}"); });
    service.Initialize(QuickConfig(collector.url()));
    TrackNumbered(0, 3);
    service.FlushToOutbox();
    ASSERT_TRUE(collector.WaitForRequests(2));
    ASSERT_TRUE(Drained());
    const auto requests = collector.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Header("X-Batch-Id"), requests[1].Header("X-Batch-Id"));
    EXPECT_EQ(requests[0].body, requests[1].body);
}

TEST_F(BIServiceThreaded, ARefusedRecordIsKeptAsideAndLoggedOnceWhileLaterBatchesGoOn) {
    std::vector<std::string> warnings;
    std::mutex warningsLock;
    engine::log::SetSink([&](engine::LogType type, std::string_view line) {
        if (type == engine::LogType::Warning) {
            // Lines may be logged from a thread other than the test's, so the list is locked here
            // and where it is read.
            std::lock_guard guard(warningsLock);
            warnings.emplace_back(line);
        }
    });
    int answered = 0;
    collector.SetHandler([&answered](const RecordedRequest&) { return Reply::With(answered++ == 0 ? 400 : 200, "{}"); });
    service.Initialize(QuickConfig(collector.url()));
    // A batch of one record cannot be split, so the 400 sets it aside at once.
    TrackNumbered(0, 1);
    service.FlushToOutbox();
    // The first post must have arrived before more is tracked, or the later records could become
    // part of the refused batch.
    ASSERT_TRUE(collector.WaitForRequests(1));
    TrackNumbered(2, 2);
    service.FlushToOutbox();
    ASSERT_TRUE(collector.WaitForRequests(2));
    ASSERT_TRUE(Drained());
    EXPECT_FALSE(collector.WaitForRequests(3, 300ms));

    const BIOutbox::Counts counts = service.OutboxCounts();
    EXPECT_EQ(counts.rejectedBatches, 1);
    EXPECT_EQ(counts.pendingBatches, 0);
    EXPECT_EQ(BatchRecords(collector.requests()[1].body).size(), 2u);
    // The service belongs to the fixture and outlives this function's locals, so the sink that
    // refers to them is removed before they go.
    engine::log::SetSink({});
    std::lock_guard guard(warningsLock);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("HTTP 400"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("of 1 record"), std::string::npos) << warnings[0];
}

TEST_F(BIServiceThreaded, TooLargeOrMalformedBatchesAreSplitDownToTheRecordAtFault) {
    struct Case {
        int status;
        // Refused: a body of more than one record (413), or one holding record 2 (400).
        std::function<bool(const std::string& body)> refused;
        Strings accepted;
        std::int64_t setAside;
    };
    const Case cases[] = {
        {413, [](const std::string& body) { return BatchRecords(body).size() > 1; }, Numbers(0, 5), 0},
        {400, [](const std::string& body) { return body.find(R"("param1":"2")") != std::string::npos; },
         Strings{"0", "1", "3", "4"}, 1},
    };
    // With 413, five records are halved until each travels alone, and all are accepted. With 400,
    // {0, 1} passes and the half with record 2 is divided further until 2 stands alone and is set
    // aside. The order of the others is kept in both cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        LocalHttpServer splitting;
        std::mutex lock;
        Strings accepted;
        splitting.SetHandler([&](const RecordedRequest& request) {
            if (c.refused(request.body)) {
                return Reply::With(c.status, "{}");
            }
            std::lock_guard guard(lock);
            for (const std::string& record : BatchRecords(request.body)) {
                accepted.push_back(nlohmann::json::parse(record)["param1"].get<std::string>());
            }
            return Reply::With(200, "{}");
        });
        engine::log::SetSink([](engine::LogType, std::string_view) {});
        // Declared after the collector and the locals its handler refers to, so the service ends
        // first in each round.
        BIService fresh;
        fresh.Initialize(QuickConfig(splitting.url()));
        for (int n = 0; n < 5; ++n) {
            fresh.Track("probe", Numbered(n));
        }
        fresh.FlushToOutbox();
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // Drained watches the fixture's service, so this one is polled here. If the time runs out,
        // the checks below fail.
        while (fresh.OutboxCounts().pendingBatches > 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
        engine::log::SetSink({});
        std::lock_guard guard(lock);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(fresh.OutboxCounts().rejectedBatches, c.setAside);
    }
}

TEST_F(BIServiceThreaded, AnAnswerThatBlamesTheAddressKeepsTheBatchForALongWaitOrTheNextLaunch) {
    for (const int status : {401, 403, 404, 410}) {
        SCOPED_TRACE(status);
        TemporaryFolder folder;
        LocalHttpServer refusing;
        refusing.SetReply(Reply::With(status, "{}"));
        BIConfig config = QuickConfig(refusing.url());
        config.outboxFile = folder.path() / "bi-outbox.db";
        engine::log::SetSink([](engine::LogType, std::string_view) {});
        {
            // Ending this scope closes the first launch, so only the outbox file carries the batch
            // over to the next one.
            BIService first;
            first.Initialize(config);
            for (int n = 0; n < 3; ++n) {
                first.Track("probe", Numbered(n));
            }
            first.FlushToOutbox();
            ASSERT_TRUE(refusing.WaitForRequests(1));
            // Quick retries would have come by now.
            EXPECT_FALSE(refusing.WaitForRequests(2, 400ms));
            EXPECT_EQ(first.OutboxCounts().pendingRecords, 3);
            EXPECT_EQ(first.OutboxCounts().rejectedBatches, 0);
        }
        // Changed only after the first service is gone, so the delivery below must come from the
        // second.
        refusing.SetReply(Reply::With(200, "{}"));
        BIService next;
        next.Initialize(config);
        // Nothing is tracked in this launch. The second request can only be the stored batch,
        // which a new start tries without sitting out the long wait.
        ASSERT_TRUE(refusing.WaitForRequests(2));
        EXPECT_EQ(BatchRecords(refusing.requests()[1].body).size(), 3u);
        EXPECT_EQ(refusing.requests()[1].Header("X-Batch-Id"), refusing.requests()[0].Header("X-Batch-Id"));
        engine::log::SetSink({});
    }
}

TEST_F(BIServiceThreaded, AFullOutboxDropsItsOldestRecordsAndCountsThem) {
    BIConfig config = QuickConfig("http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort()));
    // Counted in records, not batches.
    config.outboxCapacity = 5;
    // Keeps retries away while the counts are checked.
    config.retryFirstDelay = 10s;
    service.Initialize(config);
    std::vector<std::string> warnings;
    engine::log::SetSink([&](engine::LogType type, std::string_view line) {
        if (type == engine::LogType::Warning) {
            warnings.emplace_back(line);
        }
    });
    TrackNumbered(0, 3);
    service.FlushToOutbox();
    TrackNumbered(3, 3);
    service.FlushToOutbox();
    BIOutbox::Counts counts = service.OutboxCounts();
    // Three and three make 6, one over the capacity. The oldest batch is dropped whole, so 3
    // records remain and not 5.
    EXPECT_EQ(counts.pendingRecords, 3);
    EXPECT_EQ(counts.droppedRecords, 3);
    // A batch larger than the whole outbox keeps its newest records.
    TrackNumbered(6, 7);
    service.FlushToOutbox();
    counts = service.OutboxCounts();
    EXPECT_EQ(counts.pendingRecords, 5);
    EXPECT_EQ(counts.pendingBatches, 1);
    // Seven more records push out the 3 still pending and then lose their own 2 oldest, which
    // leaves 5. The count runs on over the service's life: 3 + 3 + 2 = 8.
    EXPECT_EQ(counts.droppedRecords, 3 + 3 + 2);
    engine::log::SetSink({});
    // Once while it stays full, not once per batch.
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(BIServiceThreaded, QuitStoresTheBufferAndSendsItAtOnce) {
    BIConfig config = QuickConfig(collector.url());
    // Too long to pass during the test, so only the quit can bring the records out.
    config.sendBufferInterval = 60'000;
    service.Initialize(config);
    TrackNumbered(0, 3);
    service.OnApplicationQuit();
    // Checked without waiting: the post must have reached the collector by the time
    // OnApplicationQuit returns.
    ASSERT_EQ(collector.requests().size(), 1u);
    EXPECT_EQ(ReceivedMembers(collector, "param1"), Numbers(0, 3));
    EXPECT_EQ(service.OutboxCounts().pendingBatches, 0);
}

TEST_F(BIServiceThreaded, WhatQuitCannotSendWithinItsGraceIsSentAtTheNextStart) {
    TemporaryFolder folder;
    collector.SetReply(Reply::Hanging());
    BIConfig config = QuickConfig(collector.url());
    config.sendBufferInterval = 60'000;
    config.outboxFile = folder.path() / "bi-outbox.db";
    config.exitGrace = 300ms;
    service.Initialize(config);
    TrackNumbered(0, 4);
    const auto start = std::chrono::steady_clock::now();
    service.OnApplicationQuit();
    // The collector never answers, so quit has to give up after its 300 ms. The wider limit allows
    // for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    running.reset();
    // A post without an answer does not count as delivered. This outbox is a temporary, closed
    // again before the next service opens the file.
    EXPECT_EQ(BIOutbox(config.outboxFile, 10'000).counts().pendingRecords, 4);

    // The collector answers again at the next start.
    collector.SetReply(Reply::With(200, "{}"));
    collector.ReleaseHanging();
    BIService next;
    next.Initialize(config);
    // The first request is the one left hanging at quit, so the second is the repeat from the next
    // start.
    ASSERT_TRUE(collector.WaitForRequests(2));
    const auto requests = collector.requests();
    EXPECT_EQ(requests[1].body, requests[0].body);
    EXPECT_EQ(BatchRecords(requests[1].body).size(), 4u);
}

TEST(BIServiceRetryDelay, DoublesFromTheFirstDelayToTheCapWithAQuarterOfJitter) {
    const struct {
        int failures;
        float draw;
        long long milliseconds;
    } cases[] = {
        {1, 0.0f, 1'000}, {1, 0.999f, 1'249}, {2, 0.0f, 2'000}, {3, 0.5f, 4'500},
        {7, 0.0f, 64'000}, {7, 0.9f, 64'000}, {30, 0.5f, 64'000},
    };
    for (const auto& c : cases) {
        // The delay doubles with each failure, and the draw adds up to a quarter: three failures
        // with 0.5 give 4000 + 4000 * 0.25 * 0.5 = 4500 ms. The cap is applied after the jitter,
        // so seven failures stay at 64000 even with a draw of 0.9. Fractions are cut off: 1249.75
        // becomes 1249. Thirty failures check that the doubling does not overflow.
        EXPECT_EQ(BIService::RetryDelay(c.failures, 1s, 64s, c.draw).count(), c.milliseconds)
            << c.failures << " failures, draw " << c.draw;
    }
}

}  // namespace
