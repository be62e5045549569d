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
};

}  // namespace Gemwick::Game::Common
