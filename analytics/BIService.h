#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "analytics/BIEventArgs.h"
#include "analytics/BIOutbox.h"
#include "engine/Random.h"

namespace Tandry::Services::BI {

struct BIConfig {
    // The collector's base URL; batches go to "{url}/aggregate". Empty: records are dropped.
    std::string url;
    // The constant values every record is merged with.
    BIEventArgs globalEventArgs;
    // A batch leaves this long after the first record buffered for it.
    std::int32_t sendBufferInterval = 1000;
    // The undelivered batches' store; empty keeps it in memory.
    std::filesystem::path outboxFile;
    // At most this many records wait in the store; the oldest batches go first.
    std::int64_t outboxCapacity = 10'000;
    // A failed post is tried again after the first delay, doubled per failure up to the last
    // one, each with up to a quarter more at random.
    std::chrono::milliseconds retryFirstDelay{1'000};
    std::chrono::milliseconds retryMaxDelay{64'000};
    // Batches that wait leave joined, in order, in posts of at most this many records and bytes
    // of body (one stored batch larger than that leaves as it is). The caps stay far below what a
    // collector takes in one post; an answer 413 splits a post in halves all the same.
    std::int64_t postMaxRecords = 500;
    std::size_t postMaxBytes = 512u << 10;
    // After an answer that says the address or the credential is wrong rather than the records
    // (401, 403, 404, 410 and the other 4xx but 400, 408, 413, 422 and 429), sending waits this
    // long, or for the next launch, and the batch is kept.
    std::chrono::milliseconds refusedRetryDelay{15 * 60'000};
    // One post never takes longer than this (nor than the HTTP layer's own time-outs).
    std::chrono::milliseconds postTimeout{5'000};
    // At quit, the time given to one attempt at sending what is stored.
    std::chrono::milliseconds exitGrace{2'000};
};

// One batch: the merged records as JSON objects, in tracking order.
struct BIEventsPayload {
    std::vector<std::string> events;

    // {"events":[...]}: the body posted to the collector.
    std::string ToJson() const;
};

// The BI collector's client. Track hands a record to the aggregation thread, which merges it with
// the constant values and buffers it; about a second after the first buffered record the buffer
// becomes one batch, written to the outbox before anything is posted. The sending thread posts
// the outbox's batches oldest first, one post at a time (batches that waited joined into one, up to
// the caps), and removes each only when the collector answers 2xx, so records reach the collector
// in the order they were tracked. A batch whose answer is lost is posted again with the same
// X-Batch-Id header: at least once, never lost. A batch the collector finds too large (413) or
// malformed (400, 422) is split in halves; only a single record it refuses as malformed is set
// aside. Each world's BI provider owns one.
class BIService {
public:
    BIService() = default;
    ~BIService();
    BIService(const BIService&) = delete;
    BIService& operator=(const BIService&) = delete;

    // Main thread only.
    bool initialized = false;

    // Opens the outbox, starts the threads (the sender first posts what an earlier run left)
    // and replays the records tracked before, in order. Ignored when already initialized.
    void Initialize(BIConfig config);

    // Main thread. Before Initialize the call is kept and replayed by it. `statistical` above 0
    // samples one record in that many, counted as that many.
    void Track(std::string_view eventName, BIEventArgs e, std::int32_t statistical = 0);

    // Blocks until every record tracked so far is stored in the outbox.
    void FlushToOutbox();

    // The end of the run: stores everything tracked, stops the threads, then tries once to post
    // what is stored within the exit grace. What is left stays for the next start.
    void OnApplicationQuit();

    // Outbox counts; all zero before Initialize.
    BIOutbox::Counts OutboxCounts();

    // The wait before retry number `failures` (1 for the first), for a draw in [0, 1).
    static std::chrono::milliseconds RetryDelay(int failures, std::chrono::milliseconds first,
                                                std::chrono::milliseconds last, float draw);

private:
    struct Tracked {
        BIEventArgs e;
        std::int32_t statistical = 0;
    };
    // Split: the batch is now two, sent at once. Refused: kept, sent after the long delay.
    enum class PostOutcome { Delivered, Rejected, Split, Refused, Failed };

    void AggregationLoop();
    void SendLoop();
    // Merges one record; false when sampling drops it.
    bool Aggregate(Tracked& tracked, std::string& json);
    void StoreBatch(BIEventsPayload& payload);
    PostOutcome Post(const BIOutbox::Batch& batch, std::chrono::milliseconds timeLimit);
    void Stop();

    BIConfig config;
    std::vector<Tracked> unHandledEvents;
    // The sampling draws, made on the aggregation thread only.
    engine::Random aggregationDraws_{std::random_device{}()};
    std::unique_ptr<BIOutbox> outbox_;
    // Aggregation thread: the outbox is full and dropping, which is logged once.
    bool outboxFull_ = false;

    // Guards everything below it up to the threads.
    std::mutex _lock;
    std::condition_variable aggregationWake_;
    std::condition_variable sendWake_;
    std::condition_variable flushed_;
    std::vector<Tracked> incoming_;
    std::vector<std::string> eventsBuffer;
    std::chrono::steady_clock::time_point sendDue_;
    std::uint64_t trackedCount_ = 0;
    // Records stored in the outbox or dropped by sampling.
    std::uint64_t settledCount_ = 0;
    std::uint64_t flushTarget_ = 0;
    std::uint64_t storedVersion_ = 0;
    bool stopping_ = false;
    // The sending thread starts no new post.
    bool stopSending_ = false;
    bool quit_ = false;

    std::thread aggregation_;
    std::thread sender_;
};

}  // namespace Tandry::Services::BI
