#pragma once

#include <vector>

#include "board/Match.h"
#include "board/MatchDetectors.h"

namespace Gemwick::Game::Common {

class BoardGrid;
class Tile;

// Two tiles whose exchange would make a match.
struct TileSwap {
    Tile* tileA = nullptr;
    Tile* tileB = nullptr;
};

// Matching and the swap scan over the grid: every match on the board, whether a cell lies in
// one, and the swaps that would make one. It reads the grid and changes nothing on it.
class MatchFinder {
public:
    explicit MatchFinder(const BoardGrid& grid, bool squares = false) : grid_(grid) { AllowSquares(squares); }
    MatchFinder(const MatchFinder&) = delete;
    MatchFinder& operator=(const MatchFinder&) = delete;

    // Squares count only in the tap variant and while the build allows drones.
    void AllowSquares(bool allowed) { squareMatchDetector_.Enable(allowed); }
    bool SquareMatchesAllowed() const { return squareMatchDetector_.enabled(); }

    // Appends each new match unless one of its tiles already belongs to an accepted match.
    static void AddMatches(MatchList& matches, const MatchList& newMatches);
    // Every match on the board, merged in the order T, L, square, horizontal, vertical. The
    // list is the finder's own and is rewritten by the next call.
    const MatchList& DetectAllMatches();
    bool HasMatch(int x, int y) const;
    bool HasHorizontalMatch(int x, int y) const;
    bool HasVerticalMatch(int x, int y) const;

    // The swaps that make a match; any tile kind takes part, so it also holds swaps the player
    // cannot make. The board marks the list stale whenever it changes and the list is worked
    // out when first read, so the boards a cascade passes through cost no scan: nothing reads
    // them while the board is locked, and the board is unchanged from the last step to the read.
    const std::vector<TileSwap>& PossibleSwaps() const;
    void MarkSwapsStale() { stale_ = true; }
    void ClearSwaps() {
        possible_.clear();
        stale_ = false;
    }

private:
    void DetectPossibleSwaps() const;

    const BoardGrid& grid_;
    HorizontalMatchDetector horizontalMatchDetector_;
    VerticalMatchDetector verticalMatchDetector_;
    SquareMatchDetector squareMatchDetector_;
    TshapedMatchDetector tShapedMatchDetector_;
    LshapedMatchDetector lShapedMatchDetector_;

    // Working lists kept between moves, so a running level allocates nothing per move.
    MatchList matches_;
    MatchList detected_;
    // The colours every match detector of one DetectAllMatches reads, and those the swap scan
    // tries its exchanges on.
    ColorGrid matchGrid_;
    mutable ColorGrid swapGrid_;
    mutable std::vector<TileSwap> possible_;
    mutable bool stale_ = false;
};

}  // namespace Gemwick::Game::Common
