#pragma once

#include <cstdint>
#include <vector>

#include "board/Match.h"

namespace Gemwick::Game::Common {

class BoardGrid;

// The candy colours of the grid, one byte a cell (-1 where no candy stands), inside a border of
// such empty cells wide enough for every shape's reach, so that the scans test a cell with one
// load and no bounds checks.
class ColorGrid {
public:
    static constexpr int kBorder = 3;
    static constexpr std::int8_t kNone = -1;

    void Fill(const BoardGrid& board);
    std::int8_t at(int x, int y) const {
        return cells_[static_cast<std::size_t>((y + kBorder) * stride_ + x + kBorder)];
    }
    std::int8_t& at(int x, int y) { return cells_[static_cast<std::size_t>((y + kBorder) * stride_ + x + kBorder)]; }
    // The same-colour run through (x, y) along (dx, dy), both ways; 0 for a cell without a candy.
    int RunThrough(int x, int y, int dx, int dy) const;
    // Whether the candy at (x, y) lies in a line of three or more, or, when `squares`, in a
    // 2 x 2 block of one colour.
    bool HasMatch(int x, int y, bool squares) const;

private:
    std::vector<std::int8_t> cells_;
    int stride_ = 0;
};

// Scans the whole grid for one shape of match. Only candies (plain, striped, wrapped) take
// part; every other tile, an empty cell or a hole breaks a run.
class MatchDetector {
public:
    virtual ~MatchDetector() = default;

    // Appends every match of this shape, in scan order; `grid` holds the board's colours
    // (filled once for all the shapes of one scan).
    virtual void DetectMatches(const BoardGrid& board, const ColorGrid& grid, MatchList& matches) const = 0;
    // Whether a match of this shape is anchored at cell (i, j); when `match` is given it
    // receives the match. Only the square detector anchors matches at one cell.
    virtual bool GetTileMatch(const BoardGrid& board, int i, int j, bool searchAllDirections,
                              Match* match = nullptr) const;
};

class HorizontalMatchDetector final : public MatchDetector {
public:
    void DetectMatches(const BoardGrid& board, const ColorGrid& grid, MatchList& matches) const override;
};

class VerticalMatchDetector final : public MatchDetector {
public:
    void DetectMatches(const BoardGrid& board, const ColorGrid& grid, MatchList& matches) const override;
};

class TshapedMatchDetector final : public MatchDetector {
public:
    void DetectMatches(const BoardGrid& board, const ColorGrid& grid, MatchList& matches) const override;
};

class LshapedMatchDetector final : public MatchDetector {
public:
    void DetectMatches(const BoardGrid& board, const ColorGrid& grid, MatchList& matches) const override;
};

// Two by two blocks; they make drones, so they count only in the tap variant and while the
// build allows drones.
class SquareMatchDetector final : public MatchDetector {
public:
    // Off, the detector finds nothing.
    void Enable(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    void DetectMatches(const BoardGrid& board, const ColorGrid& grid, MatchList& matches) const override;
    bool GetTileMatch(const BoardGrid& board, int i, int j, bool searchAllDirections,
                      Match* match = nullptr) const override;

private:
    bool enabled_ = false;
};

}  // namespace Gemwick::Game::Common
