// The board's hot paths on a 9 x 9 level with 6 colours: the possible-swap scan, match
// resolution, and one whole player move with its cascades resolved in fast-forward, as the
// simulator plays it. Each case also reports the heap allocations it makes per iteration.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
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
using Gemwick::Playtest::RandomStrategy;
using Gemwick::Playtest::PlaySession;

constexpr const char* kSixColours =
    R"("availableColors": ["Blue", "Green", "Orange", "Purple", "Red", "Yellow"], "collectableChance": 0)";

// Counts the allocations made between construction and Report, less those made while the
// timing was paused (between Pause and Resume).
class AllocationCount {
public:
    AllocationCount() : start_(allocations.load()) {}
    void Pause() { pausedAt_ = allocations.load(); }
    void Resume() { paused_ += allocations.load() - pausedAt_; }
    void Report(benchmark::State& state) const {
        state.counters["allocs/iter"] = benchmark::Counter(
            static_cast<double>(allocations.load() - start_ - paused_), benchmark::Counter::kAvgIterations);
    }

private:
    long long start_;
    long long pausedAt_ = 0;
    long long paused_ = 0;
};

void BM_DetectPossibleSwaps(benchmark::State& state) {
    BoardWorld w(LevelFromRows(std::vector<std::string>(9, std::string(9, '*')), kSixColours));
    const AllocationCount count;
    for (auto _ : state) {
        const auto& swaps = w.board().DetectPossibleSwaps();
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
    AllocationCount count;
    for (auto _ : state) {
        state.PauseTiming();
        count.Pause();
        // The last iteration's settle runs out first, so that nothing piles up.
        w.world.Step(5);
        w.board().ResetLevelData();
        count.Resume();
        state.ResumeTiming();
        benchmark::DoNotOptimize(w.board().HandleMatches(false));
    }
    count.Report(state);
}
BENCHMARK(BM_HandleMatchesThree);

// One player move with all its cascades, from press to the next stable board. The move is
// drawn at random from the legal ones, so that the time is the board's, not the player's.
void BM_PlayerMove(benchmark::State& state) {
    engine::Resources resources;
    resources.Add("Levels/1", LevelFromRows(std::vector<std::string>(9, std::string(9, '*')),
                                            std::string(kSixColours) +
                                                R"(, "limit": 1000000000,
                                                   "goals": [{"$type": "Gemwick.Game.Common.ReachScoreGoal",
                                                              "score": 2000000000}])"));
    std::uint64_t seed = 7;
    auto session = std::make_unique<PlaySession>(resources, 1, false, seed);
    RandomStrategy strategy;
    engine::Random player(11);
    AllocationCount count;
    long long moves = 0;
    const engine::Micros patience = engine::ToMicros(60);
    for (auto _ : state) {
        if (!session->WaitForTurn(session->world().time().unscaledNow() + patience)) {
            state.SkipWithError("the board never settled");
            break;
        }
        auto move = strategy.Choose(session->board(), player);
        if (!move) {
            // No move: wait for the regeneration, or start a new board when only a combo would
            // do (combos are not played here), outside the timing.
            state.PauseTiming();
            count.Pause();
            const engine::Micros giveUp = session->world().time().unscaledNow() + engine::ToMicros(10);
            while (!move && session->Wait(giveUp)) {
                if (session->Ready()) move = strategy.Choose(session->board(), player);
            }
            if (!move) {
                session = std::make_unique<PlaySession>(resources, 1, false, ++seed);
                move = strategy.Choose(session->board(), player);
            }
            count.Resume();
            state.ResumeTiming();
            if (!move) {
                state.SkipWithError("a new board has no move");
                break;
            }
        }
        session->MakeMove(*move);
        ++moves;
    }
    count.Report(state);
    state.SetItemsProcessed(moves);
}
BENCHMARK(BM_PlayerMove);

}  // namespace
