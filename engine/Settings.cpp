/*
 * Keeps string, int and float settings by key, either in memory alone or in an SQLite table
 * mirrored by a map. The typed getters and setters sit on top of Find, Store, Erase and EraseAll,
 * which both stores implement. The SQLite store fills its map from the table while opening and
 * answers lookups from the map. A change goes to the database first, in a transaction of its own,
 * and reaches the map only once that has committed. ReadCopy instead loads an existing file into a
 * memory store, opening it read-only.
 */
#include "engine/Settings.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "engine/SqliteStore.h"

namespace engine {

namespace {

using SqliteError = sqlite::Error;

// Prefixes this store's errors; the constructor also strips it from a caught message so that it
// does not appear twice.
constexpr std::string_view kOwner = "SqliteSettings";

// These tags are stored in the type column, so changing one would make ReadRows skip the rows
// already saved under it.
constexpr std::string_view kStringTag = "string";
constexpr std::string_view kIntTag = "int";
constexpr std::string_view kFloatTag = "float";

// string_view::data() may be null for an empty view, and SQLite binds a null pointer as NULL.
const char* TextOf(std::string_view text) { return text.data() != nullptr ? text.data() : ""; }

// SQLITE_STATIC makes SQLite keep the pointer without copying, so the text must stay alive and
// unchanged until the binding is cleared. The explicit size means the view needs no terminating
// zero.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, TextOf(text), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// The view points into memory SQLite owns and is good only until the statement steps, resets or is
// finalized, so callers copy what they keep. A NULL column gives an empty view.
std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) {
        return {};
    }
    // The byte count is asked for after the text, because sqlite3_column_text may convert the
    // value and so change its length.
    return {text, static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

// Clears a statement's state and bindings whichever way the block is left.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

// Every row of the settings table into `values`.
void ReadRows(sqlite3* db, std::map<std::string, Settings::Value, std::less<>>& values) {
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &raw, nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> select(raw, sqlite3_finalize);
    if (prepared != SQLITE_OK) {
        // The mask reduces an extended result code to its primary one: 266, a failed read, becomes
        // 10, the general I/O error.
        throw SqliteError(prepared & 0xff, sqlite3_errmsg(db));
    }
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(select.get())) == SQLITE_ROW) {
        std::string key(ColumnText(select.get(), 0));
        const std::string_view type = ColumnText(select.get(), 1);
        // Rows of a type this build does not know are left alone.
        if (type == kStringTag) {
            values.insert_or_assign(std::move(key), std::string(ColumnText(select.get(), 2)));
        } else if (type == kIntTag) {
            values.insert_or_assign(std::move(key), sqlite3_column_int(select.get(), 2));
        } else if (type == kFloatTag) {
            const float number = sqlite3_column_type(select.get(), 2) == SQLITE_NULL
                                     ? std::nanf("")
                                     : static_cast<float>(sqlite3_column_double(select.get(), 2));
            values.insert_or_assign(std::move(key), number);
        }
    }
    // The loop also ends on an error, so anything but SQLITE_DONE means the rows read so far may
    // be incomplete.
    if (result != SQLITE_DONE) {
        throw SqliteError(result & 0xff, sqlite3_errmsg(db));
    }
}

// A file name as an SQLite URI path: the characters a URI gives a meaning to are escaped.
std::string UriPath(const std::filesystem::path& file) {
    std::string uri = "file:";
    for (const char c : file.string()) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            // The cast to unsigned char comes before the shift, so a negative char cannot smear
            // its sign into the digits. For example, a#b%c becomes file:a%23b%25c.
            uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xf];
            uri += kHex[static_cast<unsigned char>(c) & 0xf];
        } else {
            uri += c;
        }
    }
    return uri;
}

}  // namespace

// Numbers are not turned into text: a key holding an int or a float reads here as none, just like
// a missing key.
std::optional<std::string> Settings::GetString(std::string_view key) const {
    if (const Value* value = Find(key)) {
        if (const auto* text = std::get_if<std::string>(value)) {
            return *text;
        }
    }
    return std::nullopt;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
    if (const Value* value = Find(key)) {
        if (const auto* text = std::get_if<std::string>(value)) {
            return *text;
        }
    }
    return std::string(fallback);
}

void Settings::SetString(std::string_view key, std::string_view value) { Store(key, std::string(value)); }

// A float is accepted when its whole part fits an int, and is cut toward zero: 2.9 gives 2 and
// -2.9 gives -2. NaN, out-of-range floats and strings give none.
std::optional<int> Settings::GetInt(std::string_view key) const {
    const Value* value = Find(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* number = std::get_if<int>(value)) {
        return *number;
    }
    if (const auto* number = std::get_if<float>(value)) {
        // -2^31 is the lowest int; 2^31 is the first float past the highest.
        if (std::isnan(*number) || *number < -2147483648.0f || *number >= 2147483648.0f) {
            return std::nullopt;
        }
        return static_cast<int>(*number);
    }
    return std::nullopt;
}

int Settings::GetInt(std::string_view key, int fallback) const { return GetInt(key).value_or(fallback); }

void Settings::SetInt(std::string_view key, int value) { Store(key, value); }

std::optional<float> Settings::GetFloat(std::string_view key) const {
    const Value* value = Find(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* number = std::get_if<float>(value)) {
        return *number;
    }
    if (const auto* number = std::get_if<int>(value)) {
        // A float holds every whole number only up to 2^24, so larger ints may round: 16777217
        // reads as 16777216.
        return static_cast<float>(*number);
    }
    return std::nullopt;
}

float Settings::GetFloat(std::string_view key, float fallback) const { return GetFloat(key).value_or(fallback); }

void Settings::SetFloat(std::string_view key, float value) { Store(key, value); }

bool Settings::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void Settings::DeleteKey(std::string_view key) { Erase(key); }

void Settings::DeleteAll() { EraseAll(); }

// The pointer leads into the map and lasts until that entry is erased; storing to the same key
// changes the value behind it.
const Settings::Value* MemorySettings::Find(std::string_view key) const {
    const auto found = values_.find(key);
    return found != values_.end() ? &found->second : nullptr;
}

void MemorySettings::Store(std::string_view key, Value value) {
    values_.insert_or_assign(std::string(key), std::move(value));
}

void MemorySettings::Erase(std::string_view key) {
    if (const auto found = values_.find(key); found != values_.end()) {
        values_.erase(found);
    }
}

void MemorySettings::EraseAll() { values_.clear(); }

void SqliteSettings::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqliteSettings::SqliteSettings(std::filesystem::path file, std::chrono::milliseconds busyTimeout)
    : file_(std::move(file)), busyTimeout_(busyTimeout) {
    try {
        Open();
    } catch (const std::runtime_error& error) {
        // SQLite's own messages ("unable to open database file", "database is locked") do not
        // say which file.
        Close();
        std::string what = error.what();
        // Strips the 16 characters of "SqliteSettings: " before the prefix is added again. A bare
        // "database is locked" comes out as "SqliteSettings: cannot open", the file, then that
        // text; a message that already names the file gets the prefix alone.
        if (what.rfind(std::string(kOwner) + ": ", 0) == 0) {
            what.erase(0, kOwner.size() + 2);
        }
        throw std::runtime_error(what.find(file_.string()) != std::string::npos
                                     ? "SqliteSettings: " + what
                                     : "SqliteSettings: cannot open " + file_.string() + ": " + what);
    }
}

SqliteSettings::~SqliteSettings() { Close(); }

std::filesystem::path SqliteSettings::DefaultPath() {
    std::filesystem::path base;
    // The XDG rules ask to ignore a relative XDG_DATA_HOME.
    if (const char* data = std::getenv("XDG_DATA_HOME");
        data != nullptr && *data != '\0' && std::filesystem::path(data).is_absolute()) {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::filesystem::path(home) / ".local" / "share";
    } else if (const passwd* account = getpwuid(getuid());
               account != nullptr && account->pw_dir != nullptr && account->pw_dir[0] == '/') {
        base = std::filesystem::path(account->pw_dir) / ".local" / "share";
    } else {
        throw std::runtime_error("SqliteSettings: neither XDG_DATA_HOME nor HOME is set, and the account has no home "
                                 "folder to keep the settings in");
    }
    return base / "gemwick" / "settings.db";
}

std::unique_ptr<MemorySettings> SqliteSettings::ReadCopy(const std::filesystem::path& file) {
    std::error_code missing;
    // symlink_status looks at the link itself, so a link whose target is gone counts as present
    // and goes on to the open attempts instead of returning null.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, missing))) {
        return nullptr;
    }
    // Read-only first, which sees what a running copy has committed; a folder that cannot hold
    // the shared-memory index is read as it stands.
    std::map<std::string, Value, std::less<>> values;
    std::string failure;
    for (const std::string& uri : {UriPath(file) + "?mode=ro", UriPath(file) + "?immutable=1"}) {
        sqlite3* raw = nullptr;
        const int opened = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        // Owns the handle before the result is checked, since sqlite3_open_v2 usually hands one
        // back even when it fails, and that one must be closed too.
        const sqlite::Database db(raw);
        try {
            if (opened != SQLITE_OK) {
                throw SqliteError(opened, raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(opened));
            }
            // The first attempt may have failed partway through the rows, so the second starts
            // from an empty map.
            values.clear();
            ReadRows(db.get(), values);
            return std::make_unique<MemorySettings>(std::move(values));
        } catch (const SqliteError& error) {
            // Only the last attempt's message survives into the exception thrown after the loop.
            failure = error.what();
        }
    }
    throw std::runtime_error("SqliteSettings: cannot read " + file.string() + ": " + failure);
}

SqliteSettings::Durability SqliteSettings::durability() const {
    Durability durability;
    for (const char* sql : {"PRAGMA journal_mode", "PRAGMA synchronous"}) {
        const Statement statement = Prepare(sql);
        if (sqlite3_step(statement.get()) == SQLITE_ROW) {
            if (std::string_view(sql) == "PRAGMA journal_mode") {
                durability.journalMode = std::string(ColumnText(statement.get(), 0));
            } else {
                durability.synchronous = sqlite3_column_int(statement.get(), 0);
            }
        }
    }
    return durability;
}

const Settings::Value* SqliteSettings::Find(std::string_view key) const {
    const auto found = values_.find(key);
    return found != values_.end() ? &found->second : nullptr;
}

void SqliteSettings::Store(std::string_view key, Value value) {
    {
        // The inner block ends before the value is moved into the map, so the bindings that point
        // into its text are cleared while that text is still in place.
        StatementUse use(upsert_.get());
        BindText(upsert_.get(), 1, key);
        if (const auto* text = std::get_if<std::string>(&value)) {
            BindText(upsert_.get(), 2, kStringTag);
            BindText(upsert_.get(), 3, *text);
        } else if (const auto* number = std::get_if<int>(&value)) {
            BindText(upsert_.get(), 2, kIntTag);
            sqlite3_bind_int(upsert_.get(), 3, *number);
        } else {
            // SQLite keeps NaN as NULL; loading reads NULL back as NaN.
            BindText(upsert_.get(), 2, kFloatTag);
            sqlite3_bind_double(upsert_.get(), 3, static_cast<double>(std::get<float>(value)));
        }
        Write(upsert_.get(), "write \"" + std::string(key) + "\"");
    }
    // Reached only after the commit; when Write throws, the map still holds the old value and
    // keeps matching the table.
    values_.insert_or_assign(std::string(key), std::move(value));
}

void SqliteSettings::Erase(std::string_view key) {
    {
        StatementUse use(delete_.get());
        BindText(delete_.get(), 1, key);
        // Deleting a key that is not there still succeeds: the statement matches no rows and the
        // map is left as it was.
        Write(delete_.get(), "delete \"" + std::string(key) + "\"");
    }
    if (const auto found = values_.find(key); found != values_.end()) {
        values_.erase(found);
    }
}

void SqliteSettings::EraseAll() {
    {
        StatementUse use(deleteAll_.get());
        Write(deleteAll_.get(), "delete all settings");
    }
    values_.clear();
}

void SqliteSettings::Open() {
    sqlite::StoreOptions options;
    options.owner = kOwner;
    options.busyTimeout = busyTimeout_;
    // db_ is not assigned until OpenStore returns, so Load works on the handle it is given rather
    // than on the member.
    options.setUp = [this](sqlite3* db) { Load(db); };
    db_ = sqlite::OpenStore(file_, options);
    begin_ = Prepare("BEGIN IMMEDIATE");
    commit_ = Prepare("COMMIT");
    rollback_ = Prepare("ROLLBACK");
    // Prepared only after the store is open, as SQLite refuses to compile a statement on a table
    // that does not exist. On a known key the update replaces the type along with the value, so a
    // setting can change from int to string.
    upsert_ = Prepare(
        "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
    delete_ = Prepare("DELETE FROM settings WHERE key = ?1");
    deleteAll_ = Prepare("DELETE FROM settings");
}

void SqliteSettings::Load(sqlite3* db) {
    sqlite::Exec(db, "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)",
                 kOwner);
    values_.clear();
    ReadRows(db, values_);
}

// Statements go before the connection, because sqlite3_close refuses to close one that still has
// unfinalized statements. Resetting empty pointers does nothing, so this also suits a
// half-finished Open and a second call.
void SqliteSettings::Close() {
    deleteAll_.reset();
    delete_.reset();
    upsert_.reset();
    rollback_.reset();
    commit_.reset();
    begin_.reset();
    db_.reset();
}

SqliteSettings::Statement SqliteSettings::Prepare(const char* sql) const {
    sqlite3_stmt* raw = nullptr;
    const int result = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (result != SQLITE_OK) {
        throw SqliteError(result, sqlite3_errmsg(db_.get()));
    }
    return statement;
}

// Runs one already bound change between BEGIN IMMEDIATE and COMMIT, throwing if any of the three
// fails. Taking the write lock at the start makes a competing writer show up before the change is
// tried.
void SqliteSettings::Write(sqlite3_stmt* change, std::string_view what) {
    const auto fail = [&](int result) {
        // Copied before the rollback, which would overwrite the connection's last message.
        const std::string message = sqlite3_errmsg(db_.get());
        // Autocommit is on when no transaction is open, as after a failed BEGIN, or when SQLite
        // has already rolled back by itself; a ROLLBACK would then be an error.
        if (!sqlite3_get_autocommit(db_.get())) {
            sqlite3_step(rollback_.get());
            sqlite3_reset(rollback_.get());
        }
        throw SqliteError(result, "SqliteSettings: could not " + std::string(what) + " in " + file_.string() +
                                      ": " + message);
    };
    int result = sqlite3_step(begin_.get());
    // Reset straight after the step so that the statement can run again for the next change and
    // does not stay active on the connection.
    sqlite3_reset(begin_.get());
    if (result != SQLITE_DONE) {
        fail(result);
    }
    result = sqlite3_step(change);
    sqlite3_reset(change);
    if (result != SQLITE_DONE) {
        fail(result);
    }
    result = sqlite3_step(commit_.get());
    sqlite3_reset(commit_.get());
    if (result != SQLITE_DONE) {
        fail(result);
    }
}

}  // namespace engine
