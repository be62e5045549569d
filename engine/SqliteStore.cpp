#include "engine/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <array>
#include <system_error>

#include "engine/Log.h"

namespace engine::sqlite {

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 3> kCompanions{"-wal", "-shm", "-journal"};

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

bool Exists(const fs::path& file) {
    std::error_code error;
    return fs::exists(fs::symlink_status(file, error));
}

std::string Prefix(std::string_view owner) { return std::string(owner) + ": "; }

// SQLite's integrity messages may span several lines; a log line is one.
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return line;
}

// The file and its journals hold every stored record (the outbox holds the advertising id of
// each), so only their owner may read them. SQLite gives its journals the database's mode.
void KeepPrivate(const fs::path& file) {
    const int made = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (made >= 0) {
        // A file of our own making: no connection holds a lock on it that closing would drop.
        ::close(made);
        return;
    }
    // A file made by an older build keeps its records to its owner from now on.
    for (const fs::path& existing : {file, WithSuffix(file, "-wal"), WithSuffix(file, "-shm")}) {
        ::chmod(existing.c_str(), S_IRUSR | S_IWUSR);
    }
}

// The rows of one statement stepped to its end; answers its first row's first column.
std::string Step(sqlite3* db, const char* sql, std::string_view owner) {
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    std::string first;
    bool seen = false;
    while (result == SQLITE_OK || result == SQLITE_ROW) {
        result = sqlite3_step(statement);
        if (result == SQLITE_ROW && !seen) {
            seen = true;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            first = text != nullptr ? text : "";
        }
    }
    const std::string message = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    if (result != SQLITE_DONE) {
        throw Error(result & 0xff, Prefix(owner) + message);
    }
    return first;
}

Database Connect(const fs::path& file, const StoreOptions& options) {
    const bool inMemory = file.empty();
    if (!inMemory) {
        KeepPrivate(file);
    }
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | (options.serialized ? SQLITE_OPEN_FULLMUTEX : 0);
    const int opened = sqlite3_open_v2(inMemory ? ":memory:" : file.c_str(), &raw, flags, nullptr);
    Database db(raw);
    if (opened != SQLITE_OK) {
        throw Error(opened & 0xff, Prefix(options.owner) + "cannot open " + (inMemory ? ":memory:" : file.string()) +
                                       ": " + (raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(opened)));
    }
    sqlite3_busy_timeout(db.get(), static_cast<int>(options.busyTimeout.count()));
#ifdef __EMSCRIPTEN__
    // In a browser the files live in the page's memory until it writes them to IndexedDB: each
    // commit asks for that, on the page's own thread, which runs it once the commit is done.
    sqlite3_commit_hook(
        db.get(),
        [](void*) {
            MAIN_THREAD_ASYNC_EM_ASM({
                if (Module.saveToBrowser) Module.saveToBrowser();
            });
            return 0;
        },
        nullptr);
#endif
    try {
        Step(db.get(), "PRAGMA journal_mode=WAL", options.owner);
        Step(db.get(), "PRAGMA synchronous=NORMAL", options.owner);
        // Damage is found here, before a write trips on it and every later write with it.
        if (const std::string check = Step(db.get(), "PRAGMA quick_check", options.owner); check != "ok") {
            throw Error(SQLITE_CORRUPT, Prefix(options.owner) + check);
        }
        if (options.setUp) {
            options.setUp(db.get());
        }
    } catch (const Error&) {
        // The file and its log stay as they were found, for MoveAside to keep together: closing
        // copies nothing of the log into a damaged file, nor deletes it.
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        throw;
    }
    return db;
}

}  // namespace

bool Error::unreadable() const { return code_ == SQLITE_NOTADB || code_ == SQLITE_CORRUPT; }

void Closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void Exec(sqlite3* db, const char* sql, std::string_view owner) {
    char* message = nullptr;
    const int result = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (result != SQLITE_OK) {
        const std::string text = message != nullptr ? message : sqlite3_errstr(result);
        sqlite3_free(message);
        throw Error(result & 0xff, Prefix(owner) + text);
    }
}

Database OpenStore(const fs::path& file, const StoreOptions& options) {
    if (const fs::path folder = file.parent_path(); !folder.empty()) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) {
            throw Error(SQLITE_CANTOPEN, Prefix(options.owner) + "cannot create the folder " + folder.string() + ": " +
                                             error.message());
        }
    }
    try {
        return Connect(file, options);
    } catch (const Error& error) {
        if (file.empty() || !error.unreadable() || (options.refuseForeignFiles && error.code() == SQLITE_NOTADB)) {
            throw;
        }
        MoveAside(file, options.owner, error.what());
    }
    return Connect(file, options);
}

fs::path MoveAside(const fs::path& file, std::string_view owner, std::string_view reason) {
    const auto taken = [](const fs::path& name) {
        if (Exists(name)) {
            return true;
        }
        for (const std::string_view companion : kCompanions) {
            if (Exists(WithSuffix(name, companion))) {
                return true;
            }
        }
        return false;
    };
    fs::path aside = WithSuffix(file, ".unreadable");
    for (int number = 1; taken(aside); ++number) {
        aside = WithSuffix(file, ".unreadable." + std::to_string(number));
    }
    const std::string why = OneLine(reason);
    std::error_code error;
    fs::rename(file, aside, error);
    if (error) {
        throw std::runtime_error(Prefix(owner) + file.string() + " is not a readable database (" + why +
                                 ") and could not be moved to " + aside.string() + ": " + error.message());
    }
    // The write-ahead log holds commits not yet in the file, and the index describes that log: left
    // behind, they would be lost to the old file and read into the new one.
    for (const std::string_view companion : kCompanions) {
        if (Exists(WithSuffix(file, companion))) {
            fs::rename(WithSuffix(file, companion), WithSuffix(aside, companion), error);
            if (error) {
                throw std::runtime_error(Prefix(owner) + "could not move " + WithSuffix(file, companion).string() +
                                         " to " + WithSuffix(aside, companion).string() + ": " + error.message());
            }
        }
    }
    log::Error(Prefix(owner) + file.string() + " is not a readable database (" + why + "); moved it to " +
               aside.string() + " and started an empty store.");
    return aside;
}

}  // namespace engine::sqlite
