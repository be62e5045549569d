#pragma once

#include <map>
#include <string>
#include <vector>

#include "board/BoardObserver.h"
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

// What must hold inside one turn, watched while the board resolves it: every explosion reaches
// exactly the cells of the line, the square or the colour of its tile where it stands in the
// grid; and a special made during the turn is on the board when the turn has settled, unless
// an explosion hit its cell later in the turn (or a chocolate ate it). It watches the board
// from its construction to its destruction.
class MoveInvariants final : public Game::Common::IBoardObserver {
public:
    explicit MoveInvariants(Game::Common::GameBoard& board);
    ~MoveInvariants() override;
    MoveInvariants(const MoveInvariants&) = delete;
    MoveInvariants& operator=(const MoveInvariants&) = delete;

    // A new turn: the specials of the last one are forgotten.
    void Begin();
    // The turn has settled: empty when all held, else the first fault found.
    std::string Check() const;

    void OnExplosion(const Game::Common::Tile& tile, std::span<Game::Common::Tile* const> reached) override;
    void OnCellHit(int idx) override;
    void OnSpecialCreated(const Game::Common::Tile& tile) override;
    void OnTileEaten(const Game::Common::Tile& tile) override;

    // A special made this turn, the cell it was made in, and what took it, if anything did.
    struct Made {
        const Game::Common::Tile* tile = nullptr;
        Game::Common::TileDef cell;
        std::string takenBy;
    };
    // The specials made this turn, in order.
    const std::vector<Made>& made() const { return made_; }
    // A name for the tile's kind in messages: "horizontal striped candy", "dynamite".
    static std::string KindName(const Game::Common::Tile& tile);

private:
    void Take(const Game::Common::Tile& tile, const std::string& by);
    void Fault(std::string fault);

    Game::Common::GameBoard& board_;
    std::vector<Made> made_;
    std::vector<Game::Common::Tile*> expected_;
    std::string fault_;
};

}  // namespace Gemwick::Playtest
