// The board's hot paths on a 9 x 9 level with 6 colours: the possible-swap scan, match
// resolution, and one whole player move with its cascades resolved in fast-forward, as the
// simulator plays it, on a plain board and on one rich in specials and blockers; the simulator
// beside a bare array kernel of its protocol, and its restart. Each case also reports the heap
// allocations it makes.

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "playtest/LevelRunner.h"
#include "playtest/Strategy.h"
#include "board/HeadlessGameScene.h"
#include "board/LevelFiles.h"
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

// The swap scan of the whole board (0), and the read of a stale list when nothing changed (1),
// which looks at every cell and tests no swap.
void BM_DetectPossibleSwaps(benchmark::State& state) {
    BoardWorld w(LevelFromRows(std::vector<std::string>(9, std::string(9, '*')), kSixColours));
    Gemwick::Game::Common::MatchFinder finder(w.board().grid());
    const bool whole = state.range(0) == 0;
    bool squares = false;
    const AllocationCount count;
    for (auto _ : state) {
        // A change of the square rule makes the next read a whole scan (of a board without squares).
        if (whole) finder.AllowSquares(squares = !squares);
        finder.MarkSwapsStale();
        const auto& swaps = finder.PossibleSwaps();
        benchmark::DoNotOptimize(swaps.data());
    }
    count.Report(state);
}
BENCHMARK(BM_DetectPossibleSwaps)->Arg(0)->Arg(1);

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

// The yardstick of the board's rules: a bare kernel of the simulator's protocol on plain arrays
// (a 9 x 9 board of six colours: the scan of the legal swaps, one drawn at random, the clear,
// gravity, the refill and the cascades, a new board every 30 moves; no specials, no objects, no
// time), and beside it the simulator itself on the same level (bench/levels/plain.json, the
// random player, attempts of 30 moves), both in real moves per second of wall time, so that the
// two are compared in one run.

// The protocol on one byte a cell, with nothing the rules of the real board have beyond it.
class ArrayKernel {
public:
    static constexpr int kWidth = 9;
    static constexpr int kHeight = 9;
    static constexpr int kColors = 6;
    static constexpr int kMovesPerBoard = 30;

    explicit ArrayKernel(std::uint64_t seed) : state_(seed | 1) { NewBoard(); }

    // One move and its cascades; a new board first when this one has had its moves or has none.
    void Move() {
        if (movesOnBoard_ == kMovesPerBoard) NewBoard();
        int swaps = ScanSwaps();
        while (swaps == 0) {
            NewBoard();
            swaps = ScanSwaps();
        }
        const Swap swap = swaps_[static_cast<std::size_t>(Draw(swaps))];
        std::swap(cells_[swap.a], cells_[swap.b]);
        while (ClearMatches()) {
            Fall();
        }
        ++movesOnBoard_;
    }

    int cleared() const { return cleared_; }

private:
    struct Swap {
        std::uint8_t a;
        std::uint8_t b;
    };


    // The cells sit inside a border of two that holds no colour, so that a line test reads its
    // neighbours without a bounds check.
    static constexpr int kBorder = 2;
    static constexpr int kStride = kWidth + 2 * kBorder;
    static constexpr std::int8_t kOff = -2;
    static constexpr int Cell(int x, int y) { return (x + kBorder) + (y + kBorder) * kStride; }

    std::int8_t At(int x, int y) const { return cells_[Cell(x, y)]; }

    int Draw(int n) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<int>(state_ % static_cast<std::uint64_t>(n));
    }

    std::int8_t DrawColor() { return static_cast<std::int8_t>(Draw(kColors)); }

    // Random colours with no line of three already made.
    void NewBoard() {
        cells_.fill(kOff);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                std::int8_t c = DrawColor();
                while ((At(x - 1, y) == c && At(x - 2, y) == c) || (At(x, y - 1) == c && At(x, y - 2) == c)) {
                    c = DrawColor();
                }
                cells_[Cell(x, y)] = c;
            }
        }
        movesOnBoard_ = 0;
    }

    // Whether cell `i` lies in a line of three or more.
    bool InLine(int i) const {
        const std::int8_t c = cells_[i];
        const bool left = cells_[i - 1] == c;
        const bool right = cells_[i + 1] == c;
        if ((left && (right || cells_[i - 2] == c)) || (right && cells_[i + 2] == c)) return true;
        const bool up = cells_[i - kStride] == c;
        const bool down = cells_[i + kStride] == c;
        return (up && (down || cells_[i - 2 * kStride] == c)) || (down && cells_[i + 2 * kStride] == c);
    }

    int ScanSwaps() {
        int count = 0;
        auto test = [&](int x, int y, int ox, int oy) {
            const int a = Cell(x, y);
            const int b = Cell(ox, oy);
            std::swap(cells_[a], cells_[b]);
            if (InLine(a) || InLine(b)) {
                swaps_[static_cast<std::size_t>(count++)] = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)};
            }
            std::swap(cells_[a], cells_[b]);
        };
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (x + 1 < kWidth) test(x, y, x + 1, y);
                if (y + 1 < kHeight) test(x, y, x, y + 1);
            }
        }
        return count;
    }

    // Marks every line of three or more and empties its cells; false when there is none.
    bool ClearMatches() {
        std::array<std::uint8_t, kStride * (kHeight + 2 * kBorder)> marked{};
        bool any = false;
        auto runs = [&](int lines, int length, auto cell) {
            for (int line = 0; line < lines; ++line) {
                int start = 0;
                while (start < length) {
                    const std::int8_t c = cells_[cell(line, start)];
                    int end = start + 1;
                    while (end < length && cells_[cell(line, end)] == c) ++end;
                    if (end - start >= 3) {
                        any = true;
                        for (int i = start; i < end; ++i) marked[cell(line, i)] = 1;
                    }
                    start = end;
                }
            }
        };
        runs(kHeight, kWidth, [](int line, int i) { return Cell(i, line); });
        runs(kWidth, kHeight, [](int line, int i) { return Cell(line, i); });
        for (int i = 0; i < kStride * (kHeight + 2 * kBorder); ++i) {
            if (marked[i] != 0) {
                cells_[i] = -1;
                ++cleared_;
            }
        }
        return any;
    }

    // Each column falls onto its lowest cells and is topped up with new colours.
    void Fall() {
        for (int x = 0; x < kWidth; ++x) {
            int to = kHeight - 1;
            for (int y = kHeight - 1; y >= 0; --y) {
                const std::int8_t c = cells_[Cell(x, y)];
                if (c >= 0) cells_[Cell(x, to--)] = c;
            }
            for (; to >= 0; --to) cells_[Cell(x, to)] = DrawColor();
        }
    }

    std::array<std::int8_t, kStride * (kHeight + 2 * kBorder)> cells_{};
    std::array<Swap, 2 * kWidth * kHeight> swaps_{};
    std::uint64_t state_;
    int movesOnBoard_ = 0;
    int cleared_ = 0;
};

void BM_ArrayKernel(benchmark::State& state) {
    ArrayKernel kernel(5);
    for (auto _ : state) {
        kernel.Move();
    }
    benchmark::DoNotOptimize(kernel.cleared());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ArrayKernel)->UseRealTime();

// One attempt of the simulator a iteration; the items are the moves the board took.
void BM_SimulatorPlainLevel(benchmark::State& state) {
    engine::Resources resources;
    const int level = Gemwick::Game::Common::AddLevelFile(resources, GEMWICK_BENCH_LEVELS "/plain.json");
    Gemwick::Playtest::LevelRunner runner(resources, level, Gemwick::Playtest::RunnerOptions{});
    Gemwick::Playtest::RandomStrategy strategy;
    std::uint64_t seed = 1;
    // The first attempts build the world and bring its pools to the level's size.
    for (int i = 0; i < 20; ++i) runner.Play(seed++, strategy);
    long long moves = 0;
    const long long before = allocations.load();
    for (auto _ : state) {
        moves += runner.Play(seed++, strategy).movesUsed;
    }
    const auto made = static_cast<double>(allocations.load() - before);
    state.SetItemsProcessed(moves);
    state.counters["allocs/move"] = moves > 0 ? made / static_cast<double>(moves) : 0;
    state.counters["allocs/attempt"] = benchmark::Counter(made, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SimulatorPlainLevel)->UseRealTime();

// The restart of an attempt on the level above, up to the board's first turn.
void BM_SimulatorRestart(benchmark::State& state) {
    engine::Resources resources;
    const int level = Gemwick::Game::Common::AddLevelFile(resources, GEMWICK_BENCH_LEVELS "/plain.json");
    const Gemwick::Game::Common::LevelFiles files(resources);
    std::uint64_t seed = 1;
    Gemwick::Playtest::PlaySession session(resources, level, false, seed, 0, &files);
    const engine::Micros patience = engine::ToMicros(60);
    for (int i = 0; i < 20; ++i) {
        session.Restart(++seed);
        session.WaitForTurn(session.world().time().unscaledNow() + patience);
    }
    const long long before = allocations.load();
    for (auto _ : state) {
        session.Restart(++seed);
        session.WaitForTurn(session.world().time().unscaledNow() + patience);
    }
    state.counters["allocs/restart"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                          benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SimulatorRestart)->UseRealTime();

}  // namespace
