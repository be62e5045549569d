#include "board/MatchFinder.h"

#include <algorithm>
#include <utility>

#include "board/BoardGrid.h"
#include "board/Tile.h"

namespace Gemwick::Game::Common {

namespace {

const Candy* CandyAt(const BoardGrid& grid, int x, int y) { return As<Candy>(grid.GetTile(x, y)); }

bool IsColor(const BoardGrid& grid, int x, int y, CandyColor color) {
    const Candy* candy = CandyAt(grid, x, y);
    return candy != nullptr && candy->color == color;
}

// The candy at (x, y) and its same-colour neighbours along (dx, dy) both ways, counted.
int RunThrough(const BoardGrid& grid, int x, int y, int dx, int dy) {
    const Candy* candy = CandyAt(grid, x, y);
    if (candy == nullptr) {
        return 0;
    }
    int count = 1;
    for (int i = 1; IsColor(grid, x - dx * i, y - dy * i, candy->color); ++i) {
        ++count;
    }
    for (int i = 1; IsColor(grid, x + dx * i, y + dy * i, candy->color); ++i) {
        ++count;
    }
    return count;
}

}  // namespace

const MatchList& MatchFinder::DetectAllMatches() {
    matches_.Clear();
    matchGrid_.Fill(grid_);
    onePass_.Detect(grid_, matchGrid_, SquareMatchesAllowed(), matches_);
    return matches_;
}

bool MatchFinder::HasMatch(int x, int y) const {
    if (HasHorizontalMatch(x, y) || HasVerticalMatch(x, y)) {
        return true;
    }
    if (!squares_) {
        return false;
    }
    // A 2 x 2 block of one colour that holds the cell, anchored at its top left.
    for (const auto& [ax, ay] : {std::pair{x, y}, {x - 1, y - 1}, {x - 1, y}, {x, y - 1}}) {
        const Candy* anchor = CandyAt(grid_, ax, ay);
        if (anchor != nullptr && IsColor(grid_, ax + 1, ay, anchor->color) && IsColor(grid_, ax, ay + 1, anchor->color) &&
            IsColor(grid_, ax + 1, ay + 1, anchor->color)) {
            return true;
        }
    }
    return false;
}

bool MatchFinder::HasHorizontalMatch(int x, int y) const { return RunThrough(grid_, x, y, 1, 0) >= 3; }

bool MatchFinder::HasVerticalMatch(int x, int y) const { return RunThrough(grid_, x, y, 0, 1) >= 3; }

const std::vector<TileSwap>& MatchFinder::PossibleSwaps() const {
    if (stale_) {
        DetectPossibleSwaps();
        stale_ = false;
    }
    return possible_;
}

std::uint8_t MatchFinder::TestSwaps(int x, int y) const {
    const int w = grid_.width();
    const int h = grid_.height();
    const bool squares = SquareMatchesAllowed();
    auto at = [&](int cx, int cy) { return scanned_[static_cast<std::size_t>(cx + cy * w)]; };
    auto test = [&](int ox, int oy) {
        if (at(ox, oy) == kEmpty) {
            return false;
        }
        std::swap(swapGrid_.at(x, y), swapGrid_.at(ox, oy));
        const bool match = swapGrid_.HasMatch(x, y, squares) || swapGrid_.HasMatch(ox, oy, squares);
        std::swap(swapGrid_.at(x, y), swapGrid_.at(ox, oy));
        return match;
    };
    if (at(x, y) == kEmpty) {
        return 0;
    }
    std::uint8_t bits = 0;
    if (x < w - 1 && test(x + 1, y)) {
        bits |= 1;
    }
    if (y < h - 1 && test(x, y + 1)) {
        bits |= 2;
    }
    return bits;
}

void MatchFinder::DetectPossibleSwaps() const {
    // The exchange is made on a copy of the grid's colours, which answers HasMatch exactly as
    // the tiles would: only candies match, and the objects stay put either way.
    const int w = grid_.width();
    const int h = grid_.height();
    const auto cells = static_cast<std::size_t>(w * h);
    const bool squares = SquareMatchesAllowed();
    const bool whole = w != scannedWidth_ || h != scannedHeight_ || squares != scannedSquares_;
    if (whole) {
        swapGrid_.Fill(grid_);
        scanned_.assign(cells, kEmpty);
        swapBits_.assign(cells, 0);
        scannedWidth_ = w;
        scannedHeight_ = h;
        scannedSquares_ = squares;
    }
    // A swap's test reads the cells up to two away from either of its cells, in line or
    // diagonally next to them: a changed cell retests the swaps of the cells up to three
    // left of or above it and two right of or below it.
    retest_.assign(cells, whole ? 1 : 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto idx = static_cast<std::size_t>(x + y * w);
            const Tile* tile = grid_.tiles()[idx];
            const Candy* candy = As<Candy>(tile);
            const std::int8_t now = candy != nullptr ? static_cast<std::int8_t>(candy->color)
                                    : tile != nullptr ? kOther
                                                      : kEmpty;
            if (now == scanned_[idx] && !whole) {
                continue;
            }
            scanned_[idx] = now;
            swapGrid_.at(x, y) = now >= 0 ? now : ColorGrid::kNone;
            if (whole) {
                continue;
            }
            for (int ry = std::max(0, y - 3); ry <= std::min(h - 1, y + 2); ++ry) {
                for (int rx = std::max(0, x - 3); rx <= std::min(w - 1, x + 2); ++rx) {
                    retest_[static_cast<std::size_t>(rx + ry * w)] = 1;
                }
            }
        }
    }
    possible_.clear();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto idx = static_cast<std::size_t>(x + y * w);
            if (retest_[idx] != 0) {
                swapBits_[idx] = TestSwaps(x, y);
            }
            if ((swapBits_[idx] & 1) != 0) {
                possible_.push_back({grid_.TileAt(static_cast<int>(idx)), grid_.GetTile(x + 1, y)});
            }
            if ((swapBits_[idx] & 2) != 0) {
                possible_.push_back({grid_.TileAt(static_cast<int>(idx)), grid_.GetTile(x, y + 1)});
            }
        }
    }
}

}  // namespace Gemwick::Game::Common
