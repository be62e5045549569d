#include "tests/analytics/AnalyticsFixture.h"
#include "tests/analytics/CollectorSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "analytics/BIOutbox.h"
#include "analytics/BIService.h"

namespace {

using namespace Tandry::Services::BI;
using namespace Gemwick::Testing;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// The range is half open: Numbers(0, 15) gives "0" to "14", as texts because param1 is a text.
Strings Numbers(int first, int count) {
    Strings numbers;
    for (int n = first; n < first + count; ++n) {
        numbers.push_back(std::to_string(n));
    }
    return numbers;
}

// A process that stores batches in an outbox file is killed with SIGKILL; the next start
// delivers everything that reached the file.
struct BIOutboxCrashThreaded : AnalyticsTest {
    TemporaryFolder folder;
    std::filesystem::path outbox = folder.path() / "bi-outbox.db";
    std::optional<BIService> service;

    // The next start, sending to `url`.
    void Restart(const std::string& url) {
        BIConfig config = QuickConfig(url);
        config.outboxFile = outbox;
        service.emplace();
        service->Initialize(config);
    }

    bool Drained(std::chrono::milliseconds limit = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (service->OutboxCounts().pendingBatches > 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }
};

TEST_F(BIOutboxCrashThreaded, AKillBetweenBatchesLosesNothingThatWasStored) {
    const std::string down = "http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort());
    {
        ChildProcess probe(GEMWICK_BI_PROBE, {outbox.string(), down, "0", "5", "5", "5"});
        EXPECT_EQ(probe.ReadLine(), "stored 5");
        EXPECT_EQ(probe.ReadLine(), "stored 5");
        EXPECT_EQ(probe.ReadLine(), "stored 5");
        EXPECT_EQ(probe.ReadLine(), "waiting");
        probe.Kill();
    }
    // Every stored record is still there; whether the batches waiting behind the first were
    // already joined depends on when the kill came.
    EXPECT_EQ(BIOutbox(outbox, 10'000).counts().pendingRecords, 15);

    LocalHttpServer collector;
    Restart(collector.url());
    ASSERT_TRUE(Drained());
    EXPECT_EQ(ReceivedMembers(collector, "param1"), Numbers(0, 15));
    // The batch tried while the collector was down leaves as it was; those behind it, joined.
    EXPECT_LE(collector.requests().size(), 2u);
}

TEST_F(BIOutboxCrashThreaded, AKillDuringAPostSendsThatBatchAgainWithTheSameBatchId) {
    // The first post never gets its answer; every later one does.
    LocalHttpServer collector;
    std::atomic<int> posts{0};
    collector.SetHandler([&posts](const RecordedRequest&) {
        return posts++ == 0 ? Reply::Hanging() : Reply::With(200, "{}");
    });
    {
        ChildProcess probe(GEMWICK_BI_PROBE, {outbox.string(), collector.url(), "0", "4", "3"});
        EXPECT_EQ(probe.ReadLine(), "stored 4");
        EXPECT_EQ(probe.ReadLine(), "stored 3");
        ASSERT_TRUE(collector.WaitForRequests(1));
        probe.Kill();
    }
    collector.ReleaseHanging();

    Restart(collector.url());
    ASSERT_TRUE(Drained());
    const auto requests = collector.requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[1].Header("X-Batch-Id"), requests[0].Header("X-Batch-Id"));
    EXPECT_EQ(requests[1].body, requests[0].body);
    // Past the post that got no answer (the first batch, or both joined if both were stored
    // before it left), every record arrives once, in order.
    Strings received = ReceivedMembers(collector, "param1");
    received.erase(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(BatchRecords(requests[0].body).size()));
    EXPECT_EQ(received, Numbers(0, 7));
}

}  // namespace
