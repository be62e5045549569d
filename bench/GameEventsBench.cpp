// Raising hooks on the event hub: the cost with no listener, and that a raise allocates nothing.
#include "services/GameEvents.h"

#include "engine/World.h"
#include "engine/World.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<long> allocations{0};

}  // namespace

// The replaced pair below is a matched malloc/free pair; g++ 12 cannot see that once the
// calls are inlined into the standard library and reports a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Tandry::EventData_Level;
using Tandry::GameEvents;

struct Listener {
    int heard = 0;
    void OnLevel(const EventData_Level& data) { heard += data.levelID; }
};

void ReportAllocations(benchmark::State& state, long before) {
    state.counters["allocs/raise"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                        benchmark::Counter::kAvgIterations);
}

void BM_RaiseWithNoSubscribers(benchmark::State& state) {
    engine::World world;
    const EventData_Level data{.levelID = 3};
    const long before = allocations.load();
    // Each raise reaches the hub through its world, as the game's code does.
    for (auto _ : state) {
        world.Get<GameEvents>().cb_LevelProgress.Raise(0.5f);
        world.Get<GameEvents>().cb_LevelStarted.Raise(data);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_RaiseWithNoSubscribers);

void BM_RaiseToSubscribers(benchmark::State& state) {
    engine::World world;
    std::vector<Listener> listeners(static_cast<std::size_t>(state.range(0)));
    std::vector<Tandry::Subscription> tokens;
    for (Listener& listener : listeners) {
        tokens.push_back(world.Get<GameEvents>().cb_LevelStarted.Subscribe(&listener, &Listener::OnLevel));
    }
    const EventData_Level data{.levelID = 3};
    const long before = allocations.load();
    for (auto _ : state) {
        world.Get<GameEvents>().cb_LevelStarted.Raise(data);
    }
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(listeners.front().heard);
}
BENCHMARK(BM_RaiseToSubscribers)->Arg(1)->Arg(4)->Arg(16);

}  // namespace
