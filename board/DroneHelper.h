#pragma once

#include <vector>

namespace engine {
class Random;
}

namespace Gemwick::Game::Common {

class BoardGrid;
class GameState;
struct Level;
class Tile;

// Chooses where a drone flies: a tile that helps a goal not yet complete, else any candy.
class DroneHelper {
public:
    // A tile drawn uniformly among the candidates; none when the board offers none. The drone
    // `drone` itself is never its own target.
    Tile* GetGoalTile(const BoardGrid& board, const Level& level, const GameState& state, engine::Random& random,
                      const Tile* drone = nullptr);

    // The candidates of the last call, in the order they were found.
    const std::vector<Tile*>& candidates() const { return candidates_; }

private:
    void Add(Tile* tile, const Tile* drone);

    std::vector<Tile*> candidates_;
};

}  // namespace Gemwick::Game::Common
