#pragma once

#include <cstdint>
#include <utility>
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

// Every match of the board in one pass over its colours: lines, T and L shapes and squares
// found together, then kept in the order the shape scans give them one by one (T, L, square
// by column, row, column by column), each only when none of its tiles lies in a match kept
// before. Its lists keep their storage between calls.
class OnePassMatches {
public:
    // Appends the matches to `matches`; squares only when `squares`.
    void Detect(const BoardGrid& board, const ColorGrid& grid, bool squares, MatchList& matches);

private:
    MatchList tShapes_;
    MatchList lShapes_;
    MatchList squares_;
    MatchList rows_;
    MatchList columns_;
    // (column-major anchor, index in the list) of the squares and columns.
    std::vector<std::pair<int, int>> squareOrder_;
    std::vector<std::pair<int, int>> columnOrder_;
    // One flag a cell: it lies in a match kept.
    std::vector<std::uint8_t> taken_;
};

}  // namespace Gemwick::Game::Common
