#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "board/Combos.h"
#include "board/GameBoard.h"

namespace engine {
class Random;
}

namespace Gemwick::Playtest {

using Game::Common::ComboDetector;
using Game::Common::GameBoard;
using Game::Common::TileDef;

// What a move does: an ordinary swap that must match, a swap of two tiles that combine (with
// the "tapBoosters" flag off), or a tap on a special (with the flag on; `to` is `from`).
enum class MoveKind { Swap, Combo, Tap };

// One move as the player makes it: press on `from`, drag onto `to` (or let go on `from`, for
// a tap).
struct Move {
    TileDef from;
    TileDef to;
    MoveKind kind = MoveKind::Swap;
};

// A booster of the level's booster bar used as a player would: its button, then a press on
// `target` (for the switch, a drag from `target` onto `to`).
struct BoosterUse {
    Game::Common::BoosterType type = Game::Common::BoosterType::Lollipop;
    TileDef target;
    TileDef to;
};

// How many of each in-level booster the player holds, indexed by BoosterType.
using BoosterStock = std::array<int, 4>;

// The moves a player could make now: the board's possible swaps without those that touch ice,
// a blocker or a cell outside the grid (the board refuses those), each starting on a cell the
// player can press; then the combo swaps the possible swaps do not hold, or the taps on the
// specials. `cellFlags` is room for what each cell allows, kept by the caller between calls.
void LegalMoves(const GameBoard& board, ComboDetector& combos, std::vector<Move>& out,
                std::vector<std::uint8_t>& cellFlags);
inline void LegalMoves(const GameBoard& board, ComboDetector& combos, std::vector<Move>& out) {
    std::vector<std::uint8_t> cellFlags;
    LegalMoves(board, combos, out, cellFlags);
}

// What a move is worth beyond the tiles its match clears, in about the tiles it will take: a
// combo or a tapped special by its reach, a swap by the special it makes and the specials it
// sets off.
int SpecialValue(const GameBoard& board, ComboDetector& combos, const Move& move, const std::vector<TileDef>& cleared);

// The cells a move would clear at once, by the shape rules of plain matching around the two
// cells it changes (lines of three or more, and squares when the board matches them).
void ClearedCells(const GameBoard& board, const Move& move, std::vector<TileDef>& out);

// The cells of the lines (and squares, when the board matches them) that the candy in `cell`
// is part of, appended to `out` without repeats.
void MatchedCellsAround(const GameBoard& board, TileDef cell, std::vector<TileDef>& out);
// The same with the tiles of cells `a` and `b` read as exchanged.
void MatchedCellsAround(const GameBoard& board, TileDef cell, TileDef a, TileDef b, std::vector<TileDef>& out);

// How a simulated player picks its move. Each strategy rates the legal moves; the best rating
// wins and ties are drawn at random, so a seed replays the same game. New strategies (or better
// ratings for specials and combos) derive from this and override `Rate`.
class Strategy {
public:
    virtual ~Strategy() = default;
    virtual std::string_view name() const = 0;

    // The move to make, or none when the board offers none.
    std::optional<Move> Choose(GameBoard& board, engine::Random& random);

    // How carefully the player picks, from 0 (exclusive: ever more careless) to 1 (always a
    // best-rated move). Below 1 the move is drawn with a chance growing with exp(rating / T),
    // T = kSkillScale × (1 / skill − 1): at 0.5 a move one goal tile worse is drawn e times
    // less often than the best.
    void SetSkill(double skill) { skill_ = skill; }
    double skill() const { return skill_; }
    static constexpr double kSkillScale = 16;

    // A booster to use before the next move, or none. `hasMove` tells whether Choose found a
    // move. A lollipop goes on a tile that completes a goal; with no move, a colour bomb, a
    // bomb, a switch that makes a match or a lollipop, the first of them in stock that has a
    // target.
    virtual std::optional<BoosterUse> ChooseBooster(GameBoard& board, const BoosterStock& stock, bool hasMove,
                                                    engine::Random& random);

protected:
    // Higher is better.
    virtual int Rate(GameBoard& board, const Move& move) = 0;

    std::vector<TileDef> cleared_;
    // The combo rules, asked which combo a move would make.
    ComboDetector combos_;

private:
    std::vector<TileDef> candidates_;

    std::vector<Move> moves_;
    std::vector<std::uint8_t> cellFlags_;
    std::vector<std::size_t> best_;
    std::vector<int> ratings_;
    std::vector<double> weights_;
    double skill_ = 1;
};

// A uniformly drawn legal move.
class RandomStrategy final : public Strategy {
public:
    std::string_view name() const override { return "random"; }

protected:
    int Rate(GameBoard&, const Move&) override { return 0; }
};

// The move that clears the most tiles now.
class GreedyStrategy final : public Strategy {
public:
    std::string_view name() const override { return "greedy"; }

protected:
    int Rate(GameBoard& board, const Move& move) override;
};

// The move that does most for the goals not yet complete: candies of a wanted colour, cells
// with a wanted layer, blockers next to the match, collectables brought down; the tiles
// cleared break ties.
class GoalStrategy final : public Strategy {
public:
    std::string_view name() const override { return "goal"; }

protected:
    int Rate(GameBoard& board, const Move& move) override;
};

// "random", "greedy" or "goal", playing at `skill` (see Strategy::SetSkill); null for any other
// name.
std::unique_ptr<Strategy> MakeStrategy(std::string_view name, double skill = 1);
// The names MakeStrategy knows, for help texts.
inline constexpr std::string_view kStrategyNames[] = {"random", "greedy", "goal"};

}  // namespace Gemwick::Playtest
