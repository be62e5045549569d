#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace Gemwick::App {

// One scripted input: at `at` seconds of the run, a pointer event at a screen point (pixels
// from the bottom-left), at a cell's centre, the back key, a drag along the first swap that
// makes a match and that a player can make, a tap on a button of the screen by its name, text
// typed on the keyboard, or a snapshot of the run so far (the frame and the report).
struct ScriptEvent {
    enum class Kind { Down, Move, Up, Back, CellDown, CellMove, CellUp, SwapHint, Button, Text, Snapshot };
    float at = 0;
    Kind kind = Kind::Down;
    engine::Vec2 point;
    // The button's widget name, and which of the shown ones with that name (0 the topmost); the
    // text typed; or the snapshot's file name without its extension.
    std::string name;
    int index = 0;

    bool OnCell() const { return kind == Kind::CellDown || kind == Kind::CellMove || kind == Kind::CellUp; }
};

// Reads a script: one event a line, "TIME down|move|up X Y", "TIME cell-down|cell-move|cell-up
// COLUMN ROW", "TIME back", "TIME swap-hint", "TIME button NAME [INDEX]", "TIME text WORDS..." (the
// words typed, one space between them), "TIME snapshot FILE" (the frame drawn then saved as
// FILE.png and the report as FILE.json); blank lines and lines from "#" on are skipped.
// Times are seconds from 0 on, in order; cells are whole numbers from 0. Throws
// std::runtime_error naming `name`, the line and what is wrong with it.
std::vector<ScriptEvent> ParseScript(std::string_view text, const std::string& name);
// The same from a file; a file that cannot be read (a folder, say) is an error too.
std::vector<ScriptEvent> ReadScript(const std::filesystem::path& path);

// Throws std::runtime_error naming the first cell event outside a board of that size.
void CheckScriptCells(const std::vector<ScriptEvent>& events, int width, int height);

}  // namespace Gemwick::App
