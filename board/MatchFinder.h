#pragma once

#include <cstdint>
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
    void AllowSquares(bool allowed) { squares_ = allowed; }
    bool SquareMatchesAllowed() const { return squares_; }
    // Every match on the board, merged in the order T, L, square, horizontal, vertical, in one
    // pass over the grid. The list is the finder's own and is rewritten by the next call.
    const MatchList& DetectAllMatches();
    bool HasMatch(int x, int y) const;
    bool HasHorizontalMatch(int x, int y) const;
    bool HasVerticalMatch(int x, int y) const;

    // The swaps that make a match; any tile kind takes part, so it also holds swaps the player
    // cannot make. The board marks the list stale whenever it changes and the list is worked
    // out when first read, so the boards a cascade passes through cost no scan: nothing reads
    // them while the board is locked, and the board is unchanged from the last step to the read.
    // Only the swaps near the cells that changed since the last read are tested again.
    const std::vector<TileSwap>& PossibleSwaps() const;
    void MarkSwapsStale() { stale_ = true; }
    void ClearSwaps() {
        possible_.clear();
        stale_ = false;
    }

private:
    void DetectPossibleSwaps() const;
    // Tests the swap of (x, y) with its right and lower neighbour on `swapGrid_`.
    std::uint8_t TestSwaps(int x, int y) const;

    const BoardGrid& grid_;
    bool squares_ = false;

    // Working lists kept between moves, so a running level allocates nothing per move.
    MatchList matches_;
    OnePassMatches onePass_;
    // The colours every match detector of one DetectAllMatches reads, and those the swap scan
    // tries its exchanges on.
    ColorGrid matchGrid_;
    mutable ColorGrid swapGrid_;
    // What stood in each cell at the last scan (kEmpty, kOther or a candy's colour) and which of
    // its two swaps (bit 0 right, bit 1 down) made a match then; the size and square rule it
    // was made for.
    static constexpr std::int8_t kEmpty = -2;
    static constexpr std::int8_t kOther = -1;
    mutable std::vector<std::int8_t> scanned_;
    mutable std::vector<std::uint8_t> swapBits_;
    mutable std::vector<std::uint8_t> retest_;
    mutable int scannedWidth_ = -1;
    mutable int scannedHeight_ = -1;
    mutable bool scannedSquares_ = false;
    mutable std::vector<TileSwap> possible_;
    mutable bool stale_ = false;
};

}  // namespace Gemwick::Game::Common
