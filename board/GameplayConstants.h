#pragma once

namespace Gemwick::Game::Common {

// The timings of play, in seconds.
struct GameplayConstants {
    // Idle time before the board hints a move.
    static constexpr float TimeBetweenRandomMatchSuggestions = 5.0f;
    // Wait after a fall before the board looks for matches again.
    static constexpr float PostExplosionWaitTime = 0.6f;
    // One fall, whatever its distance.
    static constexpr float TileDropSpeed = 0.2f;
    // One way of a swap; a refused swap takes it twice.
    static constexpr float SwapSpeed = 0.2f;
    static constexpr float TimeBetweenRewardedCandiesCreation = 0.2f;
    static constexpr float TimeBetweenRewardedCandiesExplosion = 0.2f;
    static constexpr float EndGamePopupDelay = 0.3f;
    // The board's own wait before it draws its candies anew when no move is left.
    static constexpr float RegenerationDelay = 2.0f;
    // Draws in a row that left no move, after which the board gives up: the attempt ends as
    // out of moves (a board whose refill is cut off can drain past any draw).
    static constexpr int RegenerationsWithoutAMove = 3;
};

}  // namespace Gemwick::Game::Common
