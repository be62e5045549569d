/*
 * Keeps BI batches in an SQLite table whose row order is the sending order. Add appends an
 * unsealed batch and drops the oldest ones past the bound; NextToSend joins unsealed batches,
 * seals the result and hands it out. The caller then reports the outcome through Remove, Split or
 * Reject, or leaves the batch in place to get the same one again. Public calls that touch the
 * database hold one mutex, and changes of several steps run in a transaction that is rolled back
 * on any exception.
 */
#include "analytics/BIOutbox.h"

#include <sqlite3.h>

#include <vector>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/SqliteStore.h"

namespace Tandry::Services::BI {

namespace {

using SqliteError = engine::sqlite::Error;

// One prepared statement, finalised whichever way the block is left.
class Statement {
public:
    // A failed prepare leaves no statement behind, so throwing here, where the destructor will not
    // run, leaks nothing.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        const int result = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
        if (result != SQLITE_OK) {
            throw SqliteError(result, std::string("BIOutbox: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameter indexes start at 1, while the column indexes of Int and Text start at 0. The
    // statement is returned so that binds can be chained into Step.
    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(statement_, index, value));
        return *this;
    }
    Statement& Bind(int index, std::string_view text) {
        // A null pointer would bind SQL NULL, which the NOT NULL columns refuse, so an empty view
        // binds "". SQLITE_TRANSIENT makes SQLite copy the text, which lets callers pass
        // temporaries such as a new id.
        Check(sqlite3_bind_text64(statement_, index, text.data() != nullptr ? text.data() : "", text.size(),
                                  SQLITE_TRANSIENT, SQLITE_UTF8));
        return *this;
    }
    // True while a row is there.
    bool Step() {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW) {
            return true;
        }
        if (result != SQLITE_DONE) {
            throw SqliteError(result, std::string("BIOutbox: ") + sqlite3_errmsg(db_));
        }
        return false;
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        // The length comes from SQLite and not from a terminator, so a text with a zero byte
        // inside is read whole. NULL reads as "".
        return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                               : std::string();
    }

private:
    void Check(int result) {
        if (result != SQLITE_OK) {
            throw SqliteError(result, std::string("BIOutbox: ") + sqlite3_errmsg(db_));
        }
    }

    // Borrowed from the outbox, which must keep the database open while the statement lives.
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// A sealed batch keeps its body and id: it was posted at least once (the collector may hold it),
// or was split to fit. Batches of older files count as posted.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS batches ("
    " row INTEGER PRIMARY KEY AUTOINCREMENT,"
    " batchId TEXT NOT NULL,"
    " body TEXT NOT NULL,"
    " records INTEGER NOT NULL,"
    " rejectedStatus INTEGER,"
    " sealed INTEGER NOT NULL DEFAULT 1);"
    "CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL);";

// Must match what BIEventsPayload::ToJson writes, character for character. If the two differ,
// batches are no longer joined or split.
constexpr std::string_view kBodyStart = R"({"events":[)";
constexpr std::string_view kBodyEnd = "]}";

// The records of a body as the service writes it, between its brackets; none for another shape.
std::optional<std::string_view> RecordsText(std::string_view body) {
    // The length test keeps the subtraction below from wrapping. An empty list passes and gives
    // "", which is not the same as none.
    if (body.size() < kBodyStart.size() + kBodyEnd.size() || !body.starts_with(kBodyStart) ||
        !body.ends_with(kBodyEnd)) {
        return std::nullopt;
    }
    return body.substr(kBodyStart.size(), body.size() - kBodyStart.size() - kBodyEnd.size());
}

// Each record of the body's list, as its JSON text; none when the body is not such a list.
std::optional<std::vector<std::string_view>> Records(std::string_view body) {
    if (!RecordsText(body)) {
        return std::nullopt;
    }
    // Starts one character early to keep the "[" and ends one short to leave out the final "}".
    // The views point into the body, which must outlive them.
    return engine::JsonArrayElements(body.substr(kBodyStart.size() - 1, body.size() - kBodyStart.size()));
}

// Writes the records from `from` up to but not including `to` as a body of the same shape.
std::string Body(const std::vector<std::string_view>& records, std::size_t from, std::size_t to) {
    std::string body(kBodyStart);
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) {
            body += ',';
        }
        body += records[i];
    }
    body += kBodyEnd;
    return body;
}

}  // namespace

// A bound of zero or less becomes 1, so the store can hold at least one record.
BIOutbox::BIOutbox(std::filesystem::path file, std::int64_t capacityRecords)
    : file_(std::move(file)), capacity_(capacityRecords > 0 ? capacityRecords : 1) {
    engine::sqlite::StoreOptions options;
    options.owner = "BIOutbox";
    options.setUp = [](sqlite3* db) {
        engine::sqlite::Exec(db, kSchema, "BIOutbox");
        // LIMIT 0 reads no row: the query only fails to compile when the column is missing, as in
        // an older file. The default of 1 then seals the rows already there, so they keep their
        // body and id.
        if (sqlite3_exec(db, "SELECT sealed FROM batches LIMIT 0", nullptr, nullptr, nullptr) != SQLITE_OK) {
            engine::sqlite::Exec(db, "ALTER TABLE batches ADD COLUMN sealed INTEGER NOT NULL DEFAULT 1", "BIOutbox");
        }
    };
    db_ = engine::sqlite::OpenStore(file_, options);
}

BIOutbox::~BIOutbox() = default;

void BIOutbox::Exec(const char* sql) { engine::sqlite::Exec(db_.get(), sql, "BIOutbox"); }

// The first column of the first row, or 0 without a row. Callers must hold the lock.
std::int64_t BIOutbox::CountOf(const char* sql) {
    Statement query(db_.get(), sql);
    return query.Step() ? query.Int(0) : 0;
}

std::int64_t BIOutbox::Add(std::string_view body, std::int64_t records, std::int64_t trimmed) {
    std::lock_guard guard(lock_);
    // IMMEDIATE takes the write lock at once, so the total read next still holds when the batch is
    // inserted.
    Exec("BEGIN IMMEDIATE;");
    try {
        // Rejected batches are in this sum too: they use up the bound and are dropped in their
        // turn.
        std::int64_t stored = CountOf("SELECT COALESCE(SUM(records), 0) FROM batches;");
        std::int64_t dropped = 0;
        // With a bound of 10 and batches of 4, 3 and 2 stored, adding 3 makes 12, so the batch of
        // 4 goes and 8 remain. The test on stored ends the loop on an empty store, so a batch
        // above the bound would still be inserted; the service trims it beforehand.
        while (stored > 0 && stored + records > capacity_) {
            Statement oldest(db_.get(), "SELECT row, records FROM batches ORDER BY row LIMIT 1;");
            if (!oldest.Step()) {
                break;
            }
            Statement(db_.get(), "DELETE FROM batches WHERE row = ?;").Bind(1, oldest.Int(0)).Step();
            stored -= oldest.Int(1);
            dropped += oldest.Int(1);
        }
        // The file's counter includes the trimmed records, but the return value does not, because
        // the caller already knows them.
        if (dropped + trimmed > 0) {
            Statement(db_.get(),
                      "INSERT INTO counters (name, value) VALUES ('droppedRecords', ?) "
                      "ON CONFLICT(name) DO UPDATE SET value = value + excluded.value;")
                .Bind(1, dropped + trimmed)
                .Step();
        }
        Statement(db_.get(), "INSERT INTO batches (batchId, body, records, sealed) VALUES (?, ?, ?, 0);")
            .Bind(1, engine::Platform::NewUuid())
            .Bind(2, body)
            .Bind(3, records)
            .Step();
        Exec("COMMIT;");
        return dropped;
    } catch (...) {
        // The rollback's own result is ignored, so that the first error is the one the caller
        // sees.
        sqlite3_exec(db_.get(), "ROLLBACK;", nullptr, nullptr, nullptr);
        throw;
    }
}

// Looks without sealing, so an unsealed batch seen here may still grow when NextToSend joins
// others to it.
std::optional<BIOutbox::Batch> BIOutbox::OldestPending() {
    std::lock_guard guard(lock_);
    Statement query(db_.get(),
                    "SELECT row, batchId, body, records FROM batches WHERE rejectedStatus IS NULL ORDER BY row LIMIT 1;");
    if (!query.Step()) {
        return std::nullopt;
    }
    return Batch{query.Int(0), query.Text(1), query.Text(2), query.Int(3)};
}

std::optional<BIOutbox::Batch> BIOutbox::NextToSend(std::int64_t maxRecords, std::size_t maxBytes) {
    std::lock_guard guard(lock_);
    Exec("BEGIN IMMEDIATE;");
    try {
        Batch batch;
        std::vector<std::int64_t> joined;
        bool sealed = true;
        {
            Statement pending(db_.get(),
                              "SELECT row, batchId, body, records, sealed FROM batches WHERE rejectedStatus IS NULL "
                              "ORDER BY row;");
            if (!pending.Step()) {
                Exec("COMMIT;");
                return std::nullopt;
            }
            batch = Batch{pending.Int(0), pending.Text(1), pending.Text(2), pending.Int(3)};
            sealed = pending.Int(4) != 0;
            const std::optional<std::string_view> text = RecordsText(batch.body);
            // A sealed batch goes out alone and unchanged, and so does one whose body has another
            // shape.
            if (!sealed && text) {
                std::string records(*text);
                // Stops at the first sealed batch instead of skipping it, which keeps the records
                // in order.
                while (pending.Step() && pending.Int(4) == 0) {
                    const std::string body = pending.Text(2);
                    const std::optional<std::string_view> more = RecordsText(body);
                    // Counts the exact size of the joined body: with 100 bytes held and 50 more,
                    // 11 + 100 + 1 + 50 + 2 = 164. The limits apply to joining only, so a first
                    // batch above them is still handed out.
                    if (!more || batch.records + pending.Int(3) > maxRecords ||
                        kBodyStart.size() + records.size() + 1 + more->size() + kBodyEnd.size() > maxBytes) {
                        break;
                    }
                    records += ',';
                    records += *more;
                    batch.records += pending.Int(3);
                    joined.push_back(pending.Int(0));
                }
                if (!joined.empty()) {
                    batch.body = std::string(kBodyStart) + records + std::string(kBodyEnd);
                }
            }
        }
        // Deleting the joined rows and sealing the grown first one commit together, before
        // anything is posted. A crash leaves either the separate batches or the joined one, never
        // a record in both.
        if (!sealed) {
            for (const std::int64_t row : joined) {
                Statement(db_.get(), "DELETE FROM batches WHERE row = ?;").Bind(1, row).Step();
            }
            Statement(db_.get(), "UPDATE batches SET body = ?, records = ?, sealed = 1 WHERE row = ?;")
                .Bind(1, batch.body)
                .Bind(2, batch.records)
                .Bind(3, batch.row)
                .Step();
        }
        Exec("COMMIT;");
        return batch;
    } catch (...) {
        sqlite3_exec(db_.get(), "ROLLBACK;", nullptr, nullptr, nullptr);
        throw;
    }
}

bool BIOutbox::Split(std::int64_t row) {
    std::lock_guard guard(lock_);
    Exec("BEGIN IMMEDIATE;");
    try {
        Statement query(db_.get(), "SELECT body FROM batches WHERE row = ?;");
        query.Bind(1, row);
        const std::string body = query.Step() ? query.Text(0) : std::string();
        const std::optional<std::vector<std::string_view>> records = Records(body);
        // A row that is gone reads as an empty body and ends here too, as does a body of another
        // shape.
        if (!records || records->size() < 2) {
            Exec("ROLLBACK;");
            return false;
        }
        // Rounds down: 5 records become 2 and 3. With at least 2 records neither half is empty, so
        // repeated splits come to an end.
        const std::size_t half = records->size() / 2;
        // The batches after it move one place on, through negative numbers so that no two
        // share one on the way, leaving the place after it for the second half.
        Statement(db_.get(), "UPDATE batches SET row = -row - 1 WHERE row > ?;").Bind(1, row).Step();
        // Splitting row 5 with rows 6 and 7 behind it: 6 turns to -7 and then 7, 7 turns to -8 and
        // then 8, and row 6 is free.
        Exec("UPDATE batches SET row = -row WHERE row < 0;");
        // Both halves get new ids, since the old id belongs to the whole body that was already
        // posted.
        Statement(db_.get(), "UPDATE batches SET batchId = ?, body = ?, records = ?, sealed = 1 WHERE row = ?;")
            .Bind(1, engine::Platform::NewUuid())
            .Bind(2, Body(*records, 0, half))
            .Bind(3, static_cast<std::int64_t>(half))
            .Bind(4, row)
            .Step();
        Statement(db_.get(), "INSERT INTO batches (row, batchId, body, records, sealed) VALUES (?, ?, ?, ?, 1);")
            .Bind(1, row + 1)
            .Bind(2, engine::Platform::NewUuid())
            .Bind(3, Body(*records, half, records->size()))
            .Bind(4, static_cast<std::int64_t>(records->size() - half))
            .Step();
        Exec("COMMIT;");
        return true;
    } catch (...) {
        sqlite3_exec(db_.get(), "ROLLBACK;", nullptr, nullptr, nullptr);
        throw;
    }
}

// Does nothing when the row is gone, which can happen when Add dropped the batch while it was
// being posted.
void BIOutbox::Remove(std::int64_t row) {
    std::lock_guard guard(lock_);
    Statement(db_.get(), "DELETE FROM batches WHERE row = ?;").Bind(1, row).Step();
}

// A status in this column is what takes a batch out of the pending queries; the body stays in the
// file.
void BIOutbox::Reject(std::int64_t row, int status) {
    std::lock_guard guard(lock_);
    Statement(db_.get(), "UPDATE batches SET rejectedStatus = ? WHERE row = ?;").Bind(1, status).Bind(2, row).Step();
}

// One lock over all the queries keeps the figures consistent with each other. COALESCE turns the
// NULL of an empty sum, or of a counter not yet written, into 0.
BIOutbox::Counts BIOutbox::counts() {
    std::lock_guard guard(lock_);
    Counts counts;
    counts.pendingBatches = CountOf("SELECT COUNT(*) FROM batches WHERE rejectedStatus IS NULL;");
    counts.pendingRecords = CountOf("SELECT COALESCE(SUM(records), 0) FROM batches WHERE rejectedStatus IS NULL;");
    counts.rejectedBatches = CountOf("SELECT COUNT(*) FROM batches WHERE rejectedStatus IS NOT NULL;");
    counts.droppedRecords = CountOf("SELECT COALESCE(MAX(value), 0) FROM counters WHERE name = 'droppedRecords';");
    return counts;
}

}  // namespace Tandry::Services::BI
