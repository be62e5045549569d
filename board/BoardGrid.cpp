/*
 * Keeps the board as flat arrays in row-major order, so one index reaches a cell's tile, hole
 * flag, layer objects and screen position. Reset sizes the arrays for a level, and
 * SetCellPositions must follow before positions are read. Each tile also carries its cell number,
 * which SetTileAt writes and GetTileIdx checks against the array. The pointers are not owned:
 * overwriting an entry releases nothing.
 */
#include "board/BoardGrid.h"

#include <algorithm>
#include <utility>

#include "board/Tile.h"
#include "records/Level.h"

namespace Gemwick::Game::Common {

// When the level lists fewer tiles than cells, the rest are not holes: a 3 by 3 level with 7
// entries can have holes only at indices 0 to 6.
void BoardGrid::Reset(const Level& level) {
    width_ = level.width;
    height_ = level.height;
    const auto cells = static_cast<std::size_t>(width_ * height_);
    tiles_.assign(cells, nullptr);
    holes_.assign(cells, 0);
    for (std::size_t idx = 0; idx < cells && idx < level.tiles.size(); ++idx) {
        holes_[idx] = As<HoleTile>(level.tiles[idx].get()) != nullptr ? 1 : 0;
    }
    for (auto& layer : layers_) {
        layer.assign(cells, nullptr);
    }
    // CellPosition indexes this list without a check, so it must not be called until
    // SetCellPositions has filled it again.
    positions_.clear();
}

void BoardGrid::SetCellPositions(std::span<const engine::Vec3> positions, engine::Vec2 cellSize) {
    positions_.assign(positions.begin(), positions.end());
    cellSize_ = cellSize;
}

int BoardGrid::GetTileIdx(const Tile* tile) const {
    if (tile == nullptr) {
        return -1;
    }
    const int known = tile->cell;
    // The carried number goes stale when the cell is emptied or given to another tile, so it
    // counts only while the array still shows this tile there.
    if (known >= 0 && static_cast<std::size_t>(known) < tiles_.size() && tiles_[static_cast<std::size_t>(known)] == tile) {
        return known;
    }
    // Moved without the grid knowing: look for it, and remember the cell for the next time.
    auto it = std::find(tiles_.begin(), tiles_.end(), tile);
    if (it == tiles_.end()) {
        return -1;
    }
    tile->cell = static_cast<int>(it - tiles_.begin());
    return tile->cell;
}

TileDef BoardGrid::GetTileDef(int idx) const {
    if (idx < 0 || width_ == 0) {
        return {};
    }
    return {idx % width_, idx / width_};
}

bool BoardGrid::IsHole(int x, int y) const {
    const int idx = GetTileIdx(x, y);
    return idx >= 0 && holes_[static_cast<std::size_t>(idx)] != 0;
}

void BoardGrid::SetTile(Tile* tile, int x, int y) { SetTileAt(GetTileIdx(x, y), tile); }

void BoardGrid::SetTileAt(int idx, Tile* tile) {
    if (idx < 0 || static_cast<std::size_t>(idx) >= tiles_.size()) {
        return;
    }
    tiles_[static_cast<std::size_t>(idx)] = tile;
    // Only the incoming tile's number changes. Its former cell still lists it until the caller
    // empties that cell, as BoardGravity::Fall does.
    if (tile != nullptr) {
        tile->cell = idx;
    }
}

void BoardGrid::RemoveTile(int idx, const Tile* tile) {
    if (idx >= 0 && static_cast<std::size_t>(idx) < tiles_.size() && tiles_[static_cast<std::size_t>(idx)] == tile) {
        tiles_[static_cast<std::size_t>(idx)] = nullptr;
    }
}

// Both indices must lie on the grid, as they are not checked here. Either cell may be empty; the
// tile then simply changes cells.
void BoardGrid::Exchange(int a, int b) {
    Tile* first = tiles_[static_cast<std::size_t>(a)];
    Tile* second = tiles_[static_cast<std::size_t>(b)];
    SetTileAt(a, second);
    SetTileAt(b, first);
}

std::array<Tile*, 4> BoardGrid::GetTileNeighbors(const Tile* tile) const {
    const int idx = GetTileIdx(tile);
    if (idx < 0) {
        return {};
    }
    const TileDef cell = GetTileDef(idx);
    // Going through x and y keeps the edges right: with width 9, index 9 is (0, 1), and its left
    // neighbour is null, not index 8 at the end of the row above.
    return {GetTile(cell.x, cell.y - 1), GetTile(cell.x + 1, cell.y), GetTile(cell.x, cell.y + 1),
            GetTile(cell.x - 1, cell.y)};
}

bool BoardGrid::AreNeighboringTiles(const Tile* a, const Tile* b) const {
    // Without this test a null b would match an empty or off-grid neighbour and count as adjacent.
    if (a == nullptr || b == nullptr) {
        return false;
    }
    const std::array<Tile*, 4> around = GetTileNeighbors(a);
    return std::find(around.begin(), around.end(), b) != around.end();
}

ElementType BoardGrid::GetElementType(int idx) const {
    // A cell holds one layer at most; were there more, this order would say which shows.
    for (const ElementType type : {ElementType::Honey, ElementType::Ice, ElementType::Syrup2, ElementType::Syrup1}) {
        if (LayerObject(type, idx) != nullptr) {
            return type;
        }
    }
    return ElementType::None;
}

engine::GameObject* BoardGrid::LayerObject(ElementType type, int idx) const {
    if (type == ElementType::None || idx < 0 || static_cast<std::size_t>(idx) >= tiles_.size()) {
        return nullptr;
    }
    return layers_[static_cast<std::size_t>(type) - 1][static_cast<std::size_t>(idx)];
}

void BoardGrid::SetLayerObject(ElementType type, int idx, engine::GameObject* object) {
    if (type == ElementType::None || idx < 0 || static_cast<std::size_t>(idx) >= tiles_.size()) {
        return;
    }
    layers_[static_cast<std::size_t>(type) - 1][static_cast<std::size_t>(idx)] = object;
}

}  // namespace Gemwick::Game::Common
