/*
 * Tests the outbox file by itself, without the service or any network. Batches must come back
 * oldest first after the file was closed and opened again, a rejected batch must not block those
 * behind it, and an unreadable file must not stop a new outbox from working.
 */
#include "tests/analytics/CollectorSupport.h"

#include <gtest/gtest.h>

#include <fstream>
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
        BIOutbox outbox(file, 100);
        outbox.Add(R"({"events":[1]})", 1);
        outbox.Add(R"({"events":[2,3]})", 2);
        outbox.Add(R"({"events":[4]})", 1);
    }
    // The first outbox was closed by the inner scope, so everything read from here on comes from
    // the file.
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
    const BIOutbox::Counts counts = outbox.counts();
    // Of three batches one was rejected and one removed, which leaves the last with its single
    // record.
    EXPECT_EQ(counts.pendingBatches, 1);
    EXPECT_EQ(counts.pendingRecords, 1);
    EXPECT_EQ(counts.rejectedBatches, 1);
}

TEST(BIOutbox, AnUnreadableFileIsMovedAsideAndAnEmptyOneStarted) {
    TemporaryFolder folder;
    const auto file = folder.path() / "outbox.db";
    std::ofstream(file) << std::string(4096, 'x');
    std::vector<std::string> errors;
    // Set before the outbox is built, because the constructor is what logs the error.
    engine::log::SetSink([&errors](engine::LogType type, std::string_view line) {
        if (type == engine::LogType::Error) {
            errors.emplace_back(line);
        }
    });
    BIOutbox outbox(file, 100);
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

}  // namespace
