#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "records/GameConfiguration.h"
#include "records/GameState.h"
#include "records/Level.h"

namespace Gemwick::Game::Common {

struct BoardLinks;
class Tile;

// The level being played and how far the player is: its configuration, the goals' counters and
// the score, the limit left. It tells the in-level interface whenever one of them changes.
class LevelProgress {
public:
    explicit LevelProgress(const BoardLinks& links) : links_(links) {}

    void SetConfiguration(GameConfiguration config) { config_ = std::move(config); }
    const GameConfiguration& config() const { return config_; }

    // The level of the next attempt.
    void SetLevel(Level level) { level_ = std::move(level); }
    // The level to load the next attempt's into: the last one's, whose storage it reuses.
    Level& LevelToLoad() { return level_ ? *level_ : level_.emplace(); }
    // A new attempt at the level, started at `now`: every counter back to 0, the full limit,
    // the interface set up for it.
    void StartAttempt(std::chrono::microseconds now);
    // Null before the first level is loaded.
    const Level* level() const { return level_ ? &*level_ : nullptr; }

    const GameState& state() const { return state_; }
    // The counters, for the rules that count towards the goals.
    GameState& counters() { return state_; }
    // The interface shows the goals as the counters stand.
    void ShowGoals() const;

    int limit() const { return limit_; }
    void SetLimit(int limit) { limit_ = limit; }
    // The interface shows the limit as it stands.
    void ShowLimit() const;
    // The player made a move: one step more in the counters.
    void CountStep() { ++state_.stepsTaken; }
    // On a moves limit, one move less (never below 0), shown.
    void UseMove();

    void AddScore(int score);
    int GetTileScore(const Tile& tile) const;
    int GetElementScore(ElementType type) const { return config_.GetElementScore(type); }

    // The limit as shown: moves as a number, seconds as "mm:ss".
    static std::string LimitText(LimitType type, int limit);

private:
    const BoardLinks& links_;
    GameConfiguration config_;
    std::optional<Level> level_;
    GameState state_;
    int limit_ = 0;
};

}  // namespace Gemwick::Game::Common
