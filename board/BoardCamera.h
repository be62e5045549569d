#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"

namespace Gemwick::Game::Common {

class GameBoard;

// The one owner of the main camera's framing of the board: its zoom, its place and the clip
// that hides candies falling in from above the board. The board asks for a framing each time
// it builds its level; the window's scene gives the screen box the board is to fill.
class BoardCamera : public engine::Component {
public:
    GameBoard* board = nullptr;
    // The box of the screen (pixels, y up) the board fills, with half a cell to spare on each
    // side; without one the camera keeps its place and zooms as the configuration says for the
    // screen's shape.
    std::optional<engine::Rect> region;

    // Frames the board as set above, for the screen as it is now.
    void Frame();
    // Frames the board into `box` from now on.
    void FitTo(engine::Rect box);
};

}  // namespace Gemwick::Game::Common
