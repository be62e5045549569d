/*
 * Keeps what the server receives in SQLite tables, together with running figures that would
 * otherwise need a query over everything stored. Each public write takes the lock, opens a
 * transaction, inserts the raw rows and adds the same amounts to the summary tables, so the two
 * commit or roll back together. The private helpers take no lock themselves and rely on the caller
 * holding it; the constructor needs none, since no other thread has the object yet. Opening
 * creates whatever tables are absent and fills the figures from the stored rows when the file had
 * no summary tables.
 */
#include "apps/gemwick-devserver/DevStore.h"

#include <cstdlib>
#include <limits>
#include <vector>

#include <sqlite3.h>

#include "engine/SqliteStore.h"

namespace Gemwick::DevServer {

namespace {

// Every statement is IF NOT EXISTS, so the text can run at each opening. SQLite lets a UNIQUE
// column hold many NULLs, which is why batches without an id can all be stored. cb_new keeps the
// answer given when the bid arrived, so the total can be rebuilt later without comparing rows.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS config_requests(
  id INTEGER PRIMARY KEY, received_at INTEGER NOT NULL, game_id TEXT NOT NULL, peer TEXT NOT NULL,
  request TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS batches(
  id INTEGER PRIMARY KEY, received_at INTEGER NOT NULL, batch_id TEXT UNIQUE, records INTEGER NOT NULL,
  repeats INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS bi_records(
  id INTEGER PRIMARY KEY, batch INTEGER NOT NULL REFERENCES batches(id), received_at INTEGER NOT NULL,
  position INTEGER NOT NULL, name TEXT, level TEXT, record TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS bi_records_name ON bi_records(name);
CREATE TABLE IF NOT EXISTS messages(
  id INTEGER PRIMARY KEY, received_at INTEGER NOT NULL, kind TEXT NOT NULL, name TEXT, body TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS bids(
  id INTEGER PRIMARY KEY, received_at INTEGER NOT NULL, account TEXT NOT NULL, cb TEXT NOT NULL,
  cb_new INTEGER NOT NULL, bid INTEGER NOT NULL, price REAL, query TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS bids_cb ON bids(cb);
CREATE INDEX IF NOT EXISTS bi_records_batch ON bi_records(batch);
)";

// The dashboard's figures, kept up to date by every write, so that neither reading them nor
// writing costs more as the store grows. Each is what a query over everything stored would
// give.
constexpr const char* kSummarySchema = R"(
CREATE TABLE IF NOT EXISTS summary_totals(name TEXT PRIMARY KEY, value NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS summary_minutes(
  minute INTEGER NOT NULL, name TEXT NOT NULL, records INTEGER NOT NULL, PRIMARY KEY(minute, name)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS summary_levels(
  level TEXT PRIMARY KEY, starts INTEGER NOT NULL, completes INTEGER NOT NULL, fails INTEGER NOT NULL,
  quits INTEGER NOT NULL, unique_starts INTEGER NOT NULL, unique_completes INTEGER NOT NULL,
  moves_total REAL NOT NULL, moves_count INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS summary_named(
  name TEXT NOT NULL, key NOT NULL, records INTEGER NOT NULL, total REAL NOT NULL, PRIMARY KEY(name, key)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS summary_ads(
  exchange NOT NULL, unit NOT NULL, name TEXT NOT NULL, records INTEGER NOT NULL, counter_total REAL NOT NULL,
  PRIMARY KEY(exchange, unit, name)) WITHOUT ROWID;
)";

// The key is pasted into the SQL text and not bound, so it must be a literal from this file and
// never text from a request. Member("size") gives json_extract(record, '$.size').
std::string Member(const char* key) { return "json_extract(record, '$." + std::string(key) + "')"; }

// A record member read as a number; "" and absent count as none.
std::string NumberMember(const char* key) { return "CAST(NULLIF(" + Member(key) + ", '') AS REAL)"; }

// The records of the batches with ids from ?1 to ?2 added into the figures.
std::vector<std::string> SummaryUpdates() {
    // Both ends are inclusive, so a single batch is chosen by passing its id twice.
    const std::string batches = "batch BETWEEN ?1 AND ?2";
    // param2 is added to moves_total and moves_count for these three events alone; the other level
    // events only raise their own counters.
    const std::string ended = "name IN ('levelComplete', 'levelFail', 'levelQuit')";
    // Each statement groups the chosen records and adds the groups to the rows already there, so
    // running it twice over a batch counts that batch twice. Received times fall into minutes by
    // integer division: 125000 / 60000 is minute 2. Absent keys become '' because the key columns
    // refuse NULL, and total() gives 0.0 where sum() would give NULL. The last statement's WHERE
    // true keeps SQLite from reading ON CONFLICT as the ON of a join. INDEXED BY makes a statement
    // fail, and not scan the table, if the index is gone.
    return {
        "INSERT INTO summary_minutes(minute, name, records) SELECT received_at / 60000, coalesce(name, ''), count(*) "
        "FROM bi_records INDEXED BY bi_records_batch WHERE " + batches + " GROUP BY 1, 2 "
        "ON CONFLICT(minute, name) DO UPDATE SET records = records + excluded.records",
        "INSERT INTO summary_levels SELECT level, sum(name = 'levelStart'), sum(name = 'levelComplete'), "
        "sum(name = 'levelFail'), sum(name = 'levelQuit'), sum(name = 'uniqueLevelStart'), "
        "sum(name = 'uniqueLevelComplete'), total(CASE WHEN " + ended + " THEN " + NumberMember("param2") + " END), "
        "count(CASE WHEN " + ended + " THEN " + NumberMember("param2") + " END) "
        "FROM bi_records INDEXED BY bi_records_batch WHERE " + batches + " AND level <> '' AND name IN ('levelStart', 'levelComplete', "
        "'levelFail', 'levelQuit', 'uniqueLevelStart', 'uniqueLevelComplete') GROUP BY level "
        "ON CONFLICT(level) DO UPDATE SET starts = starts + excluded.starts, completes = completes + excluded.completes, "
        "fails = fails + excluded.fails, quits = quits + excluded.quits, "
        "unique_starts = unique_starts + excluded.unique_starts, "
        "unique_completes = unique_completes + excluded.unique_completes, "
        "moves_total = moves_total + excluded.moves_total, moves_count = moves_count + excluded.moves_count",
        // Coins by source and target, boosters used, coins brought into levels, ad opportunities.
        "INSERT INTO summary_named(name, key, records, total) SELECT name, CASE name WHEN 'levelStart' THEN '' "
        "WHEN 'adOpportunity' THEN coalesce(" + Member("size") + ", '') ELSE coalesce(" + Member("param1") + ", '') END, "
        "count(*), total(" + NumberMember("param3") + ") FROM bi_records INDEXED BY bi_records_batch WHERE " + batches + " AND name IN "
        "('coinsReceived', 'coinsSpent', 'inLevelBoosterClick', 'levelStart', 'adOpportunity') GROUP BY 1, 2 "
        "ON CONFLICT(name, key) DO UPDATE SET records = records + excluded.records, total = total + excluded.total",
        "INSERT INTO summary_ads SELECT coalesce(" + Member("exchange") + ", ''), coalesce(" + Member("unit") +
        ", ''), name, count(*), total(counter_value) FROM (SELECT record, name, " + NumberMember("counter") +
        " AS counter_value FROM bi_records INDEXED BY bi_records_batch WHERE " + batches + " AND name IN ('adSent', 'adLoad', 'adError', "
        "'adStartError', 'adStart', 'adClick', 'adRevenue', 'revenueRpc')) WHERE true GROUP BY 1, 2, 3 "
        "ON CONFLICT(exchange, unit, name) DO UPDATE SET records = records + excluded.records, "
        "counter_total = counter_total + excluded.counter_total",
    };
}

// The first amount for a name creates its row; later ones are added to it. With 7 stored, binding
// 1 collides on the name and leaves 8.
constexpr const char* kAddToTotal =
    "INSERT INTO summary_totals(name, value) VALUES(?, ?) ON CONFLICT(name) DO UPDATE SET value = value + excluded.value";

// Finalizes the statement on every way out of a scope, exceptions included, so a failed write
// leaves no open statement on the connection.
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// JSON written to the store: invalid UTF-8 never reaches it (the parser refuses it), but the
// writer is told to replace rather than throw all the same.
std::string Dump(const nlohmann::ordered_json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// An absent member, a null or another type gives an empty string, so AddBatch stores '' for it and
// not NULL. The level figures skip records whose level is ''.
std::string TextMember(const nlohmann::ordered_json& record, const char* key) {
    const auto member = record.find(key);
    return member != record.end() && member->is_string() ? member->get<std::string>() : std::string{};
}

}  // namespace

// SQLite converts on reading, and a NULL comes back as 0; where that differs from a stored 0, ask
// IsNull.
std::int64_t DevStore::Row::Int(int column) const { return sqlite3_column_int64(statement_, column); }

double DevStore::Row::Real(int column) const { return sqlite3_column_double(statement_, column); }

// The text is fetched before its length because sqlite3_column_bytes then reports the size of that
// UTF-8 form. Using the length also keeps any zero byte inside the text. NULL reads as an empty
// string.
std::string DevStore::Row::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text == nullptr ? std::string{} : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

// Ask this before reading the column in another type: SQLite leaves the reported type undefined
// after a conversion.
bool DevStore::Row::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

// With exceptions turned off, text that does not parse gives a discarded value, not a throw.
nlohmann::ordered_json DevStore::Row::Json(int column) const {
    // Only the store writes these columns, always from parsed JSON.
    return nlohmann::ordered_json::parse(Text(column), nullptr, false);
}

DevStore::DevStore(const std::filesystem::path& file) : file_(file) {
    engine::sqlite::StoreOptions options;
    options.owner = "gemwick-devserver";
    options.serialized = true;
    options.refuseForeignFiles = true;
    bool summarised = true;
    options.setUp = [&summarised](sqlite3* db) {
        // SQLite keeps this setting per connection, not in the file, so it has to be set at each
        // opening for bi_records.batch to be checked against batches.
        engine::sqlite::Exec(db, "PRAGMA foreign_keys=ON;", "gemwick-devserver");
        // Has to come before kSummarySchema, which creates this very table; asked afterwards, the
        // query would succeed for an older store too and its rows would never reach the figures.
        // LIMIT 0 tests only that the table exists. A new file also counts as not summarised, and
        // so gets its totals as zeros.
        summarised = sqlite3_exec(db, "SELECT 1 FROM summary_totals LIMIT 0", nullptr, nullptr, nullptr) == SQLITE_OK;
        engine::sqlite::Exec(db, kSchema, "gemwick-devserver");
        engine::sqlite::Exec(db, kSummarySchema, "gemwick-devserver");
        // Stores made before batches counted their repeats.
        if (sqlite3_exec(db, "SELECT repeats FROM batches LIMIT 0", nullptr, nullptr, nullptr) != SQLITE_OK) {
            // CREATE TABLE IF NOT EXISTS leaves an existing table's columns alone, so the column
            // is added here. The default gives old rows 0, and SummariseEverything can then sum
            // the column.
            engine::sqlite::Exec(db, "ALTER TABLE batches ADD COLUMN repeats INTEGER NOT NULL DEFAULT 0", "gemwick-devserver");
        }
    };
    try {
        db_ = engine::sqlite::OpenStore(file_, options);
        if (!summarised) SummariseEverything();
    } catch (const std::runtime_error& failure) {
        // StoreError is itself a runtime_error, so a failure while summarising is caught here as
        // well and gets the file's name.
        throw StoreError("the store " + file_.string() + " cannot be used: " + failure.what());
    }
}

DevStore::~DevStore() = default;

std::filesystem::path DevStore::DefaultPath() {
    std::filesystem::path base;
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An empty XDG_DATA_HOME is not an absolute path and falls through to HOME like a relative
    // one. With XDG_DATA_HOME=data and HOME=/home/dev the base is /home/dev/.local/share. With
    // neither usable, base stays empty and the result is relative.
    if (data != nullptr && std::filesystem::path(data).is_absolute()) {
        base = data;
    } else if (home != nullptr && *home != '\0') {
        base = std::filesystem::path(home) / ".local" / "share";
    }
    return base / "gemwick-devserver" / "devserver.db";
}

void DevStore::Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The text is copied before the message is freed, as the exception outlives it. SQLite may
        // leave the message null, and then the connection's own error text serves.
        const std::string text = message != nullptr ? message : sqlite3_errmsg(db_.get());
        sqlite3_free(message);
        throw StoreError(text);
    }
}

namespace {

// Compiles one statement and binds the values in order, from index 1 as SQLite counts. Only the
// first statement in the text is compiled, so a second after a semicolon would be ignored. An
// empty list leaves the parameters unbound for the caller to fill, as AddBatch does.
Statement Prepare(sqlite3* db, std::string_view sql, std::initializer_list<DevStore::Value> params) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
        throw StoreError(std::string("cannot prepare a query: ") + sqlite3_errmsg(db));
    }
    // Owned before any binding, so that a throw below still finalizes it.
    Statement statement(raw);
    int index = 1;
    for (const auto& param : params) {
        int status = SQLITE_OK;
        if (const auto* number = std::get_if<std::int64_t>(&param)) {
            status = sqlite3_bind_int64(raw, index, *number);
        } else if (const auto* real = std::get_if<double>(&param)) {
            status = sqlite3_bind_double(raw, index, *real);
        } else if (const auto* text = std::get_if<std::string>(&param)) {
            // SQLITE_TRANSIENT has SQLite copy the text, since the parameter list may be gone by
            // the time the statement runs.
            status = sqlite3_bind_text(raw, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        } else {
            status = sqlite3_bind_null(raw, index);
        }
        if (status != SQLITE_OK) throw StoreError(std::string("cannot bind a value: ") + sqlite3_errmsg(db));
        ++index;
    }
    return statement;
}

}  // namespace

// Meant for statements that give no rows: a row would make the step return something other than
// SQLITE_DONE and be thrown as a failure.
void DevStore::Run(std::string_view sql, std::initializer_list<Value> params) {
    Statement statement = Prepare(db_.get(), sql, params);
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
        throw StoreError(std::string("cannot write: ") + sqlite3_errmsg(db_.get()));
    }
}

std::int64_t DevStore::LastId() const { return sqlite3_last_insert_rowid(db_.get()); }

// Belongs in the same transaction as the row it counts; apart from it, a rollback would leave the
// total and the table in disagreement.
void DevStore::AddToTotal(const char* name, Value amount) { Run(kAddToTotal, {std::string(name), std::move(amount)}); }

// Adds to the figures and does not recompute them, so each batch may pass through here once only,
// after all its records are inserted.
void DevStore::SummariseBatches(std::int64_t first, std::int64_t last) {
    for (const std::string& update : SummaryUpdates()) {
        Run(update, {first, last});
    }
}

// A store made before the figures were kept gets them once, from everything in it.
void DevStore::SummariseEverything() {
    Transaction([&] {
        // The whole range of 64-bit ids, so every stored batch is included.
        SummariseBatches(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
        // A plain INSERT: if a total already existed, the name would collide and the whole
        // transaction, with the figures added above, would be rolled back.
        Run("INSERT INTO summary_totals(name, value) "
            "SELECT 'configRequests', count(*) FROM config_requests UNION ALL "
            "SELECT 'batches', count(*) FROM batches UNION ALL "
            "SELECT 'repeatedBatches', coalesce(sum(repeats), 0) FROM batches UNION ALL "
            "SELECT 'records', count(*) FROM bi_records UNION ALL "
            "SELECT 'messages', count(*) FROM messages UNION ALL "
            "SELECT 'bids', count(*) FROM bids UNION ALL "
            "SELECT 'bidsAnswered', total(bid) FROM bids UNION ALL "
            "SELECT 'bidsWithNewCb', total(cb_new) FROM bids UNION ALL "
            "SELECT 'bidPriceTotal', total(price) FROM bids",
            {});
    });
}

void DevStore::Transaction(const std::function<void()>& work) {
    // IMMEDIATE takes the write lock at once, so a file held by another writer fails here and not
    // halfway through the work. It stands outside the try because a failed BEGIN leaves nothing to
    // roll back. SQLite refuses a BEGIN inside a transaction, so work must not call Transaction
    // again.
    Execute("BEGIN IMMEDIATE");
    try {
        work();
        Execute("COMMIT");
    } catch (...) {
        // The result is ignored: SQLite may have rolled back by itself already, and the first
        // failure is the one to report.
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void DevStore::AddConfigRequest(std::int64_t receivedAt, std::string_view gameId, std::string_view peer,
                                const nlohmann::ordered_json& request) {
    // The lock spans the whole transaction because the connection is shared; without it another
    // thread's statements would land inside this transaction.
    std::lock_guard guard(lock_);
    Transaction([&] {
        Run("INSERT INTO config_requests(received_at, game_id, peer, request) VALUES(?, ?, ?, ?)",
            {receivedAt, std::string(gameId), std::string(peer), Dump(request)});
        AddToTotal("configRequests", std::int64_t{1});
    });
}

bool DevStore::AddBatch(std::int64_t receivedAt, std::string_view batchId, const nlohmann::ordered_json& batch) {
    std::lock_guard guard(lock_);
    const auto& events = batch.at("events");
    bool stored = false;
    Transaction([&] {
        // An empty id is stored as NULL, which UNIQUE never treats as equal to another. Stored as
        // '', the second batch without an id would count as a repeat.
        const Value id = batchId.empty() ? Value{nullptr} : Value{std::string(batchId)};
        Run("INSERT OR IGNORE INTO batches(received_at, batch_id, records) VALUES(?, ?, ?)",
            {receivedAt, id, static_cast<std::int64_t>(events.size())});
        // No changed row means that INSERT OR IGNORE met a known batch id. Returning from the
        // lambda still commits, so the repeat is counted while stored stays false.
        if (sqlite3_changes(db_.get()) == 0) {
            Run("UPDATE batches SET repeats = repeats + 1 WHERE batch_id = ?", {id});
            AddToTotal("repeatedBatches", std::int64_t{1});
            return;
        }
        // Read before the records go in, as each of their inserts moves the last row id on.
        const std::int64_t row = LastId();
        Statement insert = Prepare(db_.get(),
                                   "INSERT INTO bi_records(batch, received_at, position, name, level, record) "
                                   "VALUES(?, ?, ?, ?, ?, ?)",
                                   {});
        std::int64_t position = 0;
        for (const auto& record : events) {
            const std::string name = TextMember(record, "name");
            const std::string level = TextMember(record, "level");
            const std::string text = Dump(record);
            // A statement that has been stepped must be reset before it can be bound again.
            // Preparing it once and reusing it spares compiling the SQL for each record.
            sqlite3_reset(insert.get());
            sqlite3_bind_int64(insert.get(), 1, row);
            sqlite3_bind_int64(insert.get(), 2, receivedAt);
            sqlite3_bind_int64(insert.get(), 3, position++);
            sqlite3_bind_text(insert.get(), 4, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert.get(), 5, level.data(), static_cast<int>(level.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert.get(), 6, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(insert.get()) != SQLITE_DONE) {
                throw StoreError(std::string("cannot store a record: ") + sqlite3_errmsg(db_.get()));
            }
        }
        SummariseBatches(row, row);
        AddToTotal("batches", std::int64_t{1});
        AddToTotal("records", static_cast<std::int64_t>(events.size()));
        stored = true;
    });
    return stored;
}

void DevStore::AddMessage(std::int64_t receivedAt, std::string_view kind, std::string_view name,
                          const nlohmann::ordered_json& body) {
    std::lock_guard guard(lock_);
    Transaction([&] {
        Run("INSERT INTO messages(received_at, kind, name, body) VALUES(?, ?, ?, ?)",
            {receivedAt, std::string(kind), std::string(name), Dump(body)});
        AddToTotal("messages", std::int64_t{1});
    });
}

bool DevStore::AddBid(std::int64_t receivedAt, std::string_view account, std::string_view cb, const QueryPairs& query,
                      bool bid, double price) {
    // An array of pairs and not an object, so repeated keys and their order survive: a=1&a=2 is
    // stored as [["a","1"],["a","2"]]. It is built before the lock is taken.
    nlohmann::ordered_json pairs = nlohmann::ordered_json::array();
    for (const auto& [key, value] : query) {
        pairs.push_back({key, value});
    }
    std::lock_guard guard(lock_);
    bool isNew = false;
    Transaction([&] {
        {
            // Must look before the insert below, or the request would find its own row. The inner
            // block finalizes the query before the write.
            Statement seen = Prepare(db_.get(), "SELECT 1 FROM bids WHERE cb = ? LIMIT 1", {std::string(cb)});
            isNew = sqlite3_step(seen.get()) != SQLITE_ROW;
        }
        Run("INSERT INTO bids(received_at, account, cb, cb_new, bid, price, query) VALUES(?, ?, ?, ?, ?, ?, ?)",
            {receivedAt, std::string(account), std::string(cb), std::int64_t{isNew}, std::int64_t{bid},
             bid ? Value{price} : Value{nullptr}, Dump(pairs)});
        AddToTotal("bids", std::int64_t{1});
        AddToTotal("bidsAnswered", std::int64_t{bid});
        AddToTotal("bidsWithNewCb", std::int64_t{isNew});
        // Matches the NULL price stored for a request without a bid, so this total stays equal to
        // total(price) over the table: no bid at 1.5 adds 0.0.
        AddToTotal("bidPriceTotal", bid ? price : 0.0);
    });
    return isNew;
}

void DevStore::Read(std::string_view sql, std::initializer_list<Value> params,
                    const std::function<void(const Row&)>& row) const {
    // Held while the callback runs, and the mutex is not recursive, so the callback must not call
    // the store again.
    std::lock_guard guard(lock_);
    Statement statement = Prepare(db_.get(), sql, params);
    int status = SQLITE_OK;
    while ((status = sqlite3_step(statement.get())) == SQLITE_ROW) {
        // The Row only borrows the statement, so it must not be kept after the callback returns;
        // the next step replaces its columns.
        row(Row(statement.get()));
    }
    // The loop also ends on an error, by which time the callback may have had some rows; the
    // caller must then discard what it gathered.
    if (status != SQLITE_DONE) throw StoreError(std::string("cannot read: ") + sqlite3_errmsg(db_.get()));
}

std::int64_t DevStore::Count(std::string_view sql, std::initializer_list<Value> params) const {
    std::int64_t count = 0;
    bool first = true;
    Read(sql, params, [&](const Row& row) {
        // Later rows are still stepped through but ignored, and a NULL in the first gives 0.
        if (first) count = row.Int(0);
        first = false;
    });
    return count;
}

}  // namespace Gemwick::DevServer
