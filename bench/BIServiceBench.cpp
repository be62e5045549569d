// The BI service's two costs: what Track costs the main thread (its median per call and the heap
// allocations it makes there), and whether the service keeps up with 10,000 records a second to
// a collector on this machine with none lost.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/BIService.h"
#include "engine/ThreadMark.h"
#include "fixtures/LocalHttpServer.h"

namespace {

// Allocations are counted on the thread that asks for it only: the service's own threads
// allocate for the merged records and the batches, which is not the main thread's cost.
std::atomic<const void*> countingThread{nullptr};
std::atomic<long long> allocationsHere{0};

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (countingThread.load(std::memory_order_relaxed) == engine::ThisThreadMark()) {
        allocationsHere.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using Gemwick::Testing::LocalHttpServer;
using Tandry::Services::BI::BIConfig;
using Tandry::Services::BI::BIEventArgs;
using Tandry::Services::BI::BIService;

// A level-start record as the BI provider makes it.
BIEventArgs LevelStartRecord() {
    BIEventArgs e;
    e.level = "7";
    e.param1 = "4";
    e.param2 = "310";
    e.param3 = "2";
    return e;
}

BIConfig ConfigFor(const LocalHttpServer& collector) {
    BIConfig config;
    config.url = collector.url();
    config.globalEventArgs = BIEventArgs::Empty();
    config.globalEventArgs.vertical = "games";
    config.globalEventArgs.game = "Gemwick_Android";
    config.globalEventArgs.os = "Android_10";
    config.globalEventArgs.device = "m";
    config.outboxCapacity = 1'000'000;
    return config;
}

std::size_t ReceivedRecords(const LocalHttpServer& collector) {
    std::size_t records = 0;
    for (const auto& request : collector.requests()) {
        records += nlohmann::json::parse(request.body).at("events").size();
    }
    return records;
}

// Track on the main thread, one call at a time: the median of the calls and the allocations
// per call beyond building the record.
void BM_TrackMainThread(benchmark::State& state) {
    LocalHttpServer collector;
    BIService service;
    service.Initialize(ConfigFor(collector));
    constexpr int kCalls = 20'000;
    // One warm-up round leaves the queue's storage in place for the measured ones.
    for (int i = 0; i < kCalls; ++i) {
        service.Track("levelStart", LevelStartRecord());
    }
    service.FlushToOutbox();
    std::vector<double> samples;
    samples.reserve(kCalls);
    long long allocations = 0;
    long long calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        samples.clear();
        state.ResumeTiming();
        for (int i = 0; i < kCalls; ++i) {
            BIEventArgs e = LevelStartRecord();
            const auto start = std::chrono::steady_clock::now();
            countingThread.store(engine::ThisThreadMark(), std::memory_order_relaxed);
            service.Track("levelStart", std::move(e));
            countingThread.store(nullptr, std::memory_order_relaxed);
            samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        allocations += allocationsHere.exchange(0, std::memory_order_relaxed);
        calls += kCalls;
        state.PauseTiming();
        service.FlushToOutbox();
        state.ResumeTiming();
    }
    std::nth_element(samples.begin(), samples.begin() + kCalls / 2, samples.end());
    state.counters["median_us"] = samples[kCalls / 2];
    state.counters["allocs/track"] = static_cast<double>(allocations) / static_cast<double>(calls);
    service.OnApplicationQuit();
}
BENCHMARK(BM_TrackMainThread)->Iterations(5)->Unit(benchmark::kMillisecond);

// 10,000 records a second for three seconds, paced in steps of a millisecond, then the quit:
// every record must have reached the collector.
void BM_Sustained10000PerSecond(benchmark::State& state) {
    constexpr int kSeconds = 3;
    constexpr int kPerMillisecond = 10;
    for (auto _ : state) {
        LocalHttpServer collector;
        BIService service;
        service.Initialize(ConfigFor(collector));
        const auto start = std::chrono::steady_clock::now();
        int tracked = 0;
        for (int ms = 0; ms < kSeconds * 1000; ++ms) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(ms));
            for (int i = 0; i < kPerMillisecond; ++i) {
                BIEventArgs e = LevelStartRecord();
                e.param5 = std::to_string(tracked++);
                service.Track("levelStart", std::move(e));
            }
        }
        const double trackSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        service.OnApplicationQuit();
        const std::size_t received = ReceivedRecords(collector);
        state.counters["tracked/s"] = tracked / trackSeconds;
        state.counters["received"] = static_cast<double>(received);
        state.counters["lost"] = static_cast<double>(tracked) - static_cast<double>(received);
        state.counters["batches"] = static_cast<double>(collector.requests().size());
    }
}
BENCHMARK(BM_Sustained10000PerSecond)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
