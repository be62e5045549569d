#include "board/MatchDetectors.h"

#include <algorithm>
#include <array>

#include "board/BoardGrid.h"
#include "board/Tile.h"

namespace Gemwick::Game::Common {

bool Match::Contains(const Tile* tile) const { return std::find(tiles.begin(), tiles.end(), tile) != tiles.end(); }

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

const Candy* CandyAt(const BoardGrid& board, int x, int y) { return As<Candy>(board.GetTile(x, y)); }

bool IsColor(const BoardGrid& board, int x, int y, CandyColor color) {
    const Candy* candy = CandyAt(board, x, y);
    return candy != nullptr && candy->color == color;
}

// Scans every line of the grid; `along` walks the cells of one line. Shared by the row and
// column detectors, which differ only in direction.
void DetectRuns(const BoardGrid& board, const ColorGrid& grid, MatchList& matches, MatchType type) {
    const bool horizontal = type == MatchType::Horizontal;
    const int lines = horizontal ? board.height() : board.width();
    const int length = horizontal ? board.width() : board.height();
    for (int line = 0; line < lines; ++line) {
        auto color = [&](int i) { return horizontal ? grid.at(i, line) : grid.at(line, i); };
        int i = 0;
        while (i < length - 2) {
            const std::int8_t c = color(i);
            if (c != ColorGrid::kNone && color(i + 1) == c && color(i + 2) == c) {
                Match& match = matches.Add(type);
                while (i < length && color(i) == c) {
                    match.AddTile(horizontal ? board.GetTile(i, line) : board.GetTile(line, i));
                    ++i;
                }
            } else {
                ++i;
            }
        }
    }
}

void DetectPatterns(const BoardGrid& board, const ColorGrid& grid, MatchList& matches, MatchType type,
                    const std::array<Pattern, 4>& patterns) {
    for (int y = 0; y < board.height(); ++y) {
        for (int x = 0; x < board.width(); ++x) {
            const std::int8_t color = grid.at(x, y);
            if (color == ColorGrid::kNone) {
                continue;
            }
            // Every T and L lays a bar of three in row y through the anchor: without one here,
            // no pattern can hit.
            const bool left = grid.at(x - 1, y) == color;
            const bool right = grid.at(x + 1, y) == color;
            if (!((right && (left || grid.at(x + 2, y) == color)) || (left && grid.at(x - 2, y) == color))) {
                continue;
            }
            for (const Pattern& pattern : patterns) {
                const bool hit = std::all_of(pattern.cells.begin(), pattern.cells.end(),
                                             [&](Offset o) { return grid.at(x + o.dx, y + o.dy) == color; });
                if (!hit) {
                    continue;
                }
                Match& match = matches.Add(type);
                for (Offset o : pattern.cells) {
                    match.AddTile(board.GetTile(x + o.dx, y + o.dy));
                }
                for (int r = 0; r < pattern.rayCount; ++r) {
                    const Ray& ray = pattern.rays[static_cast<std::size_t>(r)];
                    for (int cx = x + ray.start.dx, cy = y + ray.start.dy; grid.at(cx, cy) == color;
                         cx += ray.step.dx, cy += ray.step.dy) {
                        match.AddTile(board.GetTile(cx, cy));
                    }
                }
            }
        }
    }
}

}  // namespace

bool MatchDetector::GetTileMatch(const BoardGrid&, int, int, bool, Match*) const { return false; }

void ColorGrid::Fill(const BoardGrid& board) {
    const int w = board.width();
    const int h = board.height();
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
    if (RunThrough(x, y, 1, 0) >= 3 || RunThrough(x, y, 0, 1) >= 3) {
        return true;
    }
    if (!squares) {
        return false;
    }
    for (const Offset anchor : {Offset{0, 0}, Offset{-1, -1}, Offset{-1, 0}, Offset{0, -1}}) {
        const int ax = x + anchor.dx;
        const int ay = y + anchor.dy;
        if (at(ax, ay) == color && at(ax + 1, ay) == color && at(ax, ay + 1) == color && at(ax + 1, ay + 1) == color) {
            return true;
        }
    }
    return false;
}

void HorizontalMatchDetector::DetectMatches(const BoardGrid& board, const ColorGrid& grid, MatchList& matches) const {
    DetectRuns(board, grid, matches, MatchType::Horizontal);
}

void VerticalMatchDetector::DetectMatches(const BoardGrid& board, const ColorGrid& grid, MatchList& matches) const {
    DetectRuns(board, grid, matches, MatchType::Vertical);
}

void TshapedMatchDetector::DetectMatches(const BoardGrid& board, const ColorGrid& grid, MatchList& matches) const {
    DetectPatterns(board, grid, matches, MatchType::TShaped, kTPatterns);
}

void LshapedMatchDetector::DetectMatches(const BoardGrid& board, const ColorGrid& grid, MatchList& matches) const {
    DetectPatterns(board, grid, matches, MatchType::LShaped, kLPatterns);
}

void SquareMatchDetector::DetectMatches(const BoardGrid& board, const ColorGrid&, MatchList& matches) const {
    if (!enabled_) {
        return;
    }
    for (int x = 0; x < board.width(); ++x) {
        for (int y = 0; y < board.height(); ++y) {
            Match& match = matches.Add(MatchType::Square);
            if (!GetTileMatch(board, x, y, false, &match)) {
                matches.RemoveLast();
            }
        }
    }
}

bool SquareMatchDetector::GetTileMatch(const BoardGrid& board, int i, int j, bool searchAllDirections,
                                       Match* match) const {
    if (!enabled_) {
        return false;
    }
    if (const Candy* anchor = CandyAt(board, i, j)) {
        const CandyColor color = anchor->color;
        if (IsColor(board, i + 1, j, color) && IsColor(board, i, j + 1, color) && IsColor(board, i + 1, j + 1, color)) {
            if (match != nullptr) {
                match->type = MatchType::Square;
                match->tiles.clear();
                match->AddTile(board.GetTile(i, j));
                match->AddTile(board.GetTile(i + 1, j));
                match->AddTile(board.GetTile(i, j + 1));
                match->AddTile(board.GetTile(i + 1, j + 1));
            }
            return true;
        }
    }
    if (!searchAllDirections) {
        return false;
    }
    return GetTileMatch(board, i - 1, j - 1, false, match) || GetTileMatch(board, i - 1, j, false, match) ||
           GetTileMatch(board, i, j - 1, false, match);
}

}  // namespace Gemwick::Game::Common
