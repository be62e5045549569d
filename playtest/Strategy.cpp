/*
 * Plays the part of a simulated player: lists the moves open on a board, rates each one and draws
 * one of them, or picks a booster. Matches are predicted by reading the grid through an exchange
 * of two cells, so no tile has to be moved to try a swap. Choose gathers the moves with
 * LegalMoves, has the derived class's Rate score each, and then draws by rating; the Rate
 * overrides build on ClearedCells and SpecialValue. ChooseBooster takes as `hasMove` whether
 * Choose found a move. The vectors in Strategy are scratch space overwritten from call to call, so
 * one object cannot serve two boards at the same time.
 */
#include "playtest/Strategy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <limits>

#include "board/Combos.h"
#include "board/Tile.h"
#include "records/Goals.h"
#include "engine/Random.h"

namespace Gemwick::Playtest {

namespace {

using Game::Common::Candy;
using Game::Common::GameBoard;
using Game::Common::CandyColor;
using Game::Common::Collectable;
using Game::Common::SpecialBlock;
using Game::Common::Tile;
using Game::Common::Unbreakable;

// The grid as a move would leave it: the tiles of cells `a` and `b` read as exchanged.
struct SwappedGrid {
    // Held by reference: the view reads the live grid and must not outlive it.
    const Game::Common::BoardGrid& grid;
    // When `a` equals `b` the exchange has no effect and the grid reads as it stands.
    TileDef a;
    TileDef b;

    const Tile* At(int x, int y) const {
        const TileDef cell{x, y};
        // With a = (2,3) and b = (3,3), asking for (2,3) reads the tile of (3,3) and the other way
        // round; any other cell reads itself.
        const TileDef from = cell == a ? b : cell == b ? a : cell;
        // The run and square searches ask for coordinates past the edge without a bounds check of
        // their own, so they depend on GetTile giving no candy there.
        return grid.GetTile(from.x, from.y);
    }
};

const Candy* CandyAt(const SwappedGrid& board, int x, int y) { return As<Candy>(board.At(x, y)); }

// An empty cell or a tile that is not a Candy counts as a different colour, which is what ends a
// run at a hole or a blocker.
bool SameColor(const SwappedGrid& board, int x, int y, CandyColor color) {
    const Candy* candy = CandyAt(board, x, y);
    return candy != nullptr && candy->color == color;
}

// Whether the tile in `cell` can take part in a move at all. The index test has to come first,
// since the layer and tile lookups below take the index as it is.
bool Touchable(const GameBoard& board, TileDef cell) {
    const int idx = board.grid().GetTileIdx(cell.x, cell.y);
    if (idx < 0) return false;
    if (board.grid().LayerObject(Game::Common::ElementType::Ice, idx) != nullptr) return false;
    const Tile* tile = board.grid().TileAt(idx);
    return tile != nullptr && As<SpecialBlock>(tile) == nullptr;
}

// A tile in a cell without a level descriptor cannot be pressed, though it can be swapped by
// dragging a neighbour onto it.
bool Pressable(const GameBoard& board, TileDef cell) {
    // `cell` must lie inside the grid: a negative index would turn into a huge one in the cast.
    // LegalMoves only asks for cells of its own width and height loops.
    return board.level()->tiles[static_cast<std::size_t>(board.grid().GetTileIdx(cell.x, cell.y))] != nullptr;
}

TileDef CellOf(const GameBoard& board, const Tile* tile) { return board.grid().GetTileDef(board.grid().GetTileIdx(tile)); }

// Keeps the order of first insertion. The cell where a horizontal and a vertical run cross is
// stored once, so an L of three and three counts 5 cells, not 6; SpecialValue's size thresholds
// depend on that.
void AddUnique(std::vector<TileDef>& cells, TileDef cell) {
    if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
}

// The same-colour run through (x, y) along (dx, dy), both ways, when it is three or longer.
void AddRun(const SwappedGrid& board, int x, int y, int dx, int dy, CandyColor color, std::vector<TileDef>& out) {
    // The cell itself is taken to have `color` and is not tested. For a run over x = 2 to 5 seen
    // from x = 4, `first` becomes 2 and `last` 1: 2 + 1 + 1 = 4 cells, added from offset -2 to 1.
    int first = 0;
    while (SameColor(board, x - (first + 1) * dx, y - (first + 1) * dy, color)) ++first;
    int last = 0;
    while (SameColor(board, x + (last + 1) * dx, y + (last + 1) * dy, color)) ++last;
    if (first + last + 1 < 3) return;
    for (int i = -first; i <= last; ++i) AddUnique(out, TileDef{x + i * dx, y + i * dy});
}

// A 2 × 2 block of one colour that holds (x, y).
bool AddSquare(const SwappedGrid& board, int x, int y, CandyColor color, std::vector<TileDef>& out) {
    // Each offset gives the corner with the smallest x and y of one of the four squares that hold
    // (x, y): for (4,4), the offset (-1,0) tries the square from (3,4) to (4,5).
    for (const auto& [ox, oy] : {std::pair{0, 0}, {-1, -1}, {-1, 0}, {0, -1}}) {
        const int ax = x + ox;
        const int ay = y + oy;
        if (SameColor(board, ax, ay, color) && SameColor(board, ax + 1, ay, color) &&
            SameColor(board, ax, ay + 1, color) && SameColor(board, ax + 1, ay + 1, color)) {
            for (const TileDef cell : {TileDef{ax, ay}, {ax + 1, ay}, {ax, ay + 1}, {ax + 1, ay + 1}}) {
                AddUnique(out, cell);
            }
            // The first square found is the only one added, so a 2 × 3 block still yields four
            // cells.
            return true;
        }
    }
    return false;
}

}  // namespace

void MatchedCellsAround(const GameBoard& board, TileDef cell, TileDef a, TileDef b, std::vector<TileDef>& out) {
    const SwappedGrid grid{board.grid(), a, b};
    // Read through the exchange: for `cell` equal to `a` this is the candy that would arrive from
    // `b`, and its colour drives the searches below.
    const Candy* candy = CandyAt(grid, cell.x, cell.y);
    if (candy == nullptr) return;
    // `out` may already hold cells from an earlier call, so growth, not emptiness, tells whether a
    // line was added. A square is tried only when neither direction added anything.
    const std::size_t before = out.size();
    AddRun(grid, cell.x, cell.y, 1, 0, candy->color, out);
    AddRun(grid, cell.x, cell.y, 0, 1, candy->color, out);
    if (out.size() == before && board.isTappingBoosters()) {
        AddSquare(grid, cell.x, cell.y, candy->color, out);
    }
}

void MatchedCellsAround(const GameBoard& board, TileDef cell, std::vector<TileDef>& out) {
    // Two equal cells make the exchange a no-op, so this reads the board as it is.
    MatchedCellsAround(board, cell, TileDef{}, TileDef{}, out);
}

void LegalMoves(const GameBoard& board, ComboDetector& combos, std::vector<Move>& out,
                std::vector<std::uint8_t>& cellFlags) {
    out.clear();
    // What each cell allows, read once: the loops below ask every cell and its neighbours.
    enum : std::uint8_t { kTouchable = 1, kPressable = 2, kCombines = 4 };
    const int w = board.width();
    const int h = board.height();
    // Resets each flag to 0 while reusing the caller's storage, which is why the buffer is passed
    // in.
    cellFlags.assign(static_cast<std::size_t>(w * h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const TileDef cell{x, y};
            std::uint8_t flags = 0;
            if (Touchable(board, cell)) flags |= kTouchable;
            if (Pressable(board, cell)) flags |= kPressable;
            // Only a colour bomb, a striped or a wrapped candy takes part in a swap combo.
            const Tile* tile = board.GetTile(x, y);
            if (As<Game::Common::ColorBomb>(tile) != nullptr || As<Game::Common::StripedCandy>(tile) != nullptr ||
                As<Game::Common::WrappedCandy>(tile) != nullptr) {
                flags |= kCombines;
            }
            // Stored at x + y * w but read back through GetTileIdx in `flagsOf`, so the two
            // numberings must agree.
            cellFlags[static_cast<std::size_t>(x + y * w)] = flags;
        }
    }
    auto flagsOf = [&](TileDef cell) -> std::uint8_t {
        const int idx = board.grid().GetTileIdx(cell.x, cell.y);
        // A cell outside the grid has no flags, so the neighbour loop below can step over the edge
        // without a test of its own.
        return idx < 0 ? 0 : cellFlags[static_cast<std::size_t>(idx)];
    };
    for (const Game::Common::TileSwap& swap : board.possibleSwaps()) {
        if (!board.IsPlayableSwap(swap)) continue;
        Move move{CellOf(board, swap.tileA), CellOf(board, swap.tileB)};
        // A swap can be made from either end. If the first cell cannot be pressed the move is
        // turned round, and it is dropped when neither can.
        if ((flagsOf(move.from) & kPressable) == 0) std::swap(move.from, move.to);
        if ((flagsOf(move.from) & kPressable) != 0) out.push_back(move);
    }
    const bool tap = board.isTappingBoosters();
    // A combo swap needs no match, so the possible swaps may not hold it; the board asks the
    // combo detector before it looks at them, so a listed swap of two specials is a combo too.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const TileDef from{x, y};
            const std::uint8_t fromFlags = flagsOf(from);
            // The start of a move must be both touchable and pressable; the target below only
            // needs to be touchable, as the drag merely ends there.
            if ((fromFlags & kTouchable) == 0 || (fromFlags & kPressable) == 0) continue;
            Tile* selected = board.GetTile(x, y);
            if (tap) {
                if (IsSpecialCandy(selected)) out.push_back(Move{from, from, MoveKind::Tap});
                // With tapping on, specials are tapped instead of combined, so the combo search is
                // skipped for the whole board.
                continue;
            }
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const TileDef to{x + dx, y + dy};
                const std::uint8_t toFlags = flagsOf(to);
                if ((toFlags & kTouchable) == 0) continue;
                // A cheap bit test that spares the detector the many pairs in which neither tile
                // can combine.
                if (((fromFlags | toFlags) & kCombines) == 0) continue;
                // The target's tile goes first and the pressed one second. SpecialValue asks in
                // the same order, so both see the same combo.
                if (combos.GetCombo(board.GetTile(to.x, to.y), selected) == nullptr) continue;
                // Looks for the pair in either direction. A listed swap is rewritten in place as a
                // combo, so the pair does not appear twice with different kinds.
                auto listed = std::find_if(out.begin(), out.end(), [&](const Move& m) {
                    return m.kind == MoveKind::Swap &&
                           ((m.from == from && m.to == to) || (m.from == to && m.to == from));
                });
                if (listed != out.end()) {
                    *listed = Move{from, to, MoveKind::Combo};
                } else if (std::none_of(out.begin(), out.end(), [&](const Move& m) {
                               return m.kind == MoveKind::Combo && m.from == to && m.to == from;
                           })) {
                    // When both cells can be pressed the pair is met from each end: (2,3) to (3,3)
                    // is added first, and the later visit from (3,3) finds it reversed and adds
                    // nothing.
                    out.push_back(Move{from, to, MoveKind::Combo});
                }
            }
        }
    }
}

int SpecialValue(const GameBoard& board, ComboDetector& combos, const Move& move, const std::vector<TileDef>& cleared) {
    using namespace Game::Common;
    Tile* from = board.GetTile(move.from.x, move.from.y);
    const int w = board.width();
    const int h = board.height();
    const int cells = w * h;
    if (move.kind == MoveKind::Combo) {
        const Combo* combo = combos.GetCombo(board.GetTile(move.to.x, move.to.y), from);
        // Without a combo the move is valued as two striped candies, the lowest fixed value here.
        // On a 9 × 9 board the kinds below give 81, 40, 16, 25, 54 and 18.
        switch (combo != nullptr ? combo->kind : ComboKind::TwoStripedCandy) {
            case ComboKind::TwoColorBomb: return cells;
            case ComboKind::ColorBombWithWrappedCandy:
            case ComboKind::ColorBombWithStripedCandy: return cells / 2;
            case ComboKind::ColorBombWithCandy: return cells / 5;
            case ComboKind::TwoWrappedCandy: return 25;
            case ComboKind::WrappedWithStripedCandy: return 3 * (w + h);
            case ComboKind::TwoStripedCandy: return w + h;
        }
        return w + h;
    }
    if (move.kind == MoveKind::Tap) {
        // The special is checked against its neighbours first, because a tap that combines is
        // worth more than the tile alone: on 9 × 9, two line bombs give 18 and a single one 9.
        if (const TapCombo* combo = combos.GetTapCombo(from, board.grid().GetTileNeighbors(from))) {
            switch (combo->kind) {
                case TapComboKind::TwoColorBomb: return cells;
                case TapComboKind::ColorBombWithDynamite:
                case TapComboKind::ColorBombWithLineBomb: return cells / 3;
                case TapComboKind::TwoDynamite: return 49;
                case TapComboKind::DynamiteWithLineBomb: return 3 * (w + h);
                case TapComboKind::TwoLineBomb: return w + h;
            }
            return w + h;
        }
        if (As<LineBomb>(from) != nullptr) return std::max(w, h);
        if (As<Dynamite>(from) != nullptr) return 9;
        // Its worth depends on the board at hand: the number of candies of the bomb's colour
        // anywhere on the grid.
        if (const auto* bomb = As<TapColorBomb>(from)) {
            int count = 0;
            for (const Tile* tile : board.grid().tiles()) {
                const auto* candy = As<Candy>(tile);
                count += candy != nullptr && candy->color == bomb->color ? 1 : 0;
            }
            return count;
        }
        return 2;
    }
    // A swap: the special a long or shaped match leaves, and the specials caught in it.
    int value = 0;
    // Only the bonus is counted here; the cells themselves are added by the Rate methods. Three
    // cells give 0, four give 4, and five or more give 12.
    const auto n = cleared.size();
    if (n >= 5) {
        value += 12;
    } else if (n == 4) {
        value += 4;
    }
    for (const TileDef cell : cleared) {
        // The moved tiles carry their kind with them; the cells of the other tiles are as they are.
        const Tile* tile = cell == move.from ? board.GetTile(move.to.x, move.to.y)
                           : cell == move.to ? from
                                             : board.GetTile(cell.x, cell.y);
        // Added per special, so a match of four that holds one comes to 4 + 6 = 10.
        if (IsSpecialExplosion(tile)) value += 6;
    }
    return value;
}

// Both ends are searched under the same exchange, as either tile may complete a match where it
// lands. Cells found from both ends are kept once, and `out` stays empty when the swap matches
// nothing.
void ClearedCells(const GameBoard& board, const Move& move, std::vector<TileDef>& out) {
    out.clear();
    MatchedCellsAround(board, move.from, move.from, move.to, out);
    MatchedCellsAround(board, move.to, move.from, move.to, out);
}

std::optional<Move> Strategy::Choose(GameBoard& board, engine::Random& random) {
    LegalMoves(board, combos_, moves_, cellFlags_);
    if (moves_.empty()) return std::nullopt;
    ratings_.resize(moves_.size());
    // Starts at the lowest int so that the first rating replaces it, whatever its sign.
    int bestRating = std::numeric_limits<int>::min();
    for (std::size_t i = 0; i < moves_.size(); ++i) {
        ratings_[i] = Rate(board, moves_[i]);
        bestRating = std::max(bestRating, ratings_[i]);
    }
    // Skill 1 must not enter this branch: the temperature would be 0 and the weights would divide
    // by it.
    if (skill_ < 1) {
        // A softmax over the ratings: the careless player often takes a worse move.
        const double temperature = kSkillScale * (1 / skill_ - 1);
        weights_.resize(moves_.size());
        double total = 0;
        for (std::size_t i = 0; i < moves_.size(); ++i) {
            // Measured from the best rating, so no exponent is above 0: exp cannot overflow and
            // the best move weighs exactly 1, which keeps the total above 0. At temperature 4,
            // ratings 10 and 6 weigh 1 and about 0.37, so the better move is drawn about 73% of
            // the time.
            weights_[i] = std::exp((ratings_[i] - bestRating) / temperature);
            total += weights_[i];
        }
        // A point on the line formed by all weights laid end to end; the move whose stretch holds
        // it is chosen.
        double drawn = random.Value() * total;
        for (std::size_t i = 0; i < moves_.size(); ++i) {
            drawn -= weights_[i];
            if (drawn < 0) return moves_[i];
        }
        // Reached when rounding in the subtractions leaves `drawn` at 0 or just above after the
        // last move.
        return moves_.back();
    }
    best_.clear();
    for (std::size_t i = 0; i < moves_.size(); ++i) {
        if (ratings_[i] == bestRating) best_.push_back(i);
    }
    // `best_` holds at least one index, since bestRating is one of the ratings. Its size is passed
    // as the upper bound, so Range must exclude that bound. RandomStrategy rates each move 0,
    // which puts the whole list into this draw.
    return moves_[best_[static_cast<std::size_t>(random.Range(0, static_cast<int>(best_.size())))]];
}

namespace {

using Game::Common::BoosterType;

// The cells whose tile a lollipop would take to finish a goal that lacks exactly one.
void GoalFinishers(const GameBoard& board, std::vector<TileDef>& out) {
    using namespace Game::Common;
    out.clear();
    const GameState& state = board.gameState();
    for (const auto& goal : board.level()->goals) {
        if (goal == nullptr || goal->IsComplete(state)) continue;
        for (std::size_t i = 0; i < board.grid().tiles().size(); ++i) {
            const Tile* tile = board.grid().tiles()[i];
            // Collectables and unbreakable blocks are ruled out before any goal is looked at.
            if (tile == nullptr || As<Collectable>(tile) != nullptr || As<Unbreakable>(tile) != nullptr) continue;
            bool finishes = false;
            if (const auto* candies = As<CollectCandyGoal>(goal.get())) {
                const auto* candy = As<Candy>(tile);
                // Exactly one missing: with an amount of 20, it holds at 19 collected but not at
                // 18, where one tile would not finish the goal.
                finishes = candies->amount - state.collectedCandies[candies->candyType] == 1 && candy != nullptr &&
                           candy->color == candies->candyType;
            } else if (const auto* blocks = As<CollectSpecialBlockGoal>(goal.get())) {
                const auto* block = As<SpecialBlock>(tile);
                finishes = blocks->amount - state.collectedSpecialBlocks[blocks->specialBlockType] == 1 &&
                           block != nullptr && block->type == blocks->specialBlockType;
            } else if (const auto* elements = As<CollectElementGoal>(goal.get())) {
                // The layer belongs to the cell, so it is looked up by index; a cell occupied by a
                // blocker is left out.
                finishes = elements->amount - state.collectedElements[elements->elementType] == 1 &&
                           board.grid().GetElementType(static_cast<int>(i)) == elements->elementType &&
                           As<SpecialBlock>(tile) == nullptr;
            }
            // One tile may finish two goals. Listed twice, it would get a double chance in the
            // draw.
            if (finishes) AddUnique(out, board.grid().GetTileDef(static_cast<int>(i)));
        }
    }
}

// The candies the player can press.
void PressableCandies(const GameBoard& board, std::vector<TileDef>& out) {
    out.clear();
    for (std::size_t i = 0; i < board.grid().tiles().size(); ++i) {
        if (As<Candy>(board.grid().tiles()[i]) != nullptr) out.push_back(board.grid().GetTileDef(static_cast<int>(i)));
    }
}

// The exchange of two neighbouring candies that clears the most, when one clears anything.
std::optional<Move> BestSwitch(GameBoard& board, std::vector<TileDef>& cleared) {
    std::optional<Move> best;
    std::size_t most = 0;
    for (int y = 0; y < board.height(); ++y) {
        for (int x = 0; x < board.width(); ++x) {
            if (As<Candy>(board.GetTile(x, y)) == nullptr) continue;
            // Looking only along +x and +y visits each neighbouring pair once.
            for (const TileDef to : {TileDef{x + 1, y}, TileDef{x, y + 1}}) {
                if (As<Candy>(board.GetTile(to.x, to.y)) == nullptr) continue;
                const Move move{{x, y}, to, MoveKind::Swap};
                ClearedCells(board, move, cleared);
                // Strictly more, starting from 0: an exchange that clears nothing is never taken,
                // and the first pair found wins a tie. `cleared` is scratch and ends up with the
                // last pair tried, not the best one.
                if (cleared.size() > most) {
                    most = cleared.size();
                    best = move;
                }
            }
        }
    }
    return best;
}

}  // namespace

std::optional<BoosterUse> Strategy::ChooseBooster(GameBoard& board, const BoosterStock& stock, bool hasMove,
                                                  engine::Random& random) {
    auto held = [&](BoosterType type) { return stock[static_cast<std::size_t>(type)] > 0; };
    // Needs a non-empty `candidates_`, so each call below follows a check for that. `to` repeats
    // the target, as only the switch uses a second cell.
    auto pick = [&](BoosterType type) {
        const int drawn = random.Range(0, static_cast<int>(candidates_.size()));
        const TileDef cell = candidates_[static_cast<std::size_t>(drawn)];
        return BoosterUse{type, cell, cell};
    };
    // Tried before `hasMove` is looked at: finishing a goal is worth a lollipop even when moves
    // remain.
    if (held(BoosterType::Lollipop)) {
        GoalFinishers(board, candidates_);
        if (!candidates_.empty()) return pick(BoosterType::Lollipop);
    }
    if (hasMove) return std::nullopt;
    // Replaces the goal finishers with candies in general; from here on boosters serve to get a
    // stuck board going again.
    PressableCandies(board, candidates_);
    if (!candidates_.empty()) {
        if (held(BoosterType::ColorBomb)) return pick(BoosterType::ColorBomb);
        if (held(BoosterType::Bomb)) return pick(BoosterType::Bomb);
    }
    if (held(BoosterType::Switch)) {
        // Works in `cleared_`, leaving `candidates_` intact for the lollipop below.
        if (const std::optional<Move> exchange = BestSwitch(board, cleared_)) {
            return BoosterUse{BoosterType::Switch, exchange->from, exchange->to};
        }
    }
    if (held(BoosterType::Lollipop) && !candidates_.empty()) return pick(BoosterType::Lollipop);
    return std::nullopt;
}

// A plain match of three rates 3, of four 4 + 4 = 8 and of five 5 + 12 = 17, while combos and taps
// rate by their reach alone, so two striped candies on 9 × 9 score 18.
int GreedyStrategy::Rate(GameBoard& board, const Move& move) {
    if (move.kind != MoveKind::Swap) {
        cleared_.clear();
        return SpecialValue(board, combos_, move, cleared_);
    }
    ClearedCells(board, move, cleared_);
    return static_cast<int>(cleared_.size()) + SpecialValue(board, combos_, move, cleared_);
}

int GoalStrategy::Rate(GameBoard& board, const Move& move) {
    using namespace Game::Common;
    if (move.kind != MoveKind::Swap) {
        // What a combo or a tapped special takes is not known cell by cell: it is rated as a
        // strong goal move of its size.
        cleared_.clear();
        // Two striped candies on 9 × 9 rate 18 × 8 = 144, the same as 9 goal points at the factor
        // of 16 used for swaps below.
        return SpecialValue(board, combos_, move, cleared_) * 8;
    }
    ClearedCells(board, move, cleared_);
    const GameState& state = board.gameState();
    // Goal points, added up over each unfinished goal and cleared cell. Three candies of a wanted
    // colour give 12 points, so a plain match of them ends at 12 × 16 + 3 = 195.
    int rating = 0;
    for (const auto& goal : board.level()->goals) {
        if (goal->IsComplete(state)) continue;
        for (const TileDef cell : cleared_) {
            // Cleared cells hold candies found on the grid, so the index is not negative and the
            // cast keeps its value.
            const auto idx = static_cast<std::size_t>(board.grid().GetTileIdx(cell.x, cell.y));
            if (const auto* candies = As<CollectCandyGoal>(goal.get())) {
                // The swap moved the tiles: the colour that lands here is the other cell's.
                const Tile* tile = cell == move.from ? board.GetTile(move.to.x, move.to.y)
                                   : cell == move.to ? board.GetTile(move.from.x, move.from.y)
                                                     : board.grid().tiles()[idx];
                const auto* candy = As<Candy>(tile);
                if (candy != nullptr && candy->color == candies->candyType) rating += 4;
            } else if (const auto* elements = As<CollectElementGoal>(goal.get())) {
                // A layer stays with its cell when tiles are swapped, so unlike the candies above
                // it is read without the exchange.
                const bool layered =
                    board.grid().LayerObject(elements->elementType, static_cast<int>(idx)) != nullptr;
                if (layered) rating += 4;
            } else if (As<CollectSpecialBlockGoal>(goal.get()) != nullptr ||
                       As<DestroyAllChocolateGoal>(goal.get()) != nullptr) {
                // Counted per cleared cell and side: a blocker that touches two cleared cells adds
                // 6.
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    if (As<SpecialBlock>(board.GetTile(cell.x + dx, cell.y + dy)) != nullptr) {
                        rating += 3;
                    }
                }
            } else if (As<CollectCollectableGoal>(goal.get()) != nullptr) {
                // Looks through the same column at smaller y, the tiles that drop when this cell
                // empties. Three cleared cells stacked under one collectable add 2 each, 6 in all.
                for (int y = 0; y < cell.y; ++y) {
                    if (As<Collectable>(board.GetTile(cell.x, y)) != nullptr) rating += 2;
                }
            }
        }
    }
    // Tiles cleared count a little, so the goal moves win and the rest still play greedily.
    return rating * 16 + static_cast<int>(cleared_.size()) + SpecialValue(board, combos_, move, cleared_);
}

std::unique_ptr<Strategy> MakeStrategy(std::string_view name, double skill) {
    std::unique_ptr<Strategy> strategy;
    if (name == "random") strategy = std::make_unique<RandomStrategy>();
    if (name == "greedy") strategy = std::make_unique<GreedyStrategy>();
    if (name == "goal") strategy = std::make_unique<GoalStrategy>();
    // An unknown name leaves the pointer null, so the skill is set only on a strategy that exists.
    if (strategy) strategy->SetSkill(skill);
    return strategy;
}

}  // namespace Gemwick::Playtest
