#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/World.h"

namespace Gemwick::Game::Common {
class GameBoard;
}

namespace Gemwick::App {

// One scripted input: at `at` seconds of the run, a pointer event at a screen point (pixels
// from the bottom-left), at a cell's centre, the back key, a drag along the first swap that
// makes a match and that a player can make, or a tap on a button of the screen by its name.
struct ScriptEvent {
    enum class Kind { Down, Move, Up, Back, CellDown, CellMove, CellUp, SwapHint, Button };
    float at = 0;
    Kind kind = Kind::Down;
    engine::Vec2 point;
    // The button's widget name, and which of the shown ones with that name (0 the topmost).
    std::string name;
    int index = 0;
};

// Reads a script: one event a line, "TIME down|move|up X Y", "TIME cell-down|cell-move|cell-up
// COLUMN ROW", "TIME back", "TIME swap-hint", "TIME button NAME [INDEX]"; blank lines and lines
// from "#" on are skipped.
// Throws std::runtime_error naming the line of a mistake.
std::vector<ScriptEvent> ReadScript(const std::filesystem::path& path);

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

// Runs the world's scenes in a window until it is closed or the frames are done. Scripted or
// counted runs step a fixed 60 Hz frame, unpaced (as fast as frames are drawn), so that they
// replay exactly and quickly.
int RunWindow(engine::World& world, const WindowOptions& options);

// The run's result as JSON: the scene, the open popup, the player's coins, lives and next level
// and, in a level, the level, moves (or seconds) left, score, goals, stars and the grid's rows.
std::string ReportJson(const engine::World& world);

}  // namespace Gemwick::App
