/*
 * Makes the board's tiles by taking pooled objects and binding them to a cell, for the level's
 * layout, for refills and for specials created in play. StartLevel has to come first, as it
 * supplies the colours, the random source and the list of collectables still owed to the goals.
 * CreateTileFromLevel and CreateTile only hand back a bound tile, while the calls that go through
 * PlaceSpecial also put it into the grid, play an effect and tell the observer. The
 * isTappingBoosters_ flag chooses between the tap pools and the coloured ones throughout.
 * ReturnToPool ends a tile's use.
 */
#include "board/TileSpawner.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "board/BoardGrid.h"
#include "board/BoardLinks.h"
#include "board/BoardObserver.h"
#include "board/FxPool.h"
#include "board/Tile.h"
#include "board/TilePool.h"
#include "records/Level.h"
#include "engine/GameObject.h"
#include "engine/Random.h"

namespace Gemwick::Game::Common {

namespace {

// The candy of a cell when it holds one of the given colour's kind (plain, striped, wrapped).
const Candy* CandyIn(const BoardGrid& grid, int x, int y) { return As<Candy>(grid.GetTile(x, y)); }

// True also means that both pointers are non-null, which CreateTile relies on when it reads the
// colour straight after.
bool SameCandyColor(const Candy* a, const Candy* b) { return a != nullptr && b != nullptr && a->color == b->color; }

}  // namespace

// Level and random source are kept as pointers, so both must outlive their use here. The list
// holds one entry for each collectable wanted: a goal of 3 adds three equal entries. A negative
// amount is raised to 0, since the cast to an unsigned count would otherwise turn it into a huge
// one.
void TileSpawner::StartLevel(const Level& level, engine::Random& random) {
    level_ = &level;
    random_ = &random;
    eligibleCollectables_.clear();
    for (const auto& goal : level.goals) {
        if (const auto* collect = As<CollectCollectableGoal>(goal.get())) {
            eligibleCollectables_.insert(eligibleCollectables_.end(), static_cast<std::size_t>(std::max(collect->amount, 0)),
                                         collect->collectableType);
        }
    }
}

// Strikes one entry for a collectable already on the board, so that refills do not supply it
// again. Only the first equal entry goes, as one tile meets one unit of a goal; a type that is not
// listed changes nothing.
void TileSpawner::CountPlaced(const Tile& tile) {
    if (const auto* collectable = As<Collectable>(&tile)) {
        auto it = std::find(eligibleCollectables_.begin(), eligibleCollectables_.end(), collectable->type);
        if (it != eligibleCollectables_.end()) {
            eligibleCollectables_.erase(it);
        }
    }
}

// Binds the tile to its cell but neither moves it nor stores it in the grid; PlaceSpecial does
// both for its own tiles. The fields are written on every call because a reused object still holds
// those of its last cell. A pool whose objects carry no Tile is a setup error and throws.
Tile* TileSpawner::TakeTile(Core::ObjectPool* pool, int x, int y) {
    engine::GameObject& object = pool->GetObject();
    auto* tile = object.GetComponent<Tile>();
    if (tile == nullptr) {
        throw std::logic_error("GameBoard: the pool \"" + pool->gameObject().name() + "\" does not make tiles");
    }
    tile->grid = &grid_;
    tile->fxPool = links_.fxPool;
    tile->x = x;
    tile->y = y;
    // Switched on at each taking, so a reused drone glitters even if the child was turned off
    // during its last use.
    if (auto* drone = As<Drone>(tile)) {
        if (engine::GameObject* glitter = drone->transform().Find("ParticlesGlitter")) {
            glitter->SetActive(true);
        }
    }
    return tile;
}

// With tapping boosters the group alone decides the pool and the colour is ignored; otherwise the
// colour indexes the group's pools. Colour bombs leave the switch for the last return, where no
// colour is needed.
Core::ObjectPool* TileSpawner::SpecialCandyPool(SpecialCandyType type) const {
    const CandyColor color = GetSpecialCandyColor(type);
    const auto c = static_cast<std::size_t>(color);
    const TilePool& pools = *links_.tilePool;
    switch (GetSpecialCandyGroup(type)) {
        case SpecialCandyGroup::HorizontalStriped:
            return isTappingBoosters_ ? pools.horizontalBombPool : pools.horizontalStripedCandies[c];
        case SpecialCandyGroup::VerticalStriped:
            return isTappingBoosters_ ? pools.verticalBombPool : pools.verticalStripedCandies[c];
        case SpecialCandyGroup::Wrapped: return isTappingBoosters_ ? pools.dynamitePool : pools.wrappedCandies[c];
        case SpecialCandyGroup::ColorBomb: break;
    }
    return isTappingBoosters_ ? pools.tapColorBombCandyPool : pools.colorBombCandyPool;
}

Tile* TileSpawner::CreateTileFromLevel(const LevelTile* levelTile, int x, int y) {
    const TilePool& pools = *links_.tilePool;
    if (const auto* candy = As<CandyTile>(levelTile)) {
        // Has to be settled before the pool lookup below, which needs a definite colour. Passing
        // false keeps collectables out of the random cells of the layout.
        if (candy->type == CandyType::RandomCandy) {
            return CreateTile(x, y, false);
        }
        return TakeTile(pools.candies[static_cast<std::size_t>(GetCandyColor(candy->type))], x, y);
    }
    if (const auto* special = As<SpecialCandyTile>(levelTile)) {
        Tile* tile = TakeTile(SpecialCandyPool(special->type), x, y);
        // The layout gives this bomb no colour, so one of the level's is drawn.
        if (auto* tapBomb = As<TapColorBomb>(tile)) {
            tapBomb->SetColor(GetRandomCandyColor());
        }
        return tile;
    }
    if (const auto* block = As<SpecialBlockTile>(levelTile)) {
        return TakeTile(pools.specialBlocks[static_cast<std::size_t>(block->type)], x, y);
    }
    if (const auto* collectable = As<CollectableTile>(levelTile)) {
        return TakeTile(pools.collectables[static_cast<std::size_t>(collectable->type)], x, y);
    }
    return nullptr;  // a hole or an empty cell
}

// Collects the level's colours, strikes those that would extend a pair to the left or above into a
// line of three, and draws from the rest. With `runtime` set, a collectable still owed to a goal
// may come instead. Cells to the right and below are not looked at, so a refill can still complete
// a match there.
Tile* TileSpawner::CreateTile(int x, int y, bool runtime) {
    std::array<CandyColor, 6> candidates{};
    std::size_t count = 0;
    for (CandyColor color : level_->availableColors) {
        if (count < candidates.size()) {
            candidates[count++] = color;
        }
    }
    // Closes the gap so that the first `count` entries stay the valid ones: removing the second of
    // four leaves three in their old order. A colour no longer present is ignored, as when the
    // left and upper pairs share one.
    auto remove = [&](CandyColor color) {
        auto* end = candidates.begin() + count;
        auto* it = std::find(candidates.begin(), end, color);
        if (it != end) {
            std::move(it + 1, end, it);
            --count;
        }
    };
    // At x = 0 or 1 these reads pass the left edge and count on GetTile giving no candy there,
    // just as MatchFinder's runs do.
    if (const Candy* left = CandyIn(grid_, x - 1, y); SameCandyColor(left, CandyIn(grid_, x - 2, y))) {
        remove(left->color);
    }
    if (const Candy* up = CandyIn(grid_, x, y - 1); SameCandyColor(up, CandyIn(grid_, x, y - 2))) {
        remove(up->color);
    }

    engine::Random& random = *random_;
    const TilePool& pools = *links_.tilePool;
    if (runtime && !eligibleCollectables_.empty()) {
        // Even a chance of 0 lets one refill in a hundred through, as long as a goal needs it.
        if (random.Range(0, 100) <= level_->collectableChance) {
            // Equal entries weigh the draw: with two of one type and one of another, the first
            // comes up two times in three. Range leaves out its upper bound, so `pick` is a valid
            // index. The type is copied before the erase, which stops refills from supplying more
            // than the goals ask for.
            const int pick = random.Range(0, static_cast<int>(eligibleCollectables_.size()));
            const CollectableType type = eligibleCollectables_[static_cast<std::size_t>(pick)];
            eligibleCollectables_.erase(eligibleCollectables_.begin() + pick);
            return TakeTile(pools.collectables[static_cast<std::size_t>(type)], x, y);
        }
    }
    if (count == 0) {
        // Fewer than three colours with both neighbours taken: any colour of the level.
        return TakeTile(pools.candies[static_cast<std::size_t>(GetRandomCandyColor())], x, y);
    }
    const CandyColor color = candidates[static_cast<std::size_t>(random.Range(0, static_cast<int>(count)))];
    return TakeTile(pools.candies[static_cast<std::size_t>(color)], x, y);
}

// The tile is positioned before the effect plays, because the effect takes its place from the
// tile's transform, and it is in the grid before the observer hears of it. A tile already standing
// in the cell is not returned to its pool here.
Tile* TileSpawner::PlaceSpecial(Core::ObjectPool* pool, int x, int y) {
    Tile* tile = TakeTile(pool, x, y);
    const int idx = grid_.GetTileIdx(x, y);
    if (idx >= 0) {
        tile->transform().SetPosition(grid_.CellPosition(idx));
        grid_.SetTileAt(idx, tile);
    }
    links_.fxPool->Play(links_.fxPool->spawnParticles, tile->transform().position());
    if (links_.observer != nullptr && IsSpecialCandy(tile)) {
        links_.observer->OnSpecialCreated(*tile);
    }
    return tile;
}

Tile* TileSpawner::CreateHorizontalStripedTile(int x, int y, CandyColor color) {
    const TilePool& pools = *links_.tilePool;
    return PlaceSpecial(
        isTappingBoosters_ ? pools.horizontalBombPool : pools.horizontalStripedCandies[static_cast<std::size_t>(color)], x, y);
}

Tile* TileSpawner::CreateVerticalStripedTile(int x, int y, CandyColor color) {
    const TilePool& pools = *links_.tilePool;
    return PlaceSpecial(
        isTappingBoosters_ ? pools.verticalBombPool : pools.verticalStripedCandies[static_cast<std::size_t>(color)], x, y);
}

Tile* TileSpawner::CreateWrappedTile(int x, int y, CandyColor color) {
    const TilePool& pools = *links_.tilePool;
    return PlaceSpecial(isTappingBoosters_ ? pools.dynamitePool : pools.wrappedCandies[static_cast<std::size_t>(color)],
                        x, y);
}

Tile* TileSpawner::CreateDroneTile(int x, int y, CandyColor color) {
    const TilePool& pools = *links_.tilePool;
    return PlaceSpecial(isTappingBoosters_ ? pools.dronesPool : pools.coloredDrones[static_cast<std::size_t>(color)],
                        x, y);
}

// Only the tap variant is a TapColorBomb and takes the colour; for the other the cast gives null
// and `color` goes unused. The colour is set after PlaceSpecial has called the observer.
Tile* TileSpawner::CreateColorBomb(int x, int y, CandyColor color) {
    const TilePool& pools = *links_.tilePool;
    Tile* tile = PlaceSpecial(isTappingBoosters_ ? pools.tapColorBombCandyPool : pools.colorBombCandyPool, x, y);
    if (auto* tapBomb = As<TapColorBomb>(tile)) {
        tapBomb->SetColor(color);
    }
    return tile;
}

Tile* TileSpawner::CreateChocolate(int x, int y) { return PlaceSpecial(links_.tilePool->chocolatePool, x, y); }

// Chocolate leaves the switch for the final return and ignores `color`.
Tile* TileSpawner::CreatePlaced(PlacedKind kind, int x, int y, CandyColor color) {
    switch (kind) {
        case PlacedKind::HorizontalStriped: return CreateHorizontalStripedTile(x, y, color);
        case PlacedKind::VerticalStriped: return CreateVerticalStripedTile(x, y, color);
        case PlacedKind::Wrapped: return CreateWrappedTile(x, y, color);
        case PlacedKind::ColorBomb: return CreateColorBomb(x, y, color);
        case PlacedKind::Drone: return CreateDroneTile(x, y, color);
        case PlacedKind::Chocolate: break;
    }
    return CreateChocolate(x, y);
}

// Without any level colours the answer is Blue, which also keeps an empty list from being indexed.
// CreateTile ends up here in that case too, as its candidate count is then 0.
CandyColor TileSpawner::GetRandomCandyColor() {
    const auto& colors = level_->availableColors;
    if (colors.empty()) {
        return CandyColor::Blue;
    }
    return colors[static_cast<std::size_t>(random_->Range(0, static_cast<int>(colors.size())))];
}

// The grid is not touched, so a cell that still points to the tile has to be cleared by the
// caller. An object without a pool is only switched off, not destroyed.
void TileSpawner::ReturnToPool(Tile& tile) {
    if (auto* marker = tile.gameObject().GetComponent<Core::PooledObject>(); marker != nullptr && marker->pool != nullptr) {
        marker->pool->ReturnObject(tile.gameObject());
    } else {
        tile.gameObject().SetActive(false);
    }
}

}  // namespace Gemwick::Game::Common
