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

void MatchFinder::AddMatches(MatchList& matches, const MatchList& newMatches) {
    for (const Match& match : newMatches) {
        const bool overlaps =
            std::any_of(match.tiles.begin(), match.tiles.end(), [&](const Tile* t) { return matches.Contains(t); });
        if (!overlaps) {
            matches.Add(match.type).tiles.assign(match.tiles.begin(), match.tiles.end());
        }
    }
}

const MatchList& MatchFinder::DetectAllMatches() {
    matches_.Clear();
    matchGrid_.Fill(grid_);
    const MatchDetector* detectors[] = {&tShapedMatchDetector_, &lShapedMatchDetector_, &squareMatchDetector_,
                                        &horizontalMatchDetector_, &verticalMatchDetector_};
    for (const MatchDetector* detector : detectors) {
        detected_.Clear();
        detector->DetectMatches(grid_, matchGrid_, detected_);
        AddMatches(matches_, detected_);
    }
    return matches_;
}

bool MatchFinder::HasMatch(int x, int y) const {
    return HasHorizontalMatch(x, y) || HasVerticalMatch(x, y) || squareMatchDetector_.GetTileMatch(grid_, x, y, true);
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

void MatchFinder::DetectPossibleSwaps() const {
    possible_.clear();
    // The exchange is made on a copy of the grid's colours, which answers HasMatch exactly as
    // the tiles would: only candies match, and the objects stay put either way.
    swapGrid_.Fill(grid_);
    const bool squares = SquareMatchesAllowed();
    auto test = [&](int x, int y, int ox, int oy) {
        Tile* other = grid_.GetTile(ox, oy);
        if (other == nullptr) {
            return;
        }
        std::swap(swapGrid_.at(x, y), swapGrid_.at(ox, oy));
        const bool match = swapGrid_.HasMatch(x, y, squares) || swapGrid_.HasMatch(ox, oy, squares);
        std::swap(swapGrid_.at(x, y), swapGrid_.at(ox, oy));
        if (match) {
            possible_.push_back({grid_.GetTile(x, y), other});
        }
    };
    const int w = grid_.width();
    const int h = grid_.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (grid_.GetTile(x, y) == nullptr) {
                continue;
            }
            if (x < w - 1) {
                test(x, y, x + 1, y);
            }
            if (y < h - 1) {
                test(x, y, x, y + 1);
            }
        }
    }
}

}  // namespace Gemwick::Game::Common
