#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/SqliteStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Tandry::Services::BI {

// The BI batches that the collector has not accepted yet, kept in an SQLite file of their own so
// that a crash or a quit loses none of them. Each row is one batch: its idempotency id, its exact
// JSON body and its record count; a batch that waits, never posted, may be joined to the one
// before it so that a backlog leaves in fewer posts. A pending batch is removed once the collector accepts it; a
// batch the collector refuses is kept aside as rejected. The store is bounded in records: adding
// past the bound drops the oldest batches first, and the number of records dropped is counted in
// the file. Any thread may call; one lock serialises the calls.
class BIOutbox {
public:
    struct Batch {
        std::int64_t row = 0;
        std::string batchId;
        std::string body;
        std::int64_t records = 0;
    };

    struct Counts {
        std::int64_t pendingBatches = 0;
        std::int64_t pendingRecords = 0;
        std::int64_t rejectedBatches = 0;
        // Records dropped to keep within the bound, over the file's life.
        std::int64_t droppedRecords = 0;
    };

    // Opens or creates the file (and its folder); an empty path keeps the batches in memory. A
    // file that is not a readable database, or has damaged pages, is moved aside with its
    // journal files (engine::sqlite::MoveAside) and replaced by an empty store. Throws
    // std::runtime_error when the store cannot be opened at all.
    BIOutbox(std::filesystem::path file, std::int64_t capacityRecords);
    ~BIOutbox();
    BIOutbox(const BIOutbox&) = delete;
    BIOutbox& operator=(const BIOutbox&) = delete;

    // Stores one batch of `records` records under a new id and answers how many older records
    // were dropped to make room. `trimmed` counts records of this batch already left out to fit
    // the bound. Committed before it returns.
    std::int64_t Add(std::string_view body, std::int64_t records, std::int64_t trimmed = 0);
    // The oldest pending batch, if any.
    std::optional<Batch> OldestPending();
    // The next batch to post: the oldest pending one and, when it was never posted, the unposted
    // batches after it joined to it, in order, while the whole stays within `maxRecords` records
    // and `maxBytes` bytes of body. What it answers is sealed: posted again, it is the same body
    // under the same id.
    std::optional<Batch> NextToSend(std::int64_t maxRecords, std::size_t maxBytes);
    // Replaces the batch by its two halves, in its place in the order, each sealed under an id of
    // its own; false for a batch of one record.
    bool Split(std::int64_t row);
    // The collector accepted the batch.
    void Remove(std::int64_t row);
    // The collector refused the batch for good: it is kept, out of the sending order.
    void Reject(std::int64_t row, int status);

    Counts counts();
    std::int64_t capacity() const { return capacity_; }
    const std::filesystem::path& file() const { return file_; }

private:
    void Exec(const char* sql);
    std::int64_t CountOf(const char* sql);

    std::filesystem::path file_;
    std::int64_t capacity_;
    std::mutex lock_;
    engine::sqlite::Database db_;
};

}  // namespace Tandry::Services::BI
