#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "records/Enums.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace Gemwick::Game::Common {

struct Level;
class Tile;

// A cell address.
struct TileDef {
    int x = -1;
    int y = -1;
    friend bool operator==(TileDef, TileDef) = default;
};

// The cells of the level being played and what stands in each: the tile, the element layer, and
// whether the cell is part of the board at all. It is the grid's truth that the rules read and
// change; it knows nothing of pools, effects or time. Where a cell shows on screen is kept here
// too, one position a cell, fixed when the level is built.
class BoardGrid {
public:
    // An empty grid of the level's size: no tiles, no layers, the level's holes marked.
    void Reset(const Level& level);
    // Where each cell's centre shows, in grid order, and the size of a cell.
    void SetCellPositions(std::span<const engine::Vec3> positions, engine::Vec2 cellSize);

    int width() const { return width_; }
    int height() const { return height_; }
    // The tiles in grid order, row-major: cell (x, y) is entry x + y × width; null is an empty cell.
    std::span<Tile* const> tiles() const { return tiles_; }

    // The grid queries are inline: the match scans call them for every cell many times a move.
    int GetTileIdx(int x, int y) const { return x < 0 || x >= width_ || y < 0 || y >= height_ ? -1 : x + y * width_; }
    Tile* GetTile(int x, int y) const {
        const int idx = GetTileIdx(x, y);
        return idx < 0 ? nullptr : tiles_[static_cast<std::size_t>(idx)];
    }
    Tile* TileAt(int idx) const {
        return idx < 0 || static_cast<std::size_t>(idx) >= tiles_.size() ? nullptr : tiles_[static_cast<std::size_t>(idx)];
    }
    // The cell the tile stands in, or -1 when it stands in none.
    int GetTileIdx(const Tile* tile) const;
    TileDef GetTileDef(int idx) const;
    // A cell that is not part of the board.
    bool IsHole(int x, int y) const;

    // Puts the tile in cell (x, y) (null empties it); outside the grid nothing happens.
    void SetTile(Tile* tile, int x, int y);
    void SetTileAt(int idx, Tile* tile);
    // Empties cell `idx` when `tile` still stands in it.
    void RemoveTile(int idx, const Tile* tile);
    // Exchanges the tiles of two cells.
    void Exchange(int a, int b);

    // The tiles above, right of, below and left of the tile's cell; null where there is none.
    std::array<Tile*, 4> GetTileNeighbors(const Tile* tile) const;
    bool AreNeighboringTiles(const Tile* a, const Tile* b) const;

    // The element layer of cell `idx`, read from its layer object.
    ElementType GetElementType(int idx) const;
    // The object showing layer `type` in cell `idx`, or null.
    engine::GameObject* LayerObject(ElementType type, int idx) const;
    void SetLayerObject(ElementType type, int idx, engine::GameObject* object);

    engine::Vec3 CellPosition(int idx) const { return positions_[static_cast<std::size_t>(idx)]; }
    std::span<const engine::Vec3> cellPositions() const { return positions_; }
    engine::Vec2 cellSize() const { return cellSize_; }

private:

    int width_ = 0;
    int height_ = 0;
    std::vector<Tile*> tiles_;
    // One flag a cell, read once when the level is built.
    std::vector<std::uint8_t> holes_;
    // The element layer objects of each cell, one list a layer, indexed by ElementType - 1;
    // null where the cell has none.
    std::array<std::vector<engine::GameObject*>, 4> layers_;
    std::vector<engine::Vec3> positions_;
    engine::Vec2 cellSize_;
};

}  // namespace Gemwick::Game::Common
