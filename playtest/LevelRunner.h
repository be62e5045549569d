#pragma once

#include <cstdint>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "playtest/Strategy.h"
#include "board/BoardScene.h"
#include "board/BoardSetup.h"
#include "board/Boosters.h"
#include "board/HeadlessGameUi.h"
#include "board/LevelFiles.h"
#include "engine/Resources.h"
#include "engine/testing/TestWorld.h"

namespace Gemwick::Game::Common {
class HeadlessGameScene;
}

namespace Gemwick::Playtest {

// The player record of a simulated player: only the stock of boosters matters.
class SimPlayer final : public Game::Common::IPlayerProgress {
public:
    BoosterStock boosters{};

    int IncrementLevelRetries(int) override { return ++retries_; }
    int GetLevelRetries(int) const override { return retries_; }
    int GetTotalBoosterAmount() const override { return boosters[0] + boosters[1] + boosters[2] + boosters[3]; }
    int GetBoosterAmount(Game::Common::BoosterType type) const override {
        return boosters[static_cast<std::size_t>(type)];
    }
    void SetBoosterAmount(Game::Common::BoosterType type, int amount) override {
        boosters[static_cast<std::size_t>(type)] = amount;
    }
    void SavePlayerData() override {}
    int coins() const override { return 0; }
    int lives() const override { return 5; }

private:
    int retries_ = 0;
};

// A button of the booster bar: the booster it stands for and the stock it last showed.
class SimBoosterButton final : public Game::Common::IBoosterButton {
public:
    explicit SimBoosterButton(Game::Common::BoosterType type) : type_(type) {}
    Game::Common::BoosterType boosterType() const override { return type_; }
    void UpdateAmount(int amount) override { shown = amount; }
    int shown = 0;

private:
    Game::Common::BoosterType type_;
};

// One attempt's world: the real board of a level with a headless scene around it, started and
// ready for the first move.
class PlaySession {
public:
    // The player holds `boosters` of each in-level booster. With `files`, the board reads its
    // level and configuration from there (kept by reference).
    PlaySession(const engine::Resources& resources, int level, bool tapBoosters, std::uint64_t seed,
                int boosters = 0, const Game::Common::LevelFiles* files = nullptr);

    // The next attempt in this world: the generator reseeded with `seed`, the player's stock
    // refilled, the last attempt's routines, tweens and effects stopped and the level built again.
    void Restart(std::uint64_t seed);

    GameBoard& board() { return *objects_.board; }
    Game::Common::HeadlessGameScene& scene() { return *scene_; }
    engine::World& world() { return world_.world(); }

    // The level is still being played.
    bool Playing() const;
    // The attempt has ended (out of moves or time, or won) and waits for its outcome: the
    // board takes no more moves.
    bool Ended() const;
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
    // Presses the booster's button, then on its target (dragging onto the second cell for the
    // switch), a frame each, as a player would.
    void UseBooster(const BoosterUse& use);
    const BoosterStock& boosters() const { return player_.boosters; }

private:
    engine::Vec3 Position(TileDef cell);

    engine::testing::TestWorld world_;
    int boosters_ = 0;
    Game::Common::HeadlessGameUi ui_;
    SimPlayer player_;
    std::array<SimBoosterButton, 4> buttons_{SimBoosterButton(Game::Common::BoosterType::Lollipop),
                                             SimBoosterButton(Game::Common::BoosterType::Bomb),
                                             SimBoosterButton(Game::Common::BoosterType::Switch),
                                             SimBoosterButton(Game::Common::BoosterType::ColorBomb)};
    Game::Common::BoardObjects objects_;
    Game::Common::HeadlessGameScene* scene_ = nullptr;
};

// How one attempt at a level ended.
struct AttemptResult {
    bool won = false;
    int movesUsed = 0;
    // Moves the player made, taken or not.
    int movesMade = 0;
    int score = 0;
    int stars = 0;
    // Moves or seconds left when the attempt ended (on a won moves level, before the award
    // turned them into specials).
    int limitLeft = 0;
    // Game seconds from the first turn to the end.
    double secondsUsed = 0;
    // Bit i is set when the level's goal i was still unmet at the end.
    std::uint32_t unmetGoals = 0;
    // In-level boosters the board took from the player's stock.
    int boostersUsed = 0;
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
    // Game seconds the player thinks before each move on a time level (a moves level does not
    // wait: its clock does not count).
    float thinkSeconds = 1.5f;
    // The stock of each in-level booster the player may spend in an attempt.
    int boosters = 0;
    // When set, each move and the board it leaves are written here, for looking into a seed.
    std::FILE* trace = nullptr;
};

// Plays attempts at one level with the real board, headless and in fast-forward, pressing and
// dragging on cells as a player's pointer would. The level and configuration files are read
// once and the world with its pools is built once: each next attempt restarts the level in it,
// as the window's Replay does, and plays exactly as it would in a fresh world, so a seed
// replays one attempt by itself.
class LevelRunner {
public:
    LevelRunner(engine::Resources resources, int level, RunnerOptions options);

    AttemptResult Play(std::uint64_t seed, Strategy& strategy);

    int level() const { return level_; }

private:
    engine::Resources resources_;
    int level_;
    RunnerOptions options_;
    std::unique_ptr<Game::Common::LevelFiles> files_;
    // Built with the first attempt and restarted for each next one.
    std::unique_ptr<PlaySession> session_;
};

// The seed of the game world for one attempt at one level: attempts and levels draw apart,
// and the attempt seed alone reproduces the attempt.
std::uint64_t WorldSeed(std::uint64_t attemptSeed, int level);

}  // namespace Gemwick::Playtest
