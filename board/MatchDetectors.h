#pragma once

#include "board/Match.h"

namespace Gemwick::Game::Common {

class GameBoard;

// Scans the whole grid for one shape of match. Only candies (plain, striped, wrapped) take
// part; every other tile, an empty cell or a hole breaks a run.
class MatchDetector {
public:
    virtual ~MatchDetector() = default;

    // Appends every match of this shape, in scan order.
    virtual void DetectMatches(const GameBoard& board, MatchList& matches) const = 0;
    // Whether a match of this shape is anchored at cell (i, j); when `match` is given it
    // receives the match. Only the square detector anchors matches at one cell.
    virtual bool GetTileMatch(const GameBoard& board, int i, int j, bool searchAllDirections,
                              Match* match = nullptr) const;
};

class HorizontalMatchDetector final : public MatchDetector {
public:
    void DetectMatches(const GameBoard& board, MatchList& matches) const override;
};

class VerticalMatchDetector final : public MatchDetector {
public:
    void DetectMatches(const GameBoard& board, MatchList& matches) const override;
};

class TshapedMatchDetector final : public MatchDetector {
public:
    void DetectMatches(const GameBoard& board, MatchList& matches) const override;
};

class LshapedMatchDetector final : public MatchDetector {
public:
    void DetectMatches(const GameBoard& board, MatchList& matches) const override;
};

// Two by two blocks; they make drones, so they count only in the tap variant and while the
// build allows drones.
class SquareMatchDetector final : public MatchDetector {
public:
    void DetectMatches(const GameBoard& board, MatchList& matches) const override;
    bool GetTileMatch(const GameBoard& board, int i, int j, bool searchAllDirections,
                      Match* match = nullptr) const override;
};

}  // namespace Gemwick::Game::Common
