/*
 * Turns the level's size in cells and a box of screen pixels into a zoom, a camera position and a
 * clip rectangle. FitTo stores the box and frames at once; later Frame calls reuse it with the
 * screen and level of that moment.
 */
#include "board/BoardCamera.h"

#include <algorithm>

#include "board/GameBoard.h"
#include "engine/Camera.h"
#include "engine/World.h"

namespace Gemwick::Game::Common {

void BoardCamera::FitTo(engine::Rect box) {
    region = box;
    Frame();
}

void BoardCamera::Frame() {
    auto* camera = gameObject().GetComponent<engine::Camera>();
    if (camera == nullptr || board == nullptr) {
        return;
    }
    const engine::Screen& screen = world().screen();
    if (!region) {
        camera->orthographicSize = board->gameConfig().GetZoomLevel(screen.width, screen.height);
        return;
    }
    if (board->level() == nullptr) {
        return;
    }
    const float columns = static_cast<float>(board->level()->width) + 0.6f;
    const float rows = static_cast<float>(board->level()->height) + 0.6f;
    // The tighter axis decides: 9 by 9 cells in a 960 by 1200 box give min(100, 125) = 100 pixels
    // a unit. The floor of 1 keeps the divisions below away from zero.
    const float pixelsPerUnit = std::max(1.0f, std::min(region->size.x / columns, region->size.y / rows));
    camera->orthographicSize = static_cast<float>(screen.height) / (2 * pixelsPerUnit);
    // The camera shifts against the box: a box centred 200 pixels right of the screen's middle, at
    // 100 pixels a unit, puts it 2 units left of the board's centre.
    const float offsetX = (region->center.x - static_cast<float>(screen.width) / 2) / pixelsPerUnit;
    const float offsetY = (region->center.y - static_cast<float>(screen.height) / 2) / pixelsPerUnit;
    transform().SetLocalPosition({board->links.boardCenter.x - offsetX, board->links.boardCenter.y - offsetY, -10});
    // Candies falling in from above show only once they cross the board's top edge.
    const std::span<const engine::Vec3> cells = board->grid().cellPositions();
    if (!cells.empty()) {
        engine::Vec2 low{cells.front().x, cells.front().y};
        engine::Vec2 high = low;
        for (const engine::Vec3& p : cells) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
        // Cell positions are centres, so the clip grows by half a cell on each side.
        const engine::Vec2 half = board->grid().cellSize() * 0.5f;
        camera->clipTag = "Tile";
        camera->clipRect = engine::Rect{(low + high) * 0.5f, high - low + half * 2.0f};
    }
}

}  // namespace Gemwick::Game::Common
