#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "apps/gemwick/Script.h"
#include "engine/Math.h"
#include "engine/World.h"

namespace Gemwick::Game::Common {
class GameBoard;
}

namespace Gemwick::App {

struct WindowOptions {
    int width = 640;
    int height = 960;
    std::vector<ScriptEvent> script;
    // Stop after this many frames; none runs until the window closes.
    std::optional<int> frames;
    std::optional<std::filesystem::path> screenshot;
    std::optional<std::filesystem::path> report;
    // Measures this many frames: the median CPU time of a frame's update and draw submission,
    // and the time from `started` to the first frame on screen, printed at the end.
    std::optional<int> benchFrames;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// Opens the window at once and plays until it is closed, the game quits or the frames are
// done. Before each frame, until it says the first scene is up, `startScene` may start it (it
// waits for what the scene needs, such as the player record, while the start-up runs beside the
// first frames); the script's events wait for that too, then go to whatever scene is open.
// Scripted or counted runs step a fixed 60 Hz frame, unpaced (as fast as frames are drawn), so
// that they replay exactly and quickly.
int RunWindow(engine::World& world, const std::function<bool()>& startScene, const WindowOptions& options);

// The level's board in the open scene, or null away from a level.
Game::Common::GameBoard* FindBoard(const engine::World& world);

// The run's result as JSON: the scene, the open popup, the player's coins, lives and next level;
// on the map its live sections, recycles and the levels in view; in a level, the level, moves
// (or seconds) left, score, goals, stars and the grid's rows.
std::string ReportJson(const engine::World& world);

}  // namespace Gemwick::App
