/*
 * Carries tracked events to the BI collector through two threads. Track queues an event; the
 * aggregation thread samples it, merges it with the global values, buffers its JSON and stores the
 * buffer in the outbox; the sending thread posts from the outbox and waits after failures. One
 * lock guards the queue, the buffer, the counts and the stop flags, and it is released for
 * merging, storing and posting. A flush compares the count of tracked events with the count of
 * settled ones. At quit the calling thread takes over the sending for a limited time.
 */
#include "analytics/BIService.h"

#include <algorithm>
#include <random>

#include <fmt/core.h>

#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "services/Environment.h"
#include "services/HttpRequestProvider.h"
#include "services/Logger.h"

namespace Tandry::Services::BI {

using Utils::Logger;
using SteadyClock = std::chrono::steady_clock;

// The threads use this object's members, and destroying a joinable std::thread ends the program,
// so both are joined first.
BIService::~BIService() { Stop(); }

// Doubles the first delay per further failure, up to `last`, and adds up to a quarter as jitter.
// With first 1000 ms, last 60000 ms, 3 failures and a draw of 0.5, the base is 4000 and the result
// 4500. The doubling stops once `last` is reached, so a long run of failures cannot overflow it.
std::chrono::milliseconds BIService::RetryDelay(int failures, std::chrono::milliseconds first,
                                                std::chrono::milliseconds last, float draw) {
    std::chrono::milliseconds base = first;
    for (int i = 1; i < failures && base < last; ++i) {
        base *= 2;
    }
    base = std::min(base, last);
    const auto jitter = std::chrono::milliseconds(static_cast<std::int64_t>(static_cast<double>(base.count()) *
                                                                            std::clamp(draw, 0.0f, 1.0f) / 4.0));
    return std::min(base + jitter, last);
}

std::string BIEventsPayload::ToJson() const {
    // 16 covers the 13 characters around the list, and each record adds one for its comma.
    std::size_t size = 16;
    for (const std::string& record : events) {
        size += record.size() + 1;
    }
    std::string body;
    body.reserve(size);
    body += "{\"events\":[";
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (i > 0) {
            body += ',';
        }
        body += events[i];
    }
    body += "]}";
    return body;
}

void BIService::Initialize(BIConfig newConfig) {
    if (initialized) {
        return;
    }
    config = std::move(newConfig);
    try {
        // The outbox must exist before the threads start, since both use it without a check.
        outbox_ = std::make_unique<BIOutbox>(config.outboxFile, config.outboxCapacity);
    } catch (const std::exception& error) {
        engine::log::Error(std::string("BIService.Initialize :: the outbox cannot be opened (") + error.what() +
                           "); undelivered batches are kept in memory for this run");
        outbox_ = std::make_unique<BIOutbox>(std::filesystem::path(), config.outboxCapacity);
    }
    // Must be set before the deferred events are tracked again below, or Track would put them back
    // in the waiting list.
    initialized = true;
    if (!config.url.empty()) {
        aggregation_ = std::thread([this] { AggregationLoop(); });
        sender_ = std::thread([this] { SendLoop(); });
    } else {
        Logger::LogWarn("BIService.Initialize :: no BI server is set; records are dropped");
    }
    std::vector<Tracked> deferred = std::move(unHandledEvents);
    unHandledEvents.clear();
    for (Tracked& tracked : deferred) {
        // The name is copied out because Track takes a view of it, while the record that holds it
        // is moved away in the same call.
        std::string name = tracked.e.name.value_or(std::string());
        Track(name, std::move(tracked.e), tracked.statistical);
    }
}

// Before Initialize, events wait in a list that the lock does not cover, so early calls and
// Initialize must not overlap. Without a server address the event is dropped.
void BIService::Track(std::string_view eventName, BIEventArgs e, std::int32_t statistical) {
    e.name = eventName;
    if (!initialized) {
        unHandledEvents.push_back({std::move(e), statistical});
        return;
    }
    if (config.url.empty()) {
        return;
    }
    bool wasIdle = false;
    {
        std::lock_guard guard(_lock);
        // Only the event that finds the queue empty wakes the thread. The thread takes the whole
        // queue at once and looks again before it waits, so later ones need no signal.
        wasIdle = incoming_.empty();
        incoming_.push_back({std::move(e), statistical});
        ++trackedCount_;
    }
    if (wasIdle) {
        aggregationWake_.notify_one();
    }
}

// Answers false for an event that sampling leaves out. With statistical 10 an event goes on only
// if the draw is 10, and then carries counter 10 to stand for the others. A counter already set
// skips sampling, and a statistical of 0 or less gives counter 1.
bool BIService::Aggregate(Tracked& tracked, std::string& json) {
    BIEventArgs& e = tracked.e;
    if (e.counter < 0) {
        e.counter = 1.0f;
        if (tracked.statistical > 0) {
            if (aggregationDraws_.Range(1, tracked.statistical + 1) != tracked.statistical) {
                return false;
            }
            e.counter = static_cast<float>(tracked.statistical);
        }
    }
    json.clear();
    BIEventArgs::Merge(e, config.globalEventArgs).AppendJson(json);
    return true;
}

void BIService::AggregationLoop() {
    std::vector<Tracked> working;
    std::vector<std::string> merged;
    std::unique_lock guard(_lock);
    while (true) {
        if (!incoming_.empty()) {
            // The swap empties the queue in constant time, so Track is not held up while the
            // records are merged.
            std::swap(working, incoming_);
            guard.unlock();
            merged.clear();
            std::uint64_t sampledOut = 0;
            std::string json;
            for (Tracked& tracked : working) {
                if (Aggregate(tracked, json)) {
                    merged.push_back(std::move(json));
                    json = std::string();
                } else {
                    ++sampledOut;
                }
            }
            working.clear();
            guard.lock();
            // The interval runs from the first record in an empty buffer; later records do not
            // push it back.
            if (eventsBuffer.empty() && !merged.empty()) {
                sendDue_ = SteadyClock::now() + std::chrono::milliseconds(config.sendBufferInterval);
            }
            std::move(merged.begin(), merged.end(), std::back_inserter(eventsBuffer));
            // Events left out count as settled, or a flush waiting for them would never end.
            settledCount_ += sampledOut;
            if (sampledOut > 0) {
                flushed_.notify_all();
            }
            // Events may have arrived while the lock was free, so the queue is looked at again
            // before the buffer is stored.
            continue;
        }
        const bool flushWanted = flushTarget_ > settledCount_ || stopping_;
        if (!eventsBuffer.empty() && (flushWanted || SteadyClock::now() >= sendDue_)) {
            BIEventsPayload batch{std::move(eventsBuffer)};
            eventsBuffer.clear();
            // Taken before StoreBatch, which may trim the list. The full number counts as settled
            // even when storing fails, so a flush cannot hang.
            const std::size_t count = batch.events.size();
            guard.unlock();
            StoreBatch(batch);
            guard.lock();
            settledCount_ += count;
            ++storedVersion_;
            sendWake_.notify_one();
            flushed_.notify_all();
            continue;
        }
        // Reached only with the queue and the buffer both empty, so nothing held is left behind on
        // stopping.
        if (stopping_) {
            return;
        }
        if (eventsBuffer.empty()) {
            aggregationWake_.wait(guard);
        } else {
            aggregationWake_.wait_until(guard, sendDue_);
        }
    }
}

void BIService::StoreBatch(BIEventsPayload& payload) {
    std::vector<std::string>& records = payload.events;
    std::int64_t trimmed = 0;
    // A batch larger than the whole store keeps its newest records.
    if (static_cast<std::int64_t>(records.size()) > outbox_->capacity()) {
        // With a capacity of 1000 and 1200 records, the first 200 go. Add receives that number to
        // count it in the file.
        trimmed = static_cast<std::int64_t>(records.size()) - outbox_->capacity();
        records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(trimmed));
    }
    std::int64_t dropped = trimmed;
    try {
        dropped += outbox_->Add(payload.ToJson(), static_cast<std::int64_t>(records.size()), trimmed);
    } catch (const std::exception& error) {
        engine::log::Error(fmt::format("BIService :: a batch of {0} records cannot be stored and is lost: {1}",
                                       records.size(), error.what()));
        // Leaves outboxFull_ as it was: a failed write says nothing about how full the store is.
        return;
    }
    // Once per time the outbox fills, not once per batch while it stays full.
    if (dropped > 0 && !outboxFull_) {
        engine::log::Warning(fmt::format(
            "BIService :: the outbox is full; {0} of its oldest records were dropped, and older ones go while it stays full",
            dropped));
    }
    // Cleared by the first batch that fits without a drop, after which the warning may come again.
    outboxFull_ = dropped > 0;
}

// Posts one batch and records the result in the outbox: removed, split, rejected or left as it is.
// A crash between the collector's answer and Remove sends the batch again under the same
// X-Batch-Id.
BIService::PostOutcome BIService::Post(const BIOutbox::Batch& batch, std::chrono::milliseconds timeLimit) {
    Utils::Http::RequestParams params;
    params.url = fmt::format("{0}/aggregate", config.url);
    params.method = Utils::Http::HttpRequestMethod::POST;
    params.json = true;
    params.headers = Utils::Http::HeaderCollection{{"X-Batch-Id", batch.batchId}};
    params.body = batch.body;
    engine::http::Request request = Utils::Http::HttpRequestProvider::CreateWebRequestAsync(params);
    // The limit can only shorten the request's own timeouts, and it is kept at 1 ms or more.
    const auto limit = std::max(timeLimit, std::chrono::milliseconds(1));
    request.connectTimeout = std::min(request.connectTimeout, limit);
    request.timeout = std::min(request.timeout, limit);
    const engine::http::Response response = engine::http::Send(request);
    if (!response.answered()) {
        Logger::LogWarnFormat("BIService.Post :: batch {0} not delivered: {1}", batch.batchId, response.error);
        return PostOutcome::Failed;
    }
    if (response.status >= 200 && response.status < 300) {
        outbox_->Remove(batch.row);
        return PostOutcome::Delivered;
    }
    const long status = response.status;
    if (status == 400 || status == 413 || status == 422) {
        // Too large or malformed: the halves find the records at fault.
        if (outbox_->Split(batch.row)) {
            return PostOutcome::Split;
        }
        outbox_->Reject(batch.row, static_cast<int>(status));
        engine::log::Warning(fmt::format("BIService.Post :: the collector refused batch {0} of {1} record(s) with "
                                         "HTTP {2}; it is set aside",
                                         batch.batchId, batch.records, status));
        return PostOutcome::Rejected;
    }
    // 408 and 429 are left to the end with the 5xx codes: they count as passing failures with a
    // growing delay, not the fixed one.
    if (status >= 400 && status < 500 && status != 408 && status != 429) {
        // A wrong or moved address, an expired credential: nothing wrong with the records.
        engine::log::Warning(fmt::format("BIService.Post :: the collector refused batch {0} of {1} record(s) with "
                                         "HTTP {2}; it is kept and sent again in {3} s or at the next launch",
                                         batch.batchId, batch.records, status,
                                         config.refusedRetryDelay.count() / 1000));
        return PostOutcome::Refused;
    }
    Logger::LogWarnFormat("BIService.Post :: batch {0} not delivered: HTTP {1}", batch.batchId, response.status);
    return PostOutcome::Failed;
}

void BIService::SendLoop() {
    engine::Random draws(std::random_device{}());
    int failures = 0;
    SteadyClock::time_point retryAt = SteadyClock::now();
    std::uint64_t seenVersion = 0;
    bool knownEmpty = false;
    std::unique_lock guard(_lock);
    while (!stopping_ && !stopSending_) {
        // An empty outbox is not read again until the aggregation thread has stored something.
        if (knownEmpty && storedVersion_ == seenVersion) {
            sendWake_.wait(guard);
            continue;
        }
        // A newly stored batch wakes this wait early, but the test sends it back until the retry
        // time has come.
        if (SteadyClock::now() < retryAt) {
            sendWake_.wait_until(guard, retryAt);
            continue;
        }
        // Read before the outbox is. A batch stored during the read changes the version, so an
        // empty answer cannot hide it.
        const std::uint64_t version = storedVersion_;
        guard.unlock();
        std::optional<BIOutbox::Batch> batch;
        PostOutcome outcome = PostOutcome::Delivered;
        try {
            batch = outbox_->NextToSend(config.postMaxRecords, config.postMaxBytes);
            if (batch) {
                outcome = Post(*batch, config.postTimeout);
            }
        } catch (const std::exception& error) {
            engine::log::Error(std::string("BIService :: the outbox cannot be read: ") + error.what());
            outcome = PostOutcome::Failed;
        }
        guard.lock();
        // No batch together with Failed means the outbox threw, which is retried after a delay and
        // not taken for empty.
        if (!batch && outcome != PostOutcome::Failed) {
            knownEmpty = true;
            seenVersion = version;
            continue;
        }
        knownEmpty = false;
        if (outcome == PostOutcome::Failed) {
            ++failures;
            retryAt = SteadyClock::now() + RetryDelay(failures, config.retryFirstDelay, config.retryMaxDelay, draws.Value());
        } else if (outcome == PostOutcome::Refused) {
            retryAt = SteadyClock::now() + config.refusedRetryDelay;
        } else {
            // Split and Rejected come here too: the collector answered, so the next batch goes out
            // without a wait.
            failures = 0;
        }
    }
}

// Blocks until the events tracked so far are stored, sampled out or lost to a failed write. With
// 12 tracked and 9 settled it waits for 12; events tracked meanwhile do not extend the wait.
void BIService::FlushToOutbox() {
    if (!aggregation_.joinable()) {
        return;
    }
    std::unique_lock guard(_lock);
    flushTarget_ = std::max(flushTarget_, trackedCount_);
    const std::uint64_t target = flushTarget_;
    aggregationWake_.notify_one();
    flushed_.wait(guard, [this, target] { return settledCount_ >= target; });
}

void BIService::Stop() {
    {
        std::lock_guard guard(_lock);
        // Set under the lock, so a thread cannot miss it between its test and its wait. A second
        // call finds nothing to join.
        stopping_ = true;
    }
    aggregationWake_.notify_all();
    sendWake_.notify_all();
    // The aggregation thread stores what it holds before it ends.
    if (aggregation_.joinable()) {
        aggregation_.join();
    }
    if (sender_.joinable()) {
        sender_.join();
    }
}

void BIService::OnApplicationQuit() {
    if (!initialized || config.url.empty() || quit_) {
        return;
    }
    quit_ = true;
    // The last batches are sent from here, within the grace, and not by the sending thread.
    {
        std::lock_guard guard(_lock);
        stopSending_ = true;
    }
    sendWake_.notify_all();
    // Flushing and then joining both threads leaves this thread as the only one that posts, so no
    // batch is sent twice at once.
    FlushToOutbox();
    Stop();
    // The grace starts after the joins, so a post the sending thread still had to finish does not
    // use it up.
    const auto deadline = SteadyClock::now() + config.exitGrace;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left <= std::chrono::milliseconds(0)) {
            break;
        }
        std::optional<BIOutbox::Batch> batch;
        try {
            batch = outbox_->NextToSend(config.postMaxRecords, config.postMaxBytes);
        } catch (const std::exception& error) {
            engine::log::Error(std::string("BIService :: the outbox cannot be read: ") + error.what());
            break;
        }
        if (!batch) {
            break;
        }
        // With 800 ms left and a post timeout of 5000 ms, the post gets 800.
        const PostOutcome outcome = Post(*batch, std::min(left, config.postTimeout));
        // No retry at quit: what is left stays in the outbox file for the next run. After a split,
        // a rejection or a delivery the loop goes on.
        if (outcome == PostOutcome::Failed || outcome == PostOutcome::Refused) {
            break;
        }
    }
}

// Before Initialize there is no outbox, and the counts read zero.
BIOutbox::Counts BIService::OutboxCounts() { return outbox_ ? outbox_->counts() : BIOutbox::Counts{}; }

}  // namespace Tandry::Services::BI
