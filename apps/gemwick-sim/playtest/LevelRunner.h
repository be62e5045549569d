#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "apps/gemwick-sim/playtest/Strategy.h"
#include "board/BoardSetup.h"
#include "board/HeadlessGameUi.h"
#include "engine/Resources.h"
#include "engine/testing/TestWorld.h"

namespace Gemwick::Game::Common {
class HeadlessGameScene;
}

namespace Gemwick::Playtest {

// One attempt's world: the real board of a level with a headless scene around it, started and
// ready for the first move.
class PlaySession {
public:
    PlaySession(const engine::Resources& resources, int level, bool tapBoosters, std::uint64_t seed);

    GameBoard& board() { return *objects_.board; }
    Game::Common::HeadlessGameScene& scene() { return *scene_; }
    engine::World& world() { return world_.world(); }

    // The level is still being played.
    bool Playing() const;
    // The board takes a move: settled, not swapping, not awarding.
    bool Ready() const;
    // Fast-forwards until the board takes a move or the level has ended; false when `limit`
    // (absolute unscaled time) comes first or nothing is left to wait for.
    bool WaitForTurn(engine::Micros limit);
    // Fast-forwards to the next instant anything happens (a hint, a regeneration, a second of
    // the countdown); false when nothing will.
    bool Wait(engine::Micros limit);
    // Presses on the move's first cell, drags onto the second and lets go, a frame each.
    void MakeMove(const Move& move);

private:
    engine::Vec3 Position(TileDef cell);

    engine::testing::TestWorld world_;
    Game::Common::HeadlessGameUi ui_;
    Game::Common::BoardObjects objects_;
    Game::Common::HeadlessGameScene* scene_ = nullptr;
};

// How one attempt at a level ended.
struct AttemptResult {
    bool won = false;
    int movesUsed = 0;
    int score = 0;
    int stars = 0;
    // The player was left with no move the board would take and the board did not regenerate
    // (it offers a swap that only a combo could make); the attempt counts as lost.
    bool stuck = false;
    // Wall-clock seconds spent resolving the moves (not building the board).
    double playSeconds = 0;
    // Set when an invariant broke: what broke, and after which move.
    std::string violation;
    int violationMove = 0;
};

struct RunnerOptions {
    bool tapBoosters = false;
    // Checks the board's invariants after every settle and stops the attempt at the first fault.
    bool check = false;
    // Game seconds one attempt may take before it is called stuck.
    float maxSeconds = 3600;
    // When set, each move and the board it leaves are written here, for looking into a seed.
    std::FILE* trace = nullptr;
};

// Plays attempts at one level with the real board, headless and in fast-forward, pressing and
// dragging on cells as a player's pointer would. Each attempt builds a fresh world from the same
// resources, so attempts are independent and a seed replays one exactly.
class LevelRunner {
public:
    LevelRunner(engine::Resources resources, int level, RunnerOptions options);

    AttemptResult Play(std::uint64_t seed, Strategy& strategy) const;

    int level() const { return level_; }

private:
    engine::Resources resources_;
    int level_;
    RunnerOptions options_;
};

// The seed of the game world for one attempt at one level: attempts and levels draw apart,
// and the attempt seed alone reproduces the attempt.
std::uint64_t WorldSeed(std::uint64_t attemptSeed, int level);

}  // namespace Gemwick::Playtest
