/*
 * Checks a board from outside the game. Two kinds of check look at settled boards: one tests a
 * single board cell by cell and then against its object pools, the other compares snapshots from
 * before and after a turn. A third registers as the board's observer and judges each explosion as
 * it is reported. Faults come back as text, an empty string meaning that all held, and the first
 * one found wins. The observer's order of calls is Begin, the turn with its callbacks, then Check
 * once the board has settled.
 */
#include "playtest/BoardInvariants.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "playtest/Strategy.h"
#include "board/BoardArt.h"
#include "board/FxPool.h"
#include "board/Tile.h"
#include "board/TilePool.h"
#include "records/LevelTiles.h"
#include "core/AutoKillPooled.h"
#include "core/ObjectPool.h"
#include "engine/SpriteRenderer.h"

namespace Gemwick::Playtest {

namespace {

using namespace Game::Common;

// Walks column by column with y rising, so that one flag per column is enough to tell whether an
// empty cell is excused by a blocker met earlier in that column.
std::string CheckCells(const GameBoard& board) {
    std::vector<TileDef> matched;
    for (int x = 0; x < board.width(); ++x) {
        bool underBlocker = false;
        for (int y = 0; y < board.height(); ++y) {
            const auto idx = static_cast<std::size_t>(board.grid().GetTileIdx(x, y));
            const Tile* tile = board.grid().tiles()[idx];
            // Holes are read from the level, not from the grid, and leave the blocker flag as it
            // was: a cell beyond a hole is still excused by a blocker before the hole.
            if (As<HoleTile>(board.level()->tiles[idx].get()) != nullptr) {
                if (tile != nullptr) return fmt::format("the hole at ({}, {}) holds a tile", x, y);
                continue;
            }
            if (tile == nullptr) {
                // With no blocker at a smaller y in the column, nothing excuses the gap. With a
                // blocker at y = 2, empty cells at y = 3 and beyond pass, but one at y = 1 has
                // already failed.
                if (!underBlocker) return fmt::format("cell ({}, {}) is empty", x, y);
                continue;
            }
            if (As<SpecialBlock>(tile) != nullptr) underBlocker = true;
            // The tile's own coordinates and its index in the grid are two records of one fact,
            // and they must agree once the board is at rest.
            if (tile->x != x || tile->y != y) {
                return fmt::format("the tile in cell ({}, {}) thinks it is at ({}, {})", x, y, tile->x, tile->y);
            }
            if (!tile->gameObject().activeSelf()) return fmt::format("the tile in cell ({}, {}) is inactive", x, y);
            // A merge or a drone flight draws tiles above the board only while it runs.
            if (const auto* sprite = tile->gameObject().GetComponent<engine::SpriteRenderer>();
                sprite != nullptr && sprite->sortingOrder() > BoardArt::kTileOrder) {
                return fmt::format("the tile in cell ({}, {}) is still drawn above the board", x, y);
            }
            // One buffer serves all cells, so it is emptied first; otherwise cells found earlier
            // could pass for a match here.
            matched.clear();
            MatchedCellsAround(board, TileDef{x, y}, matched);
            if (!matched.empty()) return fmt::format("a match is left at ({}, {})", x, y);
        }
    }
    return {};
}

// Compares two sets: the objects that the grid refers to and the objects that the pools hold as
// active. Each must cover the other, so an object left out after its tile has gone shows up, and
// so does a tile whose object was already given back.
std::string CheckPools(const GameBoard& board) {
    std::vector<const engine::GameObject*> onBoard;
    for (const Tile* tile : board.grid().tiles()) {
        if (tile != nullptr) onBoard.push_back(&tile->gameObject());
    }
    const int gridCells = static_cast<int>(board.grid().tiles().size());
    for (const ElementType layer : {ElementType::Honey, ElementType::Ice, ElementType::Syrup1, ElementType::Syrup2}) {
        for (int idx = 0; idx < gridCells; ++idx) {
            // A layer is an object of its own beside the tile on the same index, so one cell can
            // add a tile and its layers to the list.
            if (const engine::GameObject* element = board.grid().LayerObject(layer, idx)) onBoard.push_back(element);
        }
    }
    // Sorting brings equal pointers side by side for the duplicate test, and the binary search
    // below depends on it too.
    std::sort(onBoard.begin(), onBoard.end());
    if (std::adjacent_find(onBoard.begin(), onBoard.end()) != onBoard.end()) {
        return "one object sits in two cells";
    }

    std::size_t activeOnBoard = 0;
    std::size_t backgrounds = 0;
    const TilePool& pools = *board.links.tilePool;
    for (Core::ObjectPool* pool : pools.Pools()) {
        // Backgrounds are not in the list of board objects. They are only counted, and the count
        // is compared with the number of cells that are not holes.
        const bool background = pool == pools.lightBgTilePool || pool == pools.darkBgTilePool;
        for (const engine::GameObject* object : pool->ActiveObjects()) {
            if (background) {
                ++backgrounds;
            } else if (std::binary_search(onBoard.begin(), onBoard.end(), object)) {
                ++activeOnBoard;
            } else {
                return fmt::format("the active object \"{}\" is on no cell", object->name());
            }
        }
    }
    // Every active object other than a background was found on the board by now. If 80 were
    // counted for 81 objects on the board, one of those is not active in these pools.
    if (activeOnBoard != onBoard.size()) return "an object on the board is not an active pooled object";
    std::size_t cells = 0;
    for (const auto& cell : board.level()->tiles) {
        if (As<HoleTile>(cell.get()) == nullptr) ++cells;
    }
    if (backgrounds != cells) return fmt::format("{} backgrounds for {} cells", backgrounds, cells);

    for (Core::ObjectPool* pool : board.links.fxPool->Pools()) {
        for (const engine::GameObject* effect : pool->ActiveObjects()) {
            // An effect may still be playing on a settled board, but only until its time is up.
            // One without the timer component is a fault as well, since nothing here could tell
            // when it ends.
            const auto* life = effect->GetComponent<Core::AutoKillPooled>();
            if (life == nullptr || life->accTime >= life->time) {
                return fmt::format("the effect \"{}\" is still out after it ended", effect->name());
            }
        }
    }
    return {};
}

constexpr ElementType kLayers[] = {ElementType::Honey, ElementType::Ice, ElementType::Syrup1, ElementType::Syrup2};

const char* LayerName(ElementType type) {
    switch (type) {
        case ElementType::None: return "no layer";
        case ElementType::Honey: return "honey";
        case ElementType::Ice: return "ice";
        case ElementType::Syrup1: return "syrup";
        case ElementType::Syrup2: return "double syrup";
    }
    return "?";
}

}  // namespace

// Copies what Check needs by cell index, since the board itself changes during the turn. It must
// run on the settled board before each turn; a new call replaces the old snapshot.
void TurnInvariants::Take(const GameBoard& board) {
    const std::size_t cells = board.grid().tiles().size();
    chocolate_.assign(cells, false);
    layers_.assign(cells, ElementType::None);
    for (std::size_t i = 0; i < cells; ++i) {
        chocolate_[i] = As<Chocolate>(board.grid().tiles()[i]) != nullptr;
        layers_[i] = board.grid().GetElementType(static_cast<int>(i));
    }
    collected_.clear();
    for (const ElementType type : kLayers) collected_[type] = board.gameState().collectedElements[type];
}

// Derives from the two snapshots how many layers of each kind went, then holds that against the
// growth of the board's own counters.
std::string TurnInvariants::Check(const GameBoard& board) const {
    // A snapshot of another size, or none taken yet, cannot be compared cell by cell, so nothing
    // is reported.
    if (layers_.size() != board.grid().tiles().size()) return {};
    int grown = 0;
    int destroyed = 0;
    std::map<ElementType, int> removed;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const bool chocolate = As<Chocolate>(board.grid().tiles()[i]) != nullptr;
        grown += chocolate && !chocolate_[i] ? 1 : 0;
        destroyed += !chocolate && chocolate_[i] ? 1 : 0;

        const ElementType before = layers_[i];
        const ElementType after = board.grid().GetElementType(static_cast<int>(i));
        if (before == after) continue;
        const TileDef cell = board.grid().GetTileDef(static_cast<int>(i));
        // A double syrup that turns single counts as one Syrup2 gone. One that vanishes altogether
        // has passed through both stages, so it counts one Syrup2 and one Syrup1.
        if (after == ElementType::Syrup1 && before == ElementType::Syrup2) {
            ++removed[ElementType::Syrup2];
        } else if (after == ElementType::None) {
            ++removed[before];
            if (before == ElementType::Syrup2) ++removed[ElementType::Syrup1];
        } else {
            // What is left here is a layer that appeared or changed into another kind, such as
            // none to ice or Syrup1 to Syrup2.
            return fmt::format("cell ({}, {}) went from {} to {}", cell.x, cell.y, LayerName(before), LayerName(after));
        }
    }
    if (grown > 1) return fmt::format("chocolate grew by {} cells in one turn", grown);
    if (grown > 0 && destroyed > 0) return "chocolate grew in a turn that destroyed one";
    for (const ElementType type : kLayers) {
        // The counters run on over turns, so only the difference counts: 7 ice before and 9 after
        // must match exactly 2 ice layers gone.
        const int counted = board.gameState().collectedElements[type] - collected_.at(type);
        if (counted != removed[type]) {
            return fmt::format("{} {} layers went but {} were counted", removed[type], LayerName(type), counted);
        }
    }
    return {};
}

std::string CheckBoardInvariants(const GameBoard& board) {
    // Both checks below read the level without testing it, so this has to come first.
    if (!board.level()) return "no level is loaded";
    std::string fault = CheckCells(board);
    return fault.empty() ? CheckPools(board) : fault;
}

}  // namespace Gemwick::Playtest

namespace Gemwick::Playtest {

namespace {

using namespace Game::Common;

}  // namespace

// The casts to the striped candy and the line bomb rely on `kind` matching the tile's real class.
std::string MoveInvariants::KindName(const Tile& tile) {
    switch (tile.kind) {
        case TileKind::Candy: return "candy";
        case TileKind::StripedCandy:
            return static_cast<const StripedCandy&>(tile).direction == StripeDirection::Horizontal
                       ? "horizontal striped candy"
                       : "vertical striped candy";
        case TileKind::WrappedCandy: return "wrapped candy";
        case TileKind::ColorBomb: return "colour bomb";
        case TileKind::TapColorBomb: return "tap colour bomb";
        case TileKind::LineBomb:
            return static_cast<const LineBomb&>(tile).direction == StripeDirection::Horizontal ? "horizontal line bomb"
                                                                                               : "vertical line bomb";
        case TileKind::Dynamite: return "dynamite";
        case TileKind::Drone: return "drone";
        case TileKind::Collectable: return "collectable";
        case TileKind::Chocolate: return "chocolate";
        case TileKind::Marshmallow: return "marshmallow";
        case TileKind::Unbreakable: return "unbreakable block";
    }
    return "tile";
}

namespace {

// The tiles an explosion of `tile` in `cell` reaches by its kind, in the order it reaches
// them; false for the tap colour bomb, which reaches a colour rather than cells.
bool ExpectedReach(const GameBoard& board, const Tile& tile, TileDef cell, std::vector<Tile*>& out) {
    // The caller reuses one vector, and the result is compared element by element, so leftovers
    // would break the comparison.
    out.clear();
    auto line = [&](StripeDirection direction) {
        if (direction == StripeDirection::Horizontal) {
            for (int x = 0; x < board.width(); ++x) out.push_back(board.GetTile(x, cell.y));
        } else {
            for (int y = 0; y < board.height(); ++y) out.push_back(board.GetTile(cell.x, y));
        }
    };
    // Gives nine entries, row by row, also at the edge: around (0, 0) the first one asked for is
    // (-1, -1). Whatever GetTile returns there keeps its place in the list, because the order is
    // compared too.
    auto square = [&] {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) out.push_back(board.GetTile(cell.x + dx, cell.y + dy));
        }
    };
    switch (tile.kind) {
        case TileKind::StripedCandy: line(static_cast<const StripedCandy&>(tile).direction); break;
        case TileKind::LineBomb: line(static_cast<const LineBomb&>(tile).direction); break;
        case TileKind::WrappedCandy:
        case TileKind::Dynamite: square(); break;
        case TileKind::Candy:
        case TileKind::ColorBomb:
        case TileKind::Drone: out.push_back(board.GetTile(cell.x, cell.y)); break;
        case TileKind::TapColorBomb: return false;
        case TileKind::Collectable:
        case TileKind::Chocolate:
        case TileKind::Marshmallow:
        // Nothing is added for these kinds, so an explosion of one must report an empty reach.
        case TileKind::Unbreakable: break;
    }
    return true;
}

}  // namespace

// The board has one observer slot, and this takes it over from whatever was there. The board is
// held by reference and must outlive this object, whose destructor uses it again.
MoveInvariants::MoveInvariants(GameBoard& board) : board_(board) { board_.links.observer = this; }

MoveInvariants::~MoveInvariants() {
    // Clears the slot only while it still points here, so an observer set later is not removed.
    if (board_.links.observer == this) board_.links.observer = nullptr;
}

// Clears the specials but not the fault: once one is found, Check goes on returning it in later
// turns.
void MoveInvariants::Begin() { made_.clear(); }

void MoveInvariants::Fault(std::string fault) {
    if (fault_.empty()) fault_ = std::move(fault);
}

// Notes the first thing that hit a special made this turn. Tiles that are not in the list are
// ignored, and later hits do not replace the first.
void MoveInvariants::Take(const Tile& tile, const std::string& by) {
    for (Made& made : made_) {
        if (made.tile == &tile && made.takenBy.empty()) made.takenBy = by;
    }
}

// The tile must still stand in the grid when this is called, as its reach is worked out from its
// cell there and not from the coordinates it holds itself.
void MoveInvariants::OnExplosion(const Tile& tile, std::span<Tile* const> reached) {
    const int idx = board_.grid().GetTileIdx(&tile);
    if (idx < 0) {
        Fault(fmt::format("a {} exploded that stands in no cell", KindName(tile)));
        return;
    }
    const TileDef cell = board_.grid().GetTileDef(idx);
    if (ExpectedReach(board_, tile, cell, expected_)) {
        if (!std::equal(reached.begin(), reached.end(), expected_.begin(), expected_.end())) {
            Fault(fmt::format("the {} in ({}, {}) exploded cells other than those of its place in the grid",
                              KindName(tile), cell.x, cell.y));
        }
    } else {
        // Only the tap colour bomb gets here, so the cast finds a bomb. Its reach is judged tile
        // by tile, and the order does not matter; candies it missed are not looked for.
        const auto* bomb = As<TapColorBomb>(&tile);
        for (const Tile* next : reached) {
            const auto* candy = As<Candy>(next);
            if (candy == nullptr || candy->color != bomb->color || board_.grid().GetTileIdx(next) < 0) {
                Fault(fmt::format("the {} in ({}, {}) reached a tile that is no candy of its colour on the board",
                                  KindName(tile), cell.x, cell.y));
            }
        }
    }
    const std::string by = fmt::format("the {} in ({}, {})", KindName(tile), cell.x, cell.y);
    for (const Tile* next : reached) {
        // A tile within its own reach is passed over: that it exploded does not say what hit it.
        if (next != nullptr && next != &tile) Take(*next, by);
    }
}

void MoveInvariants::OnCellHit(int idx) {
    if (idx < 0 || static_cast<std::size_t>(idx) >= board_.grid().tiles().size()) return;
    // The hit is credited to the tile standing in the cell now, so the call has to come before
    // that tile is taken out of the grid.
    if (const Tile* tile = board_.grid().tiles()[static_cast<std::size_t>(idx)]) {
        const TileDef cell = board_.grid().GetTileDef(idx);
        Take(*tile, fmt::format("an explosion of cell ({}, {})", cell.x, cell.y));
    }
}

// A tile's address may come back for a second special in the same turn. An entry for it that
// nothing has hit means the first one vanished without cause, and this is the last moment to
// notice.
void MoveInvariants::OnSpecialCreated(const Tile& tile) {
    for (const Made& made : made_) {
        if (made.tile == &tile && made.takenBy.empty()) {
            Fault(fmt::format("the {} made in ({}, {}) this turn left the board unhit and was made again",
                              KindName(tile), made.cell.x, made.cell.y));
        }
    }
    // One entry per address is kept, or Check could mistake the new tile for the old one. The new
    // tile must already be in the grid, where its cell is looked up.
    std::erase_if(made_, [&](const Made& made) { return made.tile == &tile; });
    made_.push_back({&tile, board_.grid().GetTileDef(board_.grid().GetTileIdx(&tile)), {}});
}

void MoveInvariants::OnTileEaten(const Tile& tile) { Take(tile, "a chocolate"); }

std::string MoveInvariants::Check() const {
    if (!fault_.empty()) return fault_;
    for (const Made& made : made_) {
        // Only absence from the grid counts, so a special that has fallen to another cell passes.
        // One that was hit passes whether or not it is still there.
        if (made.takenBy.empty() && board_.grid().GetTileIdx(made.tile) < 0) {
            return fmt::format("the {} made in ({}, {}) this turn is gone, though no explosion hit its cell",
                               KindName(*made.tile), made.cell.x, made.cell.y);
        }
    }
    return {};
}

}  // namespace Gemwick::Playtest
