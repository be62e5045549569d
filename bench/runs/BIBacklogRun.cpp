// A game tracking records at a steady rate to a slow BI collector, on the wall clock: how many
// records the outbox drops, how many still wait at the end, and how many posts carried them.
//
//   bi-backlog-run [SECONDS [RECORDS_PER_SECOND [ANSWER_MS [OUTBOX_CAPACITY]]]]
//
// Defaults: 300 s, 10 records a second, answers after 2000 ms, the game's outbox of 10,000.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "analytics/BIService.h"
#include "fixtures/LocalHttpServer.h"

namespace {

using Gemwick::Testing::LocalHttpServer;
using Gemwick::Testing::RecordedRequest;
using Gemwick::Testing::Reply;
using Tandry::Services::BI::BIConfig;
using Tandry::Services::BI::BIEventArgs;
using Tandry::Services::BI::BIService;

}  // namespace

// Runs the service against a local collector in real time, prints one line of totals and removes
// its scratch folder.
int main(int argc, char** argv) {
    const auto argument = [&](int index, long fallback) { return argc > index ? std::atol(argv[index]) : fallback; };
    const long seconds = argument(1, 300);
    const long rate = argument(2, 10);
    const long answerMs = argument(3, 2000);
    const long capacity = argument(4, 10'000);

    // Declared before the collector, so they outlive the handler that holds references to them;
    // atomic because it updates them while this thread is tracking.
    std::atomic<long> delivered{0};
    std::atomic<long> posts{0};
    LocalHttpServer collector;
    collector.SetHandler([&](const RecordedRequest& request) {
        // The wait comes before the counting, so a post still being held here is in neither total.
        std::this_thread::sleep_for(std::chrono::milliseconds(answerMs));
        ++posts;
        // One post can carry several records, so this adds the length of its event list while
        // `posts` goes up by one.
        delivered += static_cast<long>(nlohmann::json::parse(request.body).at("events").size());
        return Reply::With(200, "{}");
    });

    // The process id keeps runs going on at the same time out of one another's outbox.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("gemwick-bi-backlog-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    BIConfig config;
    config.url = collector.url();
    config.globalEventArgs.vertical = "games";
    config.globalEventArgs.game = "Gemwick_Android";
    config.outboxFile = folder / "bi-outbox.db";
    config.outboxCapacity = capacity;
    auto service = std::make_unique<BIService>();
    service->Initialize(config);

    const auto start = std::chrono::steady_clock::now();
    long tracked = 0;
    for (; tracked < seconds * rate; ++tracked) {
        // Each record is due at a time measured from the start, so delays do not add up and a late
        // loop catches up without sleeping. At 10 records a second, record 25 is due after
        // 2,500,000 microseconds; multiplying first keeps the fractions of a second.
        std::this_thread::sleep_until(start + std::chrono::microseconds(tracked * 1'000'000 / rate));
        BIEventArgs e;
        e.level = "7";
        e.param1 = std::to_string(tracked);
        e.param2 = "310";
        service->Track("levelStart", e);
    }
    service->FlushToOutbox();
    const auto counts = service->OutboxCounts();
    std::printf("tracked %ld delivered %ld dropped %lld waiting %lld posts %ld (%ld s, %ld records/s, answers after "
                "%ld ms, outbox of %ld)\n",
                tracked, delivered.load(), static_cast<long long>(counts.droppedRecords),
                static_cast<long long>(counts.pendingRecords), posts.load(), seconds, rate, answerMs, capacity);
    std::fflush(stdout);
    // The service goes before the folder, since its outbox file lives there.
    service.reset();
    // With an error code the removal does not throw on a filesystem error, and the run still
    // returns 0.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
