#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/SqliteStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Stored key-value settings: strings, ints and floats under string keys.
//
// Each key holds one value of one type; setting it again replaces value and type.
// Reading across types: an int read as a float gives its value as a float, and a float read
// as an int gives it truncated toward zero (none when it is not a number or does not fit an
// int). Strings and numbers never convert: a string read as a number, or a number read as a
// string, gives none (or the fallback). HasKey answers for a value of any type.
class Settings {
public:
    using Value = std::variant<std::string, int, float>;

    virtual ~Settings() = default;

    std::optional<std::string> GetString(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view fallback) const;
    void SetString(std::string_view key, std::string_view value);

    std::optional<int> GetInt(std::string_view key) const;
    int GetInt(std::string_view key, int fallback) const;
    void SetInt(std::string_view key, int value);

    std::optional<float> GetFloat(std::string_view key) const;
    float GetFloat(std::string_view key, float fallback) const;
    void SetFloat(std::string_view key, float value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Every stored value by its key, in key order.
    using Values = std::map<std::string, Value, std::less<>>;
    virtual Values All() const = 0;

protected:
    Settings() = default;
    Settings(const Settings&) = default;
    Settings& operator=(const Settings&) = default;

    // The stored value of the key, or null. Valid until the next change.
    virtual const Value* Find(std::string_view key) const = 0;
    virtual void Store(std::string_view key, Value value) = 0;
    virtual void Erase(std::string_view key) = 0;
    virtual void EraseAll() = 0;
};

// Settings held in memory only, for tests and tools.
class MemorySettings : public Settings {
public:
    MemorySettings() = default;
    explicit MemorySettings(Values values) : values_(std::move(values)) {}
    Values All() const override { return values_; }

protected:
    const Value* Find(std::string_view key) const override;
    void Store(std::string_view key, Value value) override;
    void Erase(std::string_view key) override;
    void EraseAll() override;

private:
    Values values_;
};

// Settings stored in an SQLite file. Every change is committed before the call returns, so a
// crash loses nothing already set; reads come from a copy held in memory.
//
// A file that is not a readable database is moved aside with its journal files (to
// "<file>.unreadable", or with a numeric suffix when that name is taken), reported with one line
// on the engine log, and replaced by an empty store (engine::sqlite::OpenStore). Any other trouble opening it throws std::runtime_error naming the file. A
// failed write throws std::runtime_error naming the key, and leaves the value in memory as it
// was. For the main thread only.
class SqliteSettings : public Settings {
public:
    explicit SqliteSettings(std::filesystem::path file,
                            std::chrono::milliseconds busyTimeout = std::chrono::seconds(2));
    ~SqliteSettings() override;

    SqliteSettings(const SqliteSettings&) = delete;
    SqliteSettings& operator=(const SqliteSettings&) = delete;

    // $XDG_DATA_HOME/gemwick/settings.db, or ~/.local/share/gemwick/settings.db when
    // XDG_DATA_HOME is unset or relative, where ~ is $HOME or, without it, the account's home
    // folder. Throws std::runtime_error when there is no home folder at all. The constructor
    // creates the folder.
    static std::filesystem::path DefaultPath();

    // The values stored in `file`, read without writing anything there (for a folder that
    // cannot be written), as settings kept in memory from then on. Null when there is no file;
    // throws std::runtime_error naming the file when it cannot be read.
    static std::unique_ptr<MemorySettings> ReadCopy(const std::filesystem::path& file);

    const std::filesystem::path& file() const { return file_; }
    Values All() const override { return values_; }

    // How the connection keeps its writes: a kill of the process loses no committed change in
    // WAL mode at any synchronous level; NORMAL (1) leaves only a power cut's last commits.
    struct Durability {
        std::string journalMode;
        int synchronous = -1;
    };
    Durability durability() const;

protected:
    const Value* Find(std::string_view key) const override;
    void Store(std::string_view key, Value value) override;
    void Erase(std::string_view key) override;
    void EraseAll() override;

private:
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    void Open();
    // Makes the table and reads every value into memory.
    void Load(sqlite3* db);
    void Close();
    Statement Prepare(const char* sql) const;
    // Runs one prepared change inside BEGIN IMMEDIATE ... COMMIT; throws naming `what`.
    void Write(sqlite3_stmt* change, std::string_view what);

    std::filesystem::path file_;
    std::chrono::milliseconds busyTimeout_;
    std::map<std::string, Value, std::less<>> values_;
    sqlite::Database db_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
    Statement upsert_;
    Statement delete_;
    Statement deleteAll_;
};

}  // namespace engine
