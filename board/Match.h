#pragma once

#include <cstddef>
#include <vector>

#include "records/Enums.h"

namespace Gemwick::Game::Common {

class Tile;

// A group of same-colour candies found by one detector, in the order it added them.
struct Match {
    MatchType type = MatchType::Horizontal;
    std::vector<Tile*> tiles;

    void AddTile(Tile* tile) { tiles.push_back(tile); }
    bool Contains(const Tile* tile) const;
};

// A list of matches that keeps its entries' storage between uses, so detecting matches on
// every move and refill allocates nothing once the lists have grown to the board's size.
class MatchList {
public:
    // A new empty match at the end of the list.
    Match& Add(MatchType type);
    // Drops the last match (a detector that gave up on a pattern it had started).
    void RemoveLast();
    void Clear() { count_ = 0; }

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Match& operator[](std::size_t i) { return slots_[i]; }
    const Match& operator[](std::size_t i) const { return slots_[i]; }
    Match* begin() { return slots_.data(); }
    Match* end() { return slots_.data() + count_; }
    const Match* begin() const { return slots_.data(); }
    const Match* end() const { return slots_.data() + count_; }

    // Whether any match of the list holds the tile.
    bool Contains(const Tile* tile) const;

private:
    std::vector<Match> slots_;
    std::size_t count_ = 0;
};

}  // namespace Gemwick::Game::Common
