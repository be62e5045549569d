// The board's hot paths on a 9 x 9 level with 6 colours: the possible-swap scan, match
// resolution, and one whole player move with its cascades resolved in fast-forward, as the
// simulator plays it, on a plain board and on one rich in specials and blockers. Each case also
// reports the heap allocations it makes per iteration.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "playtest/LevelRunner.h"
#include "playtest/Strategy.h"
#include "board/HeadlessGameScene.h"
#include "fixtures/BoardFixture.h"

#include <nlohmann/json.hpp>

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
    Gemwick::Game::Common::MatchFinder finder(w.board().grid());
    const AllocationCount count;
    for (auto _ : state) {
        finder.MarkSwapsStale();
        const auto& swaps = finder.PossibleSwaps();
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
        benchmark::DoNotOptimize(Gemwick::Game::Common::BoardTestAccess::HandleMatches(w.board(), false));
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
        benchmark::DoNotOptimize(Gemwick::Game::Common::BoardTestAccess::HandleMatches(w.board(), false));
    }
    count.Report(state);
}
BENCHMARK(BM_HandleMatchesThree);

// One player move with all its cascades, from press to the next stable board. The move is
// drawn at random from the legal ones, so that the time is the board's, not the player's.
class PlainPlayer {
public:
    explicit PlainPlayer(const engine::Resources& resources) : session_(resources, 1, false, seed_), player_(11) {}

    // Waits for the board and makes one move; `pause` and `resume` bracket the waits for a
    // regeneration and the restarts. False when the board never settles or has no move.
    template <class Pause, class Resume>
    bool PlayOne(Pause pause, Resume resume) {
        const engine::Micros patience = engine::ToMicros(60);
        if (!session_.WaitForTurn(session_.world().time().unscaledNow() + patience)) return false;
        auto move = strategy_.Choose(session_.board(), player_);
        if (!move) {
            // No move: wait for the regeneration, or play the level again when only a combo
            // would do (combos are not played here), outside the timing.
            pause();
            const engine::Micros giveUp = session_.world().time().unscaledNow() + engine::ToMicros(10);
            while (!move && session_.Wait(giveUp)) {
                if (session_.Ready()) move = strategy_.Choose(session_.board(), player_);
            }
            if (!move) {
                session_.Restart(++seed_);
                session_.WaitForTurn(session_.world().time().unscaledNow() + patience);
                move = strategy_.Choose(session_.board(), player_);
            }
            resume();
            if (!move) return false;
        }
        session_.MakeMove(*move);
        return true;
    }

private:
    std::uint64_t seed_ = 7;
    PlaySession session_;
    RandomStrategy strategy_;
    engine::Random player_;
};

// After a warm-up that brings every pool to the size the level needs.
void BM_PlayerMove(benchmark::State& state) {
    engine::Resources resources;
    resources.Add("Levels/1", LevelFromRows(std::vector<std::string>(9, std::string(9, '*')),
                                            std::string(kSixColours) +
                                                R"(, "limit": 1000000000,
                                                   "goals": [{"$type": "Gemwick.Game.Common.ReachScoreGoal",
                                                              "score": 2000000000}])"));
    PlainPlayer player(resources);
    auto nothing = [] {};
    for (int i = 0; i < 5000; ++i) {
        if (!player.PlayOne(nothing, nothing)) {
            state.SkipWithError("the warm-up did not play");
            return;
        }
    }
    AllocationCount count;
    long long moves = 0;
    for (auto _ : state) {
        const bool played = player.PlayOne(
            [&] {
                state.PauseTiming();
                count.Pause();
            },
            [&] {
                count.Resume();
                state.ResumeTiming();
            });
        if (!played) {
            state.SkipWithError("the board never settled, or a new board has no move");
            break;
        }
        ++moves;
    }
    count.Report(state);
    state.SetItemsProcessed(moves);
}
BENCHMARK(BM_PlayerMove);

// The shipped level 11 (authored specials, marshmallows, chocolate, honey, ice, double syrup)
// with a limit and a goal that never end it.
engine::Resources SpecialsLevel() {
    engine::Resources resources;
    const std::optional<std::string> text = resources.LoadText("Levels/11");
    if (!text) return resources;
    nlohmann::json level = nlohmann::json::parse(*text);
    level["limit"] = 1000000000;
    level["goals"] = nlohmann::json::parse(R"([{"$type": "Gemwick.Game.Common.ReachScoreGoal", "score": 2000000000}])");
    level["awardSpecialCandies"] = false;
    resources.Add("Levels/11", level.dump());
    return resources;
}

// Whole moves of a random player on the level above, combos and taps included. The level
// restarts every 20 moves, so that the board keeps its blockers and authored specials; the
// pools stay warm across restarts.
class SpecialsPlayer {
public:
    SpecialsPlayer(const engine::Resources& resources, bool tapBoosters)
        : session_(resources, 11, tapBoosters, 7), player_(11) {}

    // Waits for the board and makes one move; `pause` and `resume` bracket the restarts and
    // the waits for a regeneration. False when the board never settles or has no move.
    template <class Pause, class Resume>
    bool PlayOne(Pause pause, Resume resume) {
        const engine::Micros patience = engine::ToMicros(60);
        if (!session_.WaitForTurn(session_.world().time().unscaledNow() + patience)) return false;
        auto move = onThisBoard_ < kMovesPerBoard ? strategy_.Choose(session_.board(), player_) : std::nullopt;
        if (!move) {
            pause();
            const engine::Micros giveUp = session_.world().time().unscaledNow() + engine::ToMicros(10);
            while (!move && onThisBoard_ < kMovesPerBoard && session_.Wait(giveUp)) {
                if (session_.Ready()) move = strategy_.Choose(session_.board(), player_);
            }
            if (!move) {
                // The last move's effects play out before the level starts again.
                while (session_.Wait(session_.world().time().unscaledNow() + engine::ToMicros(5))) {
                }
                session_.scene().RestartGame();
                onThisBoard_ = 0;
                session_.WaitForTurn(session_.world().time().unscaledNow() + patience);
                move = strategy_.Choose(session_.board(), player_);
            }
            resume();
            if (!move) return false;
        }
        session_.MakeMove(*move);
        ++onThisBoard_;
        return true;
    }

private:
    static constexpr int kMovesPerBoard = 20;
    PlaySession session_;
    RandomStrategy strategy_;
    engine::Random player_;
    int onThisBoard_ = 0;
};

// One move on the level above with the "tapBoosters" flag off (0) or on (1), after a warm-up
// that brings every pool to the size the level needs.
void BM_PlayerMoveSpecials(benchmark::State& state) {
    const engine::Resources resources = SpecialsLevel();
    if (!resources.LoadText("Levels/11")) {
        state.SkipWithError("resources/Levels/11.json is missing");
        return;
    }
    SpecialsPlayer player(resources, state.range(0) != 0);
    auto nothing = [] {};
    for (int i = 0; i < 5000; ++i) {
        if (!player.PlayOne(nothing, nothing)) {
            state.SkipWithError("the warm-up did not play");
            return;
        }
    }
    AllocationCount count;
    long long moves = 0;
    for (auto _ : state) {
        const bool played = player.PlayOne(
            [&] {
                state.PauseTiming();
                count.Pause();
            },
            [&] {
                count.Resume();
                state.ResumeTiming();
            });
        if (!played) {
            state.SkipWithError("the board never settled, or has no move");
            break;
        }
        ++moves;
    }
    count.Report(state);
    state.SetItemsProcessed(moves);
}
BENCHMARK(BM_PlayerMoveSpecials)->Arg(0)->Arg(1);

}  // namespace
