// The board's hot paths on a 9 x 9 level with 6 colours: the possible-swap scan, match
// resolution, and one whole player move with its cascades resolved in fast-forward, as the
// simulator plays it. Each case also reports the heap allocations it makes per iteration.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "apps/gemwick-sim/playtest/LevelRunner.h"
#include "apps/gemwick-sim/playtest/Strategy.h"
#include "tests/support/BoardFixture.h"

namespace {

std::atomic<long long> allocations{0};

}  // namespace

// Every allocation of the program is counted; the pair below replaces the global allocator.
// g++ sees malloc behind new and free behind delete and would call them mismatched.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace Gemwick::Testing;
using Gemwick::Playtest::GreedyStrategy;
using Gemwick::Playtest::PlaySession;

constexpr const char* kSixColours =
    R"("availableColors": ["Blue", "Green", "Orange", "Purple", "Red", "Yellow"], "collectableChance": 0)";

// Counts the allocations made between construction and Report.
class AllocationCount {
public:
    AllocationCount() : start_(allocations.load()) {}
    void Report(benchmark::State& state) const {
        state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(allocations.load() - start_),
                                                           benchmark::Counter::kAvgIterations);
    }

private:
    long long start_;
};

void BM_DetectPossibleSwaps(benchmark::State& state) {
    BoardWorld w(LevelFromRows(std::vector<std::string>(9, std::string(9, '*')), kSixColours));
    const AllocationCount count;
    for (auto _ : state) {
        auto swaps = w.board().DetectPossibleSwaps();
        benchmark::DoNotOptimize(swaps.data());
    }
    count.Report(state);
}
BENCHMARK(BM_DetectPossibleSwaps);

// Resolution of a board with nothing to match: every detector scans the whole grid.
void BM_HandleMatchesStable(benchmark::State& state) {
    BoardWorld w(LevelFromRows(std::vector<std::string>(9, std::string(9, '*')), kSixColours));
    const AllocationCount count;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.board().HandleMatches(false));
    }
    count.Report(state);
}
BENCHMARK(BM_HandleMatchesStable);

// Resolution of three matches: a run of five, a T and a square-free run of three; the board is
// rebuilt outside the timing for each iteration.
void BM_HandleMatchesThree(benchmark::State& state) {
    BoardWorld w(LevelFromRows({"RRRRRGBOP", "GBOPYOPYG", "BGRRRYOPB", "OPYRBGYGO", "YOPRGOPYB",
                                "GBOPYGBOP", "OPBYOBYGB", "BGYBGYOPY", "PYOPBPGBO"},
                               kSixColours));
    const AllocationCount count;
    for (auto _ : state) {
        state.PauseTiming();
        w.board().ResetLevelData();
        state.ResumeTiming();
        benchmark::DoNotOptimize(w.board().HandleMatches(false));
    }
    count.Report(state);
}
BENCHMARK(BM_HandleMatchesThree);

// One greedy player move with all its cascades, from press to the next stable board.
void BM_PlayerMove(benchmark::State& state) {
    engine::Resources resources;
    resources.Add("Levels/1", LevelFromRows(std::vector<std::string>(9, std::string(9, '*')),
                                            std::string(kSixColours) +
                                                R"(, "limit": 1000000000,
                                                   "goals": [{"$type": "Gemwick.Game.Common.ReachScoreGoal",
                                                              "score": 2000000000}])"));
    PlaySession session(resources, 1, false, 7);
    GreedyStrategy strategy;
    engine::Random player(11);
    const AllocationCount count;
    long long moves = 0;
    for (auto _ : state) {
        if (!session.WaitForTurn(session.world().time().unscaledNow() + 600'000'000)) {
            state.SkipWithError("the board never settled");
            break;
        }
        auto move = strategy.Choose(session.board(), player);
        if (!move) {
            // No move left: wait for the regeneration, outside the timing.
            state.PauseTiming();
            while (!move && session.Wait(session.world().time().unscaledNow() + 600'000'000)) {
                move = strategy.Choose(session.board(), player);
            }
            state.ResumeTiming();
            if (!move) {
                state.SkipWithError("no move and no regeneration");
                break;
            }
        }
        session.MakeMove(*move);
        ++moves;
    }
    count.Report(state);
    state.SetItemsProcessed(moves);
}
BENCHMARK(BM_PlayerMove);

}  // namespace
