#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "apps/gemwick-devserver/RequestChecks.h"
#include "engine/SqliteStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Gemwick::DevServer {

// A store that cannot be opened or written; the text names the file or the operation and
// SQLite's reason.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Everything the server received, in one SQLite file: the configuration requests, the BI
// batches record by record, the messages and the bid requests. Each write is one transaction,
// so a batch is stored whole or not at all, and keeps the dashboard's figures (the summary_*
// tables) up to date in the same transaction. Safe to use from the server's threads: one
// connection behind one lock.
class DevStore {
public:
    // A value bound to a query's "?" or read from a column.
    using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

    // One row of a read: its columns by position.
    class Row {
    public:
        explicit Row(sqlite3_stmt* statement) : statement_(statement) {}
        std::int64_t Int(int column) const;
        double Real(int column) const;
        std::string Text(int column) const;
        bool IsNull(int column) const;
        // A column holding JSON text, parsed with its member order kept.
        nlohmann::ordered_json Json(int column) const;

    private:
        sqlite3_stmt* statement_;
    };

    // Opens or creates the file (and its folder) as every store does (engine::sqlite::OpenStore);
    // a file that is not SQLite at all is refused and left alone. Throws StoreError.
    explicit DevStore(const std::filesystem::path& file);
    ~DevStore();
    DevStore(const DevStore&) = delete;
    DevStore& operator=(const DevStore&) = delete;

    // $XDG_DATA_HOME/gemwick-devserver/devserver.db, or under $HOME/.local/share when
    // XDG_DATA_HOME is unset or relative; the working folder's gemwick-devserver/ otherwise.
    static std::filesystem::path DefaultPath();

    // Times are milliseconds since 1970 (UTC).
    void AddConfigRequest(std::int64_t receivedAt, std::string_view gameId, std::string_view peer,
                          const nlohmann::ordered_json& request);
    // Stores every record of the batch's "events" (a batch that CheckBatch accepted) with the
    // batch's receive time. With a batch id that was stored before, stores nothing but counts
    // the repeat, and answers false; an empty id is never a repeat.
    bool AddBatch(std::int64_t receivedAt, std::string_view batchId, const nlohmann::ordered_json& batch);
    void AddMessage(std::int64_t receivedAt, std::string_view kind, std::string_view name,
                    const nlohmann::ordered_json& body);
    // Records one bid request; answers whether its "cb" was new to the store.
    bool AddBid(std::int64_t receivedAt, std::string_view account, std::string_view cb, const QueryPairs& query,
                bool bid, double price);

    // Runs a read-only query, calling `row` for each result row, under the store's lock.
    void Read(std::string_view sql, std::initializer_list<Value> params, const std::function<void(const Row&)>& row) const;
    // The first column of the first row as an integer (0 without rows).
    std::int64_t Count(std::string_view sql, std::initializer_list<Value> params = {}) const;

    const std::filesystem::path& file() const { return file_; }

private:
    void Execute(const char* sql);
    void Transaction(const std::function<void()>& work);
    void Run(std::string_view sql, std::initializer_list<Value> params);
    std::int64_t LastId() const;
    // Adds `amount` to one of the summary's totals.
    void AddToTotal(const char* name, Value amount);
    // Adds the records of the batches with ids from `first` to `last` to the summary's figures.
    void SummariseBatches(std::int64_t first, std::int64_t last);
    void SummariseEverything();

    std::filesystem::path file_;
    mutable std::mutex lock_;
    engine::sqlite::Database db_;
};

}  // namespace Gemwick::DevServer
