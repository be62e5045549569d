#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "apps/gemwick/Script.h"
#include "apps/gemwick/Session.h"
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
    // The session recorded or replayed around every logic step; null for none.
    Session* session = nullptr;
    // A replay: the window draws the recording's session and its own input does not reach play.
    bool replay = false;
};

// Opens the window at once and plays until it is closed, the game quits or the frames are
// done. Before each frame, until it says the first scene is up, `startScene` may start it (it
// waits for what the scene needs, such as the player record, while the start-up runs beside the
// first frames); the script's events wait for that too, then go to whatever scene is open.
// The game's logic always runs on the fixed 60 Hz step; a played window draws at the display's
// pace and runs the steps that the time since the last frame holds, so what a player did can be
// replayed step for step. Scripted or counted runs step once a frame, unpaced (as fast as frames
// are drawn), so that they run quickly.
int RunWindow(engine::World& world, const std::function<bool()>& startScene, const WindowOptions& options);

// The same steps without a window, as fast as they run: a replay with --headless. The options'
// window parts (screenshot, bench) are ignored.
int RunHeadless(engine::World& world, const std::function<bool()>& startScene, const WindowOptions& options);

// The name of the popup on top of the open scene, or empty.
std::string TopPopup(const engine::World& world);

// For a test that drives the window with real input events: writes to `file` (whole, by a rename)
// the frame, the top popup, "button NAME X Y" for every shown button, the topmost first, and, while
// the board takes input, "swap X1 Y1 X2 Y2" for the swap a script's swap-hint would drag, all in
// window pixels from the top-left. The window writes it every frame while GEMWICK_POINTS_FILE
// names a file.
void WriteScreenPoints(const engine::World& world, const std::filesystem::path& file);

// The level's board in the open scene, or null away from a level.
Game::Common::GameBoard* FindBoard(const engine::World& world);

// The run's result as JSON: the scene, the open popup, the player's coins, lives and next level;
// on the map its live sections, recycles and the levels in view; in a level, the level, moves
// (or seconds) left, score, goals, stars and the grid's rows.
std::string ReportJson(const engine::World& world);

}  // namespace Gemwick::App
