#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;

// How every store of the program opens its SQLite file, so that they all keep their writes, wait
// for one another and recover from damage the same way.
namespace engine::sqlite {

// An SQLite failure with its primary result code.
class Error : public std::runtime_error {
public:
    Error(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }
    // The file is not a database, or its pages are damaged.
    bool unreadable() const;

private:
    int code_;
};

struct Closer {
    void operator()(sqlite3* db) const;
};
using Database = std::unique_ptr<sqlite3, Closer>;

struct StoreOptions {
    // The store's name at the start of its log lines and errors.
    std::string_view owner = "store";
    std::chrono::milliseconds busyTimeout{2'000};
    // One connection shared by several threads.
    bool serialized = false;
    // A file that is not an SQLite database at all is refused (Error) and left as it is, rather
    // than moved aside: it may be one of the user's own, named by mistake. Damaged pages of a
    // database are still moved aside.
    bool refuseForeignFiles = false;
    // Runs on every connection once it is checked: the schema, reading what the store keeps in
    // memory. Damage found here counts as an unreadable file too. Throws Error.
    std::function<void(sqlite3*)> setUp;
};

// Opens or creates the store's file and its folder: a new file is made readable by its owner
// only (its journal files take the same mode), writes go to a write-ahead log synced at each
// checkpoint (a kill of the process loses no commit), a busy file is waited for, and the whole
// file is checked. A file that is not a readable database is moved aside with MoveAside and
// replaced by an empty one. An empty path keeps the store in memory. Throws Error.
Database OpenStore(const std::filesystem::path& file, const StoreOptions& options);

// Moves `file` and its "-wal", "-shm" and "-journal" files (those that exist) to one new name,
// "<file>.unreadable" or "<file>.unreadable.N" with the first N free for all of them, and logs one
// line naming both and `reason`. Answers the new name. Throws std::runtime_error when it cannot.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string_view owner, std::string_view reason);

// Runs statements that return no rows. Throws Error.
void Exec(sqlite3* db, const char* sql, std::string_view owner = "store");

}  // namespace engine::sqlite
