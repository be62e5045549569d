/*
 * Checks the store that holds batches of records until they are posted, mostly on a real SQLite
 * file in a temporary folder. Add appends a batch, OldestPending or NextToSend hands one out, and
 * Remove, Reject or Split then settles it by its row. NextToSend also joins waiting batches and
 * fixes what a post contains, so calling it changes what later calls return. Tests of damaged or
 * older files prepare the bytes or tables first and open the outbox on them afterwards.
 */
#include "tests/analytics/CollectorSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "analytics/BIOutbox.h"
#include "engine/Log.h"

namespace {

using Tandry::Services::BI::BIOutbox;
using Gemwick::Testing::TemporaryFolder;

TEST(BIOutbox, KeepsBatchesInOrderAcrossReopeningAndSetsRejectedOnesAside) {
    TemporaryFolder folder;
    const auto file = folder.path() / "outbox.db";
    {
        // The inner scope closes this outbox, so everything the second one returns must have come
        // from the file.
        BIOutbox outbox(file, 100);
        outbox.Add(R"({"events":[1]})", 1);
        outbox.Add(R"({"events":[2,3]})", 2);
        outbox.Add(R"({"events":[4]})", 1);
    }
    BIOutbox outbox(file, 100);
    auto oldest = outbox.OldestPending();
    ASSERT_TRUE(oldest);
    EXPECT_EQ(oldest->body, R"({"events":[1]})");
    outbox.Reject(oldest->row, 400);
    oldest = outbox.OldestPending();
    ASSERT_TRUE(oldest);
    EXPECT_EQ(oldest->body, R"({"events":[2,3]})");
    EXPECT_EQ(oldest->records, 2);
    outbox.Remove(oldest->row);
    // Of three batches, one was rejected and one removed. The one left holds a single record, and
    // the rejected batch is counted apart from the pending ones.
    const BIOutbox::Counts counts = outbox.counts();
    EXPECT_EQ(counts.pendingBatches, 1);
    EXPECT_EQ(counts.pendingRecords, 1);
    EXPECT_EQ(counts.rejectedBatches, 1);
}

TEST(BIOutbox, AnUnreadableFileIsMovedAsideAndAnEmptyOneStarted) {
    TemporaryFolder folder;
    const auto file = folder.path() / "outbox.db";
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before the outbox opens it.
    std::ofstream(file) << std::string(4096, 'x');
    std::vector<std::string> errors;
    engine::log::SetSink([&errors](engine::LogType type, std::string_view line) {
        if (type == engine::LogType::Error) {
            errors.emplace_back(line);
        }
    });
    BIOutbox outbox(file, 100);
    // The sink holds a reference to the local errors, so it must be taken out before the test
    // returns.
    engine::log::SetSink({});
    EXPECT_EQ(outbox.counts().pendingBatches, 0);
    outbox.Add(R"({"events":[1]})", 1);
    EXPECT_EQ(outbox.counts().pendingBatches, 1);
    auto aside = file;
    aside += ".unreadable";
    EXPECT_TRUE(std::filesystem::exists(aside));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(aside.string()), std::string::npos) << errors[0];
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Appends to the file name itself, where the path operator / would add a folder level. The path is
// taken by value, so the caller's stays unchanged.
std::filesystem::path WithSuffix(std::filesystem::path file, const char* suffix) { return file += suffix; }

// An outbox of 200 batches, checkpointed into its file.
void FillAndClose(const std::filesystem::path& file) {
    // The capacity is far above 200 records, so none is dropped. Bodies of over 400 bytes each add
    // up to more than 80,000 bytes, enough for the 16 pages that DamageOnePage asks for.
    BIOutbox outbox(file, 100'000);
    for (int i = 0; i < 200; ++i) {
        outbox.Add(R"({"events":[")" + std::string(400, 'r') + R"("]})", 1);
    }
}

// Overwrites one page in the middle of the file, its header left intact.
std::string DamageOnePage(const std::filesystem::path& file) {
    std::string bytes = ReadBytes(file);
    EXPECT_GE(bytes.size(), 16u * 4096u);
    // Integer division lands on a page boundary near the middle: for 24 pages, 98304 / 8192 * 4096
    // = 49152, the start of page 13. Starting inside a page would damage two of them.
    bytes.replace(bytes.size() / 8192 * 4096, 4096, std::string(4096, '\xAB'));
    WriteBytes(file, bytes);
    return bytes;
}

TEST(BIOutbox, AFileDamagedMidWayIsMovedAsideOnOpenAndTheLaunchsRecordsAreKept) {
    TemporaryFolder folder;
    const auto file = folder.path() / "bi-outbox.db";
    FillAndClose(file);
    // Without a log beside it, the file alone holds all the batches, so the damage below cannot be
    // made good from elsewhere.
    ASSERT_FALSE(std::filesystem::exists(WithSuffix(file, "-wal")));
    const std::string damaged = DamageOnePage(file);

    engine::log::SetSink([](engine::LogType, std::string_view) {});
    BIOutbox outbox(file, 100'000);
    engine::log::SetSink({});
    EXPECT_NO_THROW(outbox.Add(R"({"events":["new"]})", 1));
    EXPECT_EQ(outbox.counts().pendingBatches, 1);
    // Compared inside EXPECT_TRUE, so a mismatch does not print two whole binary files.
    EXPECT_TRUE(ReadBytes(WithSuffix(file, ".unreadable")) == damaged);
}

TEST(BIOutbox, ADamagedFileMovesAsideWithTheWriteAheadLogOfItsLastCommits) {
    TemporaryFolder folder;
    const auto original = folder.path() / "original.db";
    const auto file = folder.path() / "bi-outbox.db";
    FillAndClose(original);
    {
        // A process killed after three more commits leaves them in the log only.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(original.c_str(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw,
                               "PRAGMA wal_autocheckpoint=0;"
                               "INSERT INTO batches (batchId, body, records) VALUES ('a', '{}', 1), ('b', '{}', 1);"
                               "INSERT INTO batches (batchId, body, records) VALUES ('c', '{}', 1);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Both files are copied while the connection is still open. Closing the last connection
        // would move the log into the database and delete it.
        std::filesystem::copy_file(original, file);
        std::filesystem::copy_file(WithSuffix(original, "-wal"), WithSuffix(file, "-wal"));
        sqlite3_close(raw);
    }
    // Read before the outbox opens, as the log has to be moved aside byte for byte.
    const std::string log = ReadBytes(WithSuffix(file, "-wal"));
    ASSERT_FALSE(log.empty());
    const std::string damaged = DamageOnePage(file);

    engine::log::SetSink([](engine::LogType, std::string_view) {});
    {
        BIOutbox outbox(file, 100);
        outbox.Add(R"({"events":[1]})", 1);
        EXPECT_EQ(outbox.counts().pendingBatches, 1);
    }
    engine::log::SetSink({});
    const auto aside = WithSuffix(file, ".unreadable");
    EXPECT_TRUE(ReadBytes(aside) == damaged);
    // The log's name follows the new name of its database, ending in ".unreadable-wal", which is
    // where SQLite looks for it when the moved file is opened.
    EXPECT_TRUE(ReadBytes(WithSuffix(aside, "-wal")) == log);
    EXPECT_EQ(BIOutbox(file, 100).counts().pendingBatches, 1);
}

TEST(BIOutbox, ItsFilesAreReadableByTheirOwnerOnly) {
    TemporaryFolder folder;
    const auto file = folder.path() / "bi-outbox.db";
    // With this mask a newly created file would commonly be readable by everyone, so the
    // owner-only permissions checked below cannot be owed to the environment. The mask belongs to
    // the whole process and is put back afterwards.
    const mode_t previous = ::umask(022);
    BIOutbox outbox(file, 100);
    outbox.Add(R"({"events":[1]})", 1);
    ::umask(previous);
    // The outbox is still open here. SQLite normally deletes the -wal and -shm files when the last
    // connection closes.
    for (const auto& written : {file, WithSuffix(file, "-wal"), WithSuffix(file, "-shm")}) {
        SCOPED_TRACE(written.string());
        ASSERT_TRUE(std::filesystem::exists(written));
        const auto others = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
        EXPECT_EQ(std::filesystem::status(written).permissions() & others, std::filesystem::perms::none);
    }
}

std::string BodyOf(const std::vector<int>& numbers) {
    std::string body = R"({"events":[)";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The text in "t" holds a comma, closing brackets and an escaped quote, so code that joins
        // or splits bodies has to respect JSON strings and cannot just search for separators.
        body += (i > 0 ? "," : "") + std::string(R"({"n":")") + std::to_string(numbers[i]) + R"(","t":"a,]}\""})";
    }
    return body + "]}";
}

TEST(BIOutbox, BatchesOfAnOlderFileCountAsPostedAndLeaveAsTheyWere) {
    TemporaryFolder folder;
    const auto file = folder.path() / "bi-outbox.db";
    {
        // The file as builds before the joined posts wrote it.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw,
                               "CREATE TABLE batches (row INTEGER PRIMARY KEY AUTOINCREMENT, batchId TEXT NOT NULL,"
                               " body TEXT NOT NULL, records INTEGER NOT NULL, rejectedStatus INTEGER);"
                               "INSERT INTO batches (batchId, body, records) VALUES"
                               " ('a', '{\"events\":[1]}', 1), ('b', '{\"events\":[2]}', 1);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }
    BIOutbox outbox(file, 100);
    outbox.Add(R"({"events":[3]})", 1);
    std::vector<std::string> ids;
    // Both caps leave room for all three batches in one post, so three separate ids show that the
    // two old ones were not joined. The old table has no column that tells whether a batch was
    // posted.
    while (const auto batch = outbox.NextToSend(100, 1u << 20)) {
        ids.push_back(batch->batchId);
        outbox.Remove(batch->row);
    }
    // One of them may have been posted and stored: each keeps its id and body.
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], "a");
    EXPECT_EQ(ids[1], "b");
}

TEST(BIOutbox, WaitingBatchesLeaveJoinedInOrderWithinTheCapsAndAPostedOneLeavesAsItWas) {
    struct Case {
        const char* name;
        std::int64_t maxRecords;
        std::size_t maxBytes;
        std::vector<std::vector<int>> posts;
    };
    // Five batches of two records each; the first was posted once before.
    const Case cases[] = {
        {"records cap", 5, 1u << 20, {{0, 1}, {2, 3, 4, 5}, {6, 7, 8, 9}}},
        {"bytes cap", 100, BodyOf({2, 3, 4, 5, 6, 7}).size(), {{0, 1}, {2, 3, 4, 5, 6, 7}, {8, 9}}},
        {"no room for two", 1, 1u << 20, {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}}},
    };
    // Under the cap of 5 records two batches make 4 and a third would make 6. The bytes cap equals
    // the body of six records, so a body of exactly that size still fits. A cap of 1 is less than
    // any batch holds, yet each leaves whole.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BIOutbox outbox({}, 100);
        outbox.Add(BodyOf({0, 1}), 2);
        // Handing the batch out counts as posting it, even though it is neither removed nor
        // rejected. It therefore leaves alone later, although others then wait behind it.
        const auto first = outbox.NextToSend(c.maxRecords, c.maxBytes);
        ASSERT_TRUE(first);
        for (int n = 2; n < 10; n += 2) {
            outbox.Add(BodyOf({n, n + 1}), 2);
        }
        std::vector<std::string> ids;
        for (const std::vector<int>& expected : c.posts) {
            const auto batch = outbox.NextToSend(c.maxRecords, c.maxBytes);
            ASSERT_TRUE(batch);
            EXPECT_EQ(batch->body, BodyOf(expected));
            EXPECT_EQ(batch->records, static_cast<std::int64_t>(expected.size()));
            // Sent again, a post is the same body under the same id.
            const auto again = outbox.NextToSend(c.maxRecords, c.maxBytes);
            EXPECT_EQ(again->batchId, batch->batchId);
            EXPECT_EQ(again->body, batch->body);
            ids.push_back(batch->batchId);
            outbox.Remove(batch->row);
        }
        EXPECT_EQ(ids.front(), first->batchId);
        EXPECT_FALSE(outbox.NextToSend(c.maxRecords, c.maxBytes));
    }
}

TEST(BIOutbox, ASplitBatchIsReplacedByItsHalvesInItsPlace) {
    BIOutbox outbox({}, 100);
    outbox.Add(BodyOf({0, 1, 2, 3, 4}), 5);
    outbox.Add(BodyOf({5}), 1);
    const auto whole = outbox.NextToSend(5, 1u << 20);
    outbox.Add(BodyOf({6}), 1);
    // Five records split into two and three. Batches 5 and 6 were added before the split, so the
    // halves must take the old place and not go to the end.
    ASSERT_TRUE(outbox.Split(whole->row));
    std::vector<std::string> bodies;
    std::vector<std::string> ids{whole->batchId};
    while (const auto batch = outbox.NextToSend(1, 1u << 20)) {
        bodies.push_back(batch->body);
        ids.push_back(batch->batchId);
        // Only a batch of one record reaches Split here, and it must be refused. Splitting a
        // larger one would change the queue being read.
        EXPECT_FALSE(batch->records == 1 && outbox.Split(batch->row));
        outbox.Remove(batch->row);
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{BodyOf({0, 1}), BodyOf({2, 3, 4}), BodyOf({5}), BodyOf({6})}));
    // The list starts with the id of the whole batch, so equal sizes mean that neither half reuses
    // it.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
}

}  // namespace
