#pragma once

#include <map>
#include <string>
#include <vector>

#include "board/GameBoard.h"

namespace Gemwick::Playtest {

// What must hold on a board that has settled: no match is left; every cell that can be filled
// (not a hole, no blocker above it) holds a tile; every tile knows its own cell and is drawn at the board's level; and the pools'
// active objects are exactly the tiles, layers and backgrounds on the board and the effects
// still playing. Empty when all hold, else the first fault found.
std::string CheckBoardInvariants(const Game::Common::GameBoard& board);

// What one turn (a move or a booster, with everything it set off) may change between two
// settled boards: chocolate grows by one cell at most, and not at all in a turn that destroyed
// one; an element layer only ever goes (a double syrup by way of a single one), and every layer
// that went is counted once towards the goals.
class TurnInvariants {
public:
    // The settled board before the turn.
    void Take(const Game::Common::GameBoard& board);
    // The settled board after it; empty when all hold, else the first fault found.
    std::string Check(const Game::Common::GameBoard& board) const;

private:
    std::vector<bool> chocolate_;
    std::vector<Game::Common::ElementType> layers_;
    // Layers counted towards the goals so far, by kind.
    std::map<Game::Common::ElementType, int> collected_;
};

}  // namespace Gemwick::Playtest
