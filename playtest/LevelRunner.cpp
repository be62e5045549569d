#include "playtest/LevelRunner.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include <fmt/core.h>

#include "playtest/BoardInvariants.h"
#include "playtest/Strategy.h"
#include "board/BoardText.h"
#include "board/GameBoard.h"
#include "board/GameplayConstants.h"
#include "board/HeadlessGameScene.h"
#include "board/PuzzleMatchManager.h"

namespace Gemwick::Playtest {

namespace {

using namespace Game::Common;

// SplitMix64's finaliser: nearby inputs give unrelated outputs.
std::uint64_t Mix(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// The board as it settled after a move, with the counters a player reads.
void TraceBoard(std::FILE* out, GameBoard& board, const HeadlessGameScene& scene) {
    fmt::print(out, "  limit {}, score {}, goals {:.2f}{}\n{}\n", board.currentLimit(), board.gameState().score,
               board.gameState().GetAllGoalsStatus(),
               scene.result.outcome == HeadlessGameScene::Outcome::Won    ? ", won"
               : scene.result.outcome == HeadlessGameScene::Outcome::Lost ? ", lost"
                                                                           : "",
               BoardText(board.grid()));
}

// The specials the turn made and what became of them.
void TraceSpecials(std::FILE* out, const MoveInvariants& moves) {
    for (const MoveInvariants::Made& made : moves.made()) {
        fmt::print(out, "  made a {} in ({}, {}){}\n", MoveInvariants::KindName(*made.tile), made.cell.x, made.cell.y,
                   made.takenBy.empty() ? "" : ", taken by " + made.takenBy);
    }
}

bool GoalsMet(const GameBoard& board) {
    return std::all_of(board.level()->goals.begin(), board.level()->goals.end(),
                       [&](const auto& goal) { return goal->IsComplete(board.gameState()); });
}

const char* BoosterName(BoosterType type) {
    switch (type) {
        case BoosterType::Lollipop: return "lollipop";
        case BoosterType::Bomb: return "bomb";
        case BoosterType::Switch: return "switch";
        case BoosterType::ColorBomb: return "colour bomb";
    }
    return "";
}

// Uses the booster the strategy picks, if any; true when the board took it from the stock.
bool TryBooster(PlaySession& session, Strategy& strategy, bool hasMove, engine::Random& random, std::FILE* trace) {
    const std::optional<BoosterUse> use = strategy.ChooseBooster(session.board(), session.boosters(), hasMove, random);
    if (!use) return false;
    const int before = session.boosters()[static_cast<std::size_t>(use->type)];
    session.UseBooster(*use);
    const bool taken = session.boosters()[static_cast<std::size_t>(use->type)] < before;
    if (trace != nullptr) {
        fmt::print(trace, "booster {}: ({}, {}){}{}\n", BoosterName(use->type), use->target.x, use->target.y,
                   use->type == BoosterType::Switch ? fmt::format(" -> ({}, {})", use->to.x, use->to.y) : "",
                   taken ? "" : " refused");
    }
    return taken;
}

}  // namespace

PlaySession::PlaySession(const engine::Resources& resources, int level, bool tapBoosters, std::uint64_t seed,
                         int boosters, const LevelFiles* files)
    : world_(resources), boosters_(boosters) {
    player_.boosters.fill(boosters);
    engine::World& w = world_.world();
    w.random().Seed(seed);
    w.CreateObject("PuzzleMatchManager").AddComponent<PuzzleMatchManager>().lastSelectedLevel = level;
    objects_ = CreateBoardObjects(w, tapBoosters);
    scene_ = &w.CreateObject("GameScene").AddComponent<HeadlessGameScene>();
    scene_->Attach(board(), &ui_);
    board().links.player = &player_;
    board().links.levelFiles = files;
    board().InitializeObjectPools();
    board().LoadLevel();
    scene_->StartGame();
}

void PlaySession::Restart(std::uint64_t seed) {
    world().random().Seed(seed);
    player_.boosters.fill(boosters_);
    scene_->compliments.clear();
    scene_->popups.clear();
    scene_->RestartGame();
}

bool PlaySession::Playing() const { return scene_->result.outcome == HeadlessGameScene::Outcome::Playing; }

bool PlaySession::Ended() const { return Playing() && scene_->gameFinished; }

bool PlaySession::Ready() const {
    const GameBoard& b = *objects_.board;
    return !b.inputLocked() && !b.currentlySwapping() && !b.CurrentlyAwarding();
}

bool PlaySession::WaitForTurn(engine::Micros limit) {
    while (Playing() && !Ready()) {
        if (world_.world().time().unscaledNow() >= limit || !world_.world().FastForwardStep(limit)) return false;
    }
    return true;
}

bool PlaySession::Wait(engine::Micros limit) {
    return world_.world().time().unscaledNow() < limit && world_.world().FastForwardStep(limit);
}

void PlaySession::MakeMove(const Move& move) {
    if (move.kind == MoveKind::Tap) {
        world_.Press(Position(move.from));
        world_.Release(Position(move.from));
        return;
    }
    world_.Press(Position(move.from));
    world_.DragTo(Position(move.to));
    world_.Release(Position(move.to));
}

void PlaySession::UseBooster(const BoosterUse& use) {
    scene_->EnableBoosterMode(buttons_[static_cast<std::size_t>(use.type)]);
    world_.Press(Position(use.target));
    if (use.type == BoosterType::Switch) {
        world_.DragTo(Position(use.to));
    }
    world_.Release(Position(use.type == BoosterType::Switch ? use.to : use.target));
    // The switch is used up once its exchange has landed.
    while (board().currentlySwapping() && world().FastForwardStep()) {
    }
    // A booster whose target the board refused leaves the mode on; the player closes it.
    scene_->DisableBoosterMode();
}

engine::Vec3 PlaySession::Position(TileDef cell) {
    return board().grid().CellPosition(board().grid().GetTileIdx(cell.x, cell.y));
}

namespace {

using Game::Common::GameplayConstants;

// A patient player waits through every draw the board makes before it gives up (each one after
// the idle time before the hint, with its own wait), and a second more.
constexpr engine::Micros kRegenerationWait =
    engine::ToMicros((GameplayConstants::RegenerationsWithoutAMove + 1) *
                         (GameplayConstants::TimeBetweenRandomMatchSuggestions + GameplayConstants::RegenerationDelay) +
                     1.0f);

}  // namespace

std::uint64_t WorldSeed(std::uint64_t attemptSeed, int level) {
    return Mix(attemptSeed ^ Mix(static_cast<std::uint64_t>(level)));
}

LevelRunner::LevelRunner(engine::Resources resources, int level, RunnerOptions options)
    : resources_(std::move(resources)),
      level_(level),
      options_(options),
      files_(std::make_unique<LevelFiles>(resources_)) {}

AttemptResult LevelRunner::Play(std::uint64_t seed, Strategy& strategy) {
    if (session_ == nullptr) {
        session_ = std::make_unique<PlaySession>(resources_, level_, options_.tapBoosters, WorldSeed(seed, level_),
                                                 options_.boosters, files_.get());
    } else {
        session_->Restart(WorldSeed(seed, level_));
    }
    PlaySession& session = *session_;
    engine::Random playerRandom(Mix(seed) ^ 0x5bd1e995u);
    AttemptResult result;
    const engine::Micros limit = session.world().time().unscaledNow() + engine::ToMicros(options_.maxSeconds);

    const auto started = std::chrono::steady_clock::now();
    const engine::Micros startedAt = session.world().time().unscaledNow();
    const bool timed = session.board().level()->limitType == LimitType::Time;
    TurnInvariants turn;
    // Moves the player made; the board may not take the last ones (the level ended meanwhile),
    // so the moves used are the board's own count.
    int movesMade = 0;
    std::optional<MoveInvariants> moves;
    if (options_.check) moves.emplace(session.board());
    // Once the attempt is over and its outcome on the way, no move the player makes counts, so
    // none is made: the player waits for the outcome.
    auto waitForOutcome = [&] {
        while (session.Playing() && session.Wait(limit)) {
        }
    };
    // A level may start with a ready-made match among its authored candies; the first settle
    // resolves it, so the board is checked after each move's settle.
    while (session.WaitForTurn(limit) && session.Playing()) {
        if (options_.trace != nullptr) TraceBoard(options_.trace, session.board(), session.scene());
        if (options_.trace != nullptr && moves) TraceSpecials(options_.trace, *moves);
        if (options_.check && movesMade > 0) {
            result.violation = CheckBoardInvariants(session.board());
            if (result.violation.empty()) result.violation = turn.Check(session.board());
            if (result.violation.empty()) result.violation = moves->Check();
            if (!result.violation.empty()) {
                result.violationMove = movesMade;
                break;
            }
        }
        if (options_.check) {
            turn.Take(session.board());
            moves->Begin();
        }
        if (session.Ended()) {
            waitForOutcome();
            break;
        }
        std::optional<Move> move = strategy.Choose(session.board(), playerRandom);
        if (options_.boosters > 0 && TryBooster(session, strategy, move.has_value(), playerRandom, options_.trace)) {
            continue;
        }
        if (!move) {
            // No move: the board regenerates itself after its idle hint time, unless it still
            // offers a swap that only a combo could make, and ends the attempt once its draws
            // give no move.
            const engine::Micros giveUp = session.world().time().unscaledNow() + kRegenerationWait;
            bool boosted = false;
            while (!move && !boosted && session.Playing() && !session.Ended() && session.Wait(giveUp)) {
                if (!session.Ready() || session.Ended()) continue;
                move = strategy.Choose(session.board(), playerRandom);
                boosted = !move && options_.boosters > 0 &&
                          TryBooster(session, strategy, false, playerRandom, options_.trace);
            }
            if (!move && session.Ended()) {
                waitForOutcome();
                break;
            }
            if (boosted) continue;
            if (!move) {
                result.stuck = session.Playing();
                break;
            }
        }
        if (timed && options_.thinkSeconds > 0) {
            // The player looks at the board before moving; the countdown goes on meanwhile.
            const engine::Micros thought = session.world().time().unscaledNow() + engine::ToMicros(options_.thinkSeconds);
            while (session.Playing() && session.Wait(std::min(thought, limit))) {
            }
            if (session.Ended()) {
                waitForOutcome();
                break;
            }
            if (!session.Playing()) break;
            if (!session.Ready()) continue;
            move = strategy.Choose(session.board(), playerRandom);
            if (!move) continue;
        }
        session.MakeMove(*move);
        ++movesMade;
        if (options_.trace != nullptr) {
            fmt::print(options_.trace, "move {}: ({}, {}) -> ({}, {}){}\n", movesMade, move->from.x,
                       move->from.y, move->to.x, move->to.y,
                       move->kind == MoveKind::Tap ? " tap" : move->kind == MoveKind::Combo ? " combo" : "");
        }
    }
    result.secondsUsed = static_cast<double>(session.world().time().unscaledNow() - startedAt) / 1e6;
    if (options_.trace != nullptr) TraceBoard(options_.trace, session.board(), session.scene());
    result.playSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    if (options_.check && result.violation.empty() && !session.Playing()) {
        // The last turn: its explosions (and on a win those of the award) were watched.
        result.violation = moves->Check();
        if (result.violation.empty() && session.scene().result.outcome == HeadlessGameScene::Outcome::Lost) {
            // A loss must stand once the board has finished what the last move set off.
            while (!session.Ready() && session.Wait(limit)) {
            }
            if (!session.Ready()) {
                result.violation = "the board did not settle after the level was lost";
            } else if (GoalsMet(session.board())) {
                result.violation = "the level was recorded lost, but its goals were all met once the board settled";
            }
        }
        if (!result.violation.empty()) result.violationMove = movesMade;
    }

    if (result.violation.empty() && !result.stuck && session.Playing()) {
        result.violation = "the level did not end within its time";
        result.violationMove = movesMade;
    }
    const GameBoard& board = session.board();
    result.movesUsed = board.gameState().stepsTaken;
    result.movesMade = movesMade;
    result.won = session.scene().result.outcome == HeadlessGameScene::Outcome::Won;
    result.score = board.gameState().score;
    result.stars = board.gameState().GetNumberOfStars(*board.level());
    // A won moves level turns its moves left into specials, so they are counted from the limit.
    result.limitLeft = board.level()->limitType == LimitType::Moves ? std::max(board.level()->limit - result.movesUsed, 0)
                                                                  : board.currentLimit();
    for (std::size_t i = 0; i < board.level()->goals.size() && i < 32; ++i) {
        if (!board.level()->goals[i]->IsComplete(board.gameState())) result.unmetGoals |= 1u << i;
    }
    for (const int left : session.boosters()) {
        result.boostersUsed += options_.boosters - left;
    }
    return result;
}

}  // namespace Gemwick::Playtest
