#pragma once

#include <string>

#include "board/GameBoard.h"

namespace Gemwick::Playtest {

// What must hold on a board that has settled: no match is left; every cell that can be filled
// (not a hole, no blocker above it) holds a tile; every tile knows its own cell and is drawn at the board's level; and the pools'
// active objects are exactly the tiles, layers and backgrounds on the board and the effects
// still playing. Empty when all hold, else the first fault found.
std::string CheckBoardInvariants(const Game::Common::GameBoard& board);

}  // namespace Gemwick::Playtest
