// A program that tracks BI records into an outbox file and then waits to be killed, so that the
// tests can end a process at a chosen moment and start again from what it left on disk.
//   gemwick_bi_probe OUTBOX URL FIRST COUNT [COUNT...]
// Tracks COUNT records "probe" (param1 = FIRST, FIRST + 1, ...) for each COUNT, storing each
// group as one batch and printing "stored N" after it; then prints "waiting" and sleeps.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "analytics/BIService.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: gemwick_bi_probe OUTBOX URL FIRST COUNT [COUNT...]\n");
        return 2;
    }
    using Tandry::Services::BI::BIEventArgs;
    using Tandry::Services::BI::BIService;
    Tandry::Services::BI::BIConfig config;
    config.url = argv[2];
    config.outboxFile = argv[1];
    config.globalEventArgs.vertical = "games";
    config.retryFirstDelay = std::chrono::milliseconds(50);
    config.retryMaxDelay = std::chrono::milliseconds(200);
    BIService service;
    service.Initialize(config);
    int next = std::atoi(argv[3]);
    for (int group = 4; group < argc; ++group) {
        const int count = std::atoi(argv[group]);
        for (int i = 0; i < count; ++i) {
            BIEventArgs e;
            e.param1 = std::to_string(next++);
            service.Track("probe", std::move(e));
        }
        service.FlushToOutbox();
        std::printf("stored %d\n", count);
        std::fflush(stdout);
    }
    std::printf("waiting\n");
    std::fflush(stdout);
    while (true) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}
