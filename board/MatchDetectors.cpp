/*
 * Finds groups of same-coloured candies on a board. ColorGrid::Fill first copies the candies'
 * colours into a flat grid with an empty border, and the searches compare colours there instead of
 * asking the tiles. OnePassMatches::Detect scans that grid once, gathers candidates by shape, then
 * keeps those that share no tile with one already kept. ColorGrid::HasMatch answers the cheaper
 * question of whether a single cell is part of a match. The grid is a snapshot, so it has to be
 * filled again after the board changes.
 */
#include "board/MatchDetectors.h"

#include <algorithm>
#include <array>

#include "board/BoardGrid.h"
#include "board/Tile.h"

namespace Gemwick::Game::Common {

bool Match::Contains(const Tile* tile) const { return std::find(tiles.begin(), tiles.end(), tile) != tiles.end(); }

// Reuses a slot left by Clear or RemoveLast when there is one; clearing its tiles keeps their
// capacity. The returned reference holds only until the next Add, which may move the slots.
Match& MatchList::Add(MatchType type) {
    if (count_ == slots_.size()) {
        slots_.emplace_back();
    }
    Match& match = slots_[count_++];
    match.type = type;
    match.tiles.clear();
    return match;
}

void MatchList::RemoveLast() {
    if (count_ > 0) {
        --count_;
    }
}

bool MatchList::Contains(const Tile* tile) const {
    return std::any_of(begin(), end(), [tile](const Match& match) { return match.Contains(tile); });
}

namespace {

struct Offset {
    int dx = 0;
    int dy = 0;
};

// A run that continues outward from `start` one `step` at a time while the colour holds.
struct Ray {
    Offset start;
    Offset step;
};

// Five cells of one colour and the rays that extend the shape's free ends.
struct Pattern {
    std::array<Offset, 5> cells;
    std::array<Ray, 3> rays;
    int rayCount = 0;
};

// Rows count downwards, so up is a negative dy.
constexpr Offset kLeft{-1, 0};
constexpr Offset kRight{1, 0};
constexpr Offset kUp{0, -1};
constexpr Offset kDown{0, 1};

// The bar of three is extended at both ends and the stem at its free end.
constexpr std::array<Pattern, 4> kTPatterns{{
    {{{{0, 0}, {1, 0}, {2, 0}, {0, -1}, {0, 1}}}, {{{{3, 0}, kRight}, {{0, -2}, kUp}, {{0, 2}, kDown}}}, 3},
    {{{{0, 0}, {1, 0}, {2, 0}, {2, -1}, {2, 1}}}, {{{{-1, 0}, kLeft}, {{2, -2}, kUp}, {{2, 2}, kDown}}}, 3},
    {{{{-1, 0}, {0, 0}, {1, 0}, {0, -1}, {0, -2}}}, {{{{-2, 0}, kLeft}, {{2, 0}, kRight}, {{0, -3}, kUp}}}, 3},
    {{{{-1, 0}, {0, 0}, {1, 0}, {0, 1}, {0, 2}}}, {{{{-2, 0}, kLeft}, {{2, 0}, kRight}, {{0, 3}, kDown}}}, 3},
}};

// The corner is the anchor cell; both arms extend at their far ends.
constexpr std::array<Pattern, 4> kLPatterns{{
    {{{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}}}, {{{{3, 0}, kRight}, {{0, 3}, kDown}}}, 2},
    {{{{0, 0}, {1, 0}, {2, 0}, {0, -1}, {0, -2}}}, {{{{3, 0}, kRight}, {{0, -3}, kUp}}}, 2},
    {{{{0, 0}, {-1, 0}, {-2, 0}, {0, 1}, {0, 2}}}, {{{{-3, 0}, kLeft}, {{0, 3}, kDown}}}, 2},
    {{{{0, 0}, {-1, 0}, {-2, 0}, {0, -1}, {0, -2}}}, {{{{-3, 0}, kLeft}, {{0, -3}, kUp}}}, 2},
}};

// Null for an empty cell and for a tile that is not a candy, which is how Fill leaves such cells
// without a colour.
const Candy* CandyAt(const BoardGrid& board, int x, int y) { return As<Candy>(board.GetTile(x, y)); }

// Every T and L lays a bar of three in row y through the anchor: without one there, no
// pattern can hit.
bool BarThrough(const ColorGrid& grid, int x, int y, std::int8_t color) {
    // The anchor may be the middle of the bar or either end. With the colour at x, x + 1 and x +
    // 2, the anchor x passes through right and x + 2, while x + 1 passes through left and right.
    const bool left = grid.at(x - 1, y) == color;
    const bool right = grid.at(x + 1, y) == color;
    return (right && (left || grid.at(x + 2, y) == color)) || (left && grid.at(x - 2, y) == color);
}

// Appends each of the patterns that hits at anchor (x, y), of `color`, with its rays.
void MatchPatternsAt(const BoardGrid& board, const ColorGrid& grid, int x, int y, std::int8_t color,
                     MatchList& matches, MatchType type, const std::array<Pattern, 4>& patterns) {
    for (const Pattern& pattern : patterns) {
        // The test stops at the first cell that differs, and the cells are listed outwards from
        // the anchor, so a lookup goes at most one cell past the board's edge, into the border.
        const bool hit = std::all_of(pattern.cells.begin(), pattern.cells.end(),
                                     [&](Offset o) { return grid.at(x + o.dx, y + o.dy) == color; });
        if (!hit) {
            continue;
        }
        // Several patterns can hit at one anchor, and each adds its own match; Detect later keeps
        // the first of those that overlap.
        Match& match = matches.Add(type);
        for (Offset o : pattern.cells) {
            match.AddTile(board.GetTile(x + o.dx, y + o.dy));
        }
        for (int r = 0; r < pattern.rayCount; ++r) {
            const Ray& ray = pattern.rays[static_cast<std::size_t>(r)];
            // For the first T pattern on a bar running from x to x + 4, the five cells cover up to
            // x + 2 and the right ray starts at x + 3, adding two more tiles. The border ends the
            // ray, because color is never kNone here.
            for (int cx = x + ray.start.dx, cy = y + ray.start.dy; grid.at(cx, cy) == color;
                 cx += ray.step.dx, cy += ray.step.dy) {
                match.AddTile(board.GetTile(cx, cy));
            }
        }
    }
}

// The same-colour run from (x, y) along (dx, dy), appended as one match.
void AddRun(const BoardGrid& board, const ColorGrid& grid, int x, int y, int dx, int dy, MatchList& matches,
            MatchType type) {
    // The start cell must hold a colour: with kNone the loop would match the border and run on out
    // of the grid.
    const std::int8_t color = grid.at(x, y);
    Match& match = matches.Add(type);
    for (; grid.at(x, y) == color; x += dx, y += dy) {
        match.AddTile(board.GetTile(x, y));
    }
}

}  // namespace

// Matches are appended to the caller's list, which is not cleared here. Shapes take precedence in
// the order T, L, square, row, column, so a tile that could belong to several goes to the earliest
// of them.
void OnePassMatches::Detect(const BoardGrid& board, const ColorGrid& grid, bool squares, MatchList& matches) {
    for (MatchList* list : {&tShapes_, &lShapes_, &squares_, &rows_, &columns_}) {
        list->Clear();
    }
    squareOrder_.clear();
    columnOrder_.clear();
    const int w = board.width();
    const int h = board.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::int8_t color = grid.at(x, y);
            if (color == ColorGrid::kNone) {
                continue;
            }
            const bool right = grid.at(x + 1, y) == color;
            const bool down = grid.at(x, y + 1) == color;
            if (BarThrough(grid, x, y, color)) {
                MatchPatternsAt(board, grid, x, y, color, tShapes_, MatchType::TShaped, kTPatterns);
                MatchPatternsAt(board, grid, x, y, color, lShapes_, MatchType::LShaped, kLPatterns);
            }
            // A sort key that is unique to the cell: on a board 9 high, column 2, row 3 gives 2 *
            // 9 + 3 = 21, after all of columns 0 and 1.
            const int columnMajor = x * h + y;
            if (squares && right && down && grid.at(x + 1, y + 1) == color) {
                // The size before Add is the new square's index. An index stays valid when the
                // list grows, where a pointer might not.
                squareOrder_.push_back({columnMajor, static_cast<int>(squares_.size())});
                Match& match = squares_.Add(MatchType::Square);
                for (const Offset o : {Offset{0, 0}, Offset{1, 0}, Offset{0, 1}, Offset{1, 1}}) {
                    match.AddTile(board.GetTile(x + o.dx, y + o.dy));
                }
            }
            // A run is one match from its first cell on.
            if (right && grid.at(x + 2, y) == color && grid.at(x - 1, y) != color) {
                AddRun(board, grid, x, y, 1, 0, rows_, MatchType::Horizontal);
            }
            if (down && grid.at(x, y + 2) == color && grid.at(x, y - 1) != color) {
                columnOrder_.push_back({columnMajor, static_cast<int>(columns_.size())});
                AddRun(board, grid, x, y, 0, 1, columns_, MatchType::Vertical);
            }
        }
    }
    // Squares and columns were found row by row; they are taken column by column.
    std::sort(squareOrder_.begin(), squareOrder_.end());
    std::sort(columnOrder_.begin(), columnOrder_.end());

    // One flag for each board cell, set once a kept match has used its tile.
    taken_.assign(static_cast<std::size_t>(w * h), 0);
    auto keep = [&](const Match& match) {
        const bool overlaps = std::any_of(match.tiles.begin(), match.tiles.end(), [&](const Tile* tile) {
            return taken_[static_cast<std::size_t>(board.GetTileIdx(tile))] != 0;
        });
        // An overlapping match is dropped whole, not trimmed: a row of five that shares one tile
        // with a kept T adds nothing, even though four tiles are still free.
        if (overlaps) {
            return;
        }
        for (const Tile* tile : match.tiles) {
            taken_[static_cast<std::size_t>(board.GetTileIdx(tile))] = 1;
        }
        // The tiles are copied because the candidate lists are cleared and refilled by the next
        // Detect.
        matches.Add(match.type).tiles.assign(match.tiles.begin(), match.tiles.end());
    };
    std::for_each(tShapes_.begin(), tShapes_.end(), keep);
    std::for_each(lShapes_.begin(), lShapes_.end(), keep);
    for (const auto& [order, i] : squareOrder_) {
        keep(squares_[static_cast<std::size_t>(i)]);
    }
    std::for_each(rows_.begin(), rows_.end(), keep);
    for (const auto& [order, i] : columnOrder_) {
        keep(columns_[static_cast<std::size_t>(i)]);
    }
}

void ColorGrid::Fill(const BoardGrid& board) {
    const int w = board.width();
    const int h = board.height();
    // The border on both sides makes each stored row wider than the board, so a cell's index is (y
    // + kBorder) * stride_ + x + kBorder.
    stride_ = w + 2 * kBorder;
    cells_.assign(static_cast<std::size_t>(stride_ * (h + 2 * kBorder)), kNone);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (const Candy* candy = CandyAt(board, x, y)) {
                cells_[static_cast<std::size_t>((y + kBorder) * stride_ + x + kBorder)] =
                    static_cast<std::int8_t>(candy->color);
            }
        }
    }
}

// Counts the cell itself once and then walks both ways, so the middle cell of a run of three gives
// 3, just as its ends do. A cell without a colour gives 0, which also keeps the walks from running
// along the border.
int ColorGrid::RunThrough(int x, int y, int dx, int dy) const {
    const std::int8_t color = at(x, y);
    if (color == kNone) {
        return 0;
    }
    int count = 1;
    for (int cx = x + dx, cy = y + dy; at(cx, cy) == color; cx += dx, cy += dy) ++count;
    for (int cx = x - dx, cy = y - dy; at(cx, cy) == color; cx -= dx, cy -= dy) ++count;
    return count;
}

bool ColorGrid::HasMatch(int x, int y, bool squares) const {
    const std::int8_t color = at(x, y);
    // A line of three or a square through the cell holds one of its four neighbours.
    if (color == kNone || (at(x - 1, y) != color && at(x + 1, y) != color && at(x, y - 1) != color &&
                           at(x, y + 1) != color)) {
        return false;
    }
    // T and L shapes need no test of their own, since each contains a line of three.
    if (RunThrough(x, y, 1, 0) >= 3 || RunThrough(x, y, 0, 1) >= 3) {
        return true;
    }
    if (!squares) {
        return false;
    }
    // The cell can be any corner of a two-by-two square, so the square's top left cell is tried at
    // the cell itself, diagonally up and left, to the left, and above.
    for (const Offset anchor : {Offset{0, 0}, Offset{-1, -1}, Offset{-1, 0}, Offset{0, -1}}) {
        const int ax = x + anchor.dx;
        const int ay = y + anchor.dy;
        if (at(ax, ay) == color && at(ax + 1, ay) == color && at(ax, ay + 1) == color && at(ax + 1, ay + 1) == color) {
            return true;
        }
    }
    return false;
}

}  // namespace Gemwick::Game::Common
