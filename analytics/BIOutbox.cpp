#include "analytics/BIOutbox.h"

#include <sqlite3.h>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/SqliteStore.h"

namespace Tandry::Services::BI {

namespace {

using SqliteError = engine::sqlite::Error;

// One prepared statement, finalised whichever way the block is left.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        const int result = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
        if (result != SQLITE_OK) {
            throw SqliteError(result, std::string("BIOutbox: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(statement_, index, value));
        return *this;
    }
    Statement& Bind(int index, std::string_view text) {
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
        return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                               : std::string();
    }

private:
    void Check(int result) {
        if (result != SQLITE_OK) {
            throw SqliteError(result, std::string("BIOutbox: ") + sqlite3_errmsg(db_));
        }
    }

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS batches ("
    " row INTEGER PRIMARY KEY AUTOINCREMENT,"
    " batchId TEXT NOT NULL,"
    " body TEXT NOT NULL,"
    " records INTEGER NOT NULL,"
    " rejectedStatus INTEGER);"
    "CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL);";

}  // namespace

BIOutbox::BIOutbox(std::filesystem::path file, std::int64_t capacityRecords)
    : file_(std::move(file)), capacity_(capacityRecords > 0 ? capacityRecords : 1) {
    engine::sqlite::StoreOptions options;
    options.owner = "BIOutbox";
    options.setUp = [](sqlite3* db) { engine::sqlite::Exec(db, kSchema, "BIOutbox"); };
    db_ = engine::sqlite::OpenStore(file_, options);
}

BIOutbox::~BIOutbox() = default;

void BIOutbox::Exec(const char* sql) { engine::sqlite::Exec(db_.get(), sql, "BIOutbox"); }

std::int64_t BIOutbox::CountOf(const char* sql) {
    Statement query(db_.get(), sql);
    return query.Step() ? query.Int(0) : 0;
}

std::int64_t BIOutbox::Add(std::string_view body, std::int64_t records, std::int64_t trimmed) {
    std::lock_guard guard(lock_);
    Exec("BEGIN IMMEDIATE;");
    try {
        std::int64_t stored = CountOf("SELECT COALESCE(SUM(records), 0) FROM batches;");
        std::int64_t dropped = 0;
        while (stored > 0 && stored + records > capacity_) {
            Statement oldest(db_.get(), "SELECT row, records FROM batches ORDER BY row LIMIT 1;");
            if (!oldest.Step()) {
                break;
            }
            Statement(db_.get(), "DELETE FROM batches WHERE row = ?;").Bind(1, oldest.Int(0)).Step();
            stored -= oldest.Int(1);
            dropped += oldest.Int(1);
        }
        if (dropped + trimmed > 0) {
            Statement(db_.get(),
                      "INSERT INTO counters (name, value) VALUES ('droppedRecords', ?) "
                      "ON CONFLICT(name) DO UPDATE SET value = value + excluded.value;")
                .Bind(1, dropped + trimmed)
                .Step();
        }
        Statement(db_.get(), "INSERT INTO batches (batchId, body, records) VALUES (?, ?, ?);")
            .Bind(1, engine::Platform::NewUuid())
            .Bind(2, body)
            .Bind(3, records)
            .Step();
        Exec("COMMIT;");
        return dropped;
    } catch (...) {
        sqlite3_exec(db_.get(), "ROLLBACK;", nullptr, nullptr, nullptr);
        throw;
    }
}

std::optional<BIOutbox::Batch> BIOutbox::OldestPending() {
    std::lock_guard guard(lock_);
    Statement query(db_.get(),
                    "SELECT row, batchId, body, records FROM batches WHERE rejectedStatus IS NULL ORDER BY row LIMIT 1;");
    if (!query.Step()) {
        return std::nullopt;
    }
    return Batch{query.Int(0), query.Text(1), query.Text(2), query.Int(3)};
}

void BIOutbox::Remove(std::int64_t row) {
    std::lock_guard guard(lock_);
    Statement(db_.get(), "DELETE FROM batches WHERE row = ?;").Bind(1, row).Step();
}

void BIOutbox::Reject(std::int64_t row, int status) {
    std::lock_guard guard(lock_);
    Statement(db_.get(), "UPDATE batches SET rejectedStatus = ? WHERE row = ?;").Bind(1, status).Bind(2, row).Step();
}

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
