#include "board/BoardExplosions.h"

#include <algorithm>
#include <span>

#include "board/BoardArt.h"
#include "board/BoardLinks.h"
#include "board/BoardObserver.h"
#include "board/FxPool.h"
#include "board/LevelProgress.h"
#include "board/Match.h"
#include "board/Tile.h"
#include "board/TilePool.h"
#include "board/TileSpawner.h"
#include "core/SoundManager.h"
#include "engine/Component.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"

namespace Gemwick::Game::Common {

namespace {

bool Contains(const std::vector<Tile*>& list, const Tile* tile) {
    return std::find(list.begin(), list.end(), tile) != list.end();
}

}  // namespace

void BoardExplosions::StartAttempt(engine::Random& random) {
    random_ = &random;
    explodedChocolate_ = false;
}

MatchOutcome BoardExplosions::ResolveMatches(const MatchList& matches, bool isPlayerMatch, const SwapRecord& lastSwap) {
    // Each match's cells as they were matched. The chain of an earlier match may take a tile
    // of a later one, and its pool may hand the same object out again as the earlier match's
    // special, in another cell: a tile no longer in its matched cell has left its match.
    matchCells_.clear();
    for (const Match& match : matches) {
        for (const Tile* tile : match.tiles) {
            matchCells_.push_back(grid_.GetTileIdx(tile));
        }
    }

    MatchOutcome outcome;
    std::size_t firstCell = 0;
    for (const Match& match : matches) {
        const auto n = static_cast<int>(match.tiles.size());
        const int* cells = matchCells_.data() + firstCell;
        firstCell += match.tiles.size();
        auto stillThere = [&](int k) {
            const int idx = cells[k];
            return idx >= 0 && grid_.TileAt(idx) == match.tiles[static_cast<std::size_t>(k)];
        };
        const int pick = random_->Range(0, n);
        Tile* randomTile = match.tiles[static_cast<std::size_t>(pick)];
        const int randomIdx = stillThere(pick) ? cells[pick] : -1;
        const auto* randomCandy = As<Candy>(randomTile);
        const CandyColor c = randomCandy != nullptr ? randomCandy->color : CandyColor::Blue;

        // What is left of the match explodes; its tiles stay out of one another's chains.
        matchLeft_.clear();
        for (int k = 0; k < n; ++k) {
            outcome.anySpecial = outcome.anySpecial || IsSpecialCandy(match.tiles[static_cast<std::size_t>(k)]);
            if (stillThere(k)) {
                matchLeft_.push_back(match.tiles[static_cast<std::size_t>(k)]);
                if (links_.observer != nullptr) {
                    links_.observer->OnCellHit(cells[k]);
                }
            }
        }
        for (Tile* tile : matchLeft_) {
            ExplodeTile(tile, &matchLeft_);
        }

        // Where the special goes: the swapped tile's new cell for a player's match, else the
        // cell of the tile drawn above.
        TileDef cell = grid_.GetTileDef(randomIdx);
        CandyColor color = c;
        if (isPlayerMatch && lastSwap.lastSelectedTile != nullptr && match.Contains(lastSwap.lastSelectedTile)) {
            cell = {lastSwap.lastSelectedTileX, lastSwap.lastSelectedTileY};
            color = lastSwap.lastSelectedCandyColor;
        } else if (isPlayerMatch && lastSwap.lastOtherSelectedTile != nullptr &&
                   match.Contains(lastSwap.lastOtherSelectedTile)) {
            cell = {lastSwap.lastOtherSelectedTileX, lastSwap.lastOtherSelectedTileY};
            color = lastSwap.lastOtherSelectedCandyColor;
        }
        if (randomIdx >= 0 && n >= 4) {
            if (n >= 5 && match.type != MatchType::TShaped && match.type != MatchType::LShaped) {
                spawner_.CreateColorBomb(cell.x, cell.y, c);
            } else if (n >= 5) {
                spawner_.CreateWrappedTile(cell.x, cell.y, color);
            } else if (match.type == MatchType::Square) {
                spawner_.CreateDroneTile(cell.x, cell.y, color);
            } else if (lastSwap.swapDirection == SwapDirection::Vertical) {
                spawner_.CreateVerticalStripedTile(cell.x, cell.y, color);
            } else {
                spawner_.CreateHorizontalStripedTile(cell.x, cell.y, color);
            }
        }
        if (n >= 4) {
            outcome.delay += match.type == MatchType::Square ? 2 : 1;
        }
    }
    return outcome;
}

void BoardExplosions::ExplodeTile(Tile* tile, const std::vector<Tile*>* tilesToExplodeNormally) {
    // A tile that an earlier explosion of the same move already took has nothing left to do.
    const int idx = grid_.GetTileIdx(tile);
    if (idx < 0) {
        return;
    }
    // A match has reported its cells; any other start is the tile's own cell.
    if (links_.observer != nullptr && tilesToExplodeNormally == nullptr) {
        links_.observer->OnCellHit(idx);
    }
    explodedTiles_.clear();
    ExplodeTileRecursive(tile, explodedTiles_, tilesToExplodeNormally);
    ExplodeCollected(tile, /*countGoals=*/true, /*hitBlocksNearby=*/true);
}

void BoardExplosions::ExplodeTileViaBooster(Tile* tile) {
    const int idx = grid_.GetTileIdx(tile);
    if (idx < 0) {
        return;
    }
    if (links_.observer != nullptr) {
        links_.observer->OnCellHit(idx);
    }
    explodedTiles_.clear();
    ExplodeTileRecursive(tile, explodedTiles_, nullptr);
    ExplodeCollected(tile, /*countGoals=*/false, /*hitBlocksNearby=*/false);
}

void BoardExplosions::ExplodeTileRecursive(Tile* tile, std::vector<Tile*>& explodedTiles,
                                           const std::vector<Tile*>* tilesToExplodeNormally) {
    explodedTiles.push_back(tile);
    // The reached tiles of every level of the chain share one list: each level works on its
    // own stretch at the end and trims it away when done.
    const std::size_t first = reached_.size();
    tile->Explode(reached_);
    const std::size_t last = reached_.size();
    if (links_.observer != nullptr) {
        links_.observer->OnExplosion(*tile, std::span<Tile* const>(reached_.data() + first, last - first));
    }
    for (std::size_t i = first; i < last; ++i) {
        Tile* next = reached_[i];
        // A collectable is only ever taken at the bottom: swept away by a line or an area it
        // would be lost to its goal, as the combos and line effects already leave it.
        if (next == nullptr || !next->destructable || As<Collectable>(next) != nullptr ||
            Contains(explodedTiles, next) ||
            (tilesToExplodeNormally != nullptr && Contains(*tilesToExplodeNormally, next))) {
            continue;
        }
        ExplodeTileRecursive(next, explodedTiles, tilesToExplodeNormally);
    }
    reached_.resize(first);
}

void BoardExplosions::ExplodeCollected(Tile* first, bool countGoals, bool hitBlocksNearby) {
    // The starting tile spares the blockers around it only when it is a special going off
    // in the tap variant; swept tiles always spare them.
    const bool startSpares = isTappingBoosters_ && IsSpecialExplosion(first);
    int score = 0;
    for (Tile* tile : explodedTiles_) {
        Core::SoundManager::Play(owner_.world(), "CandyMatch");
        const int idx = grid_.GetTileIdx(tile);
        if (idx < 0) {
            continue;
        }
        tile->ShowExplosionFx(*links_.fxPool);
        if (countGoals) {
            tile->UpdateGameState(progress_.counters());
        }
        score += progress_.GetTileScore(*tile);
        const TileDef cell = grid_.GetTileDef(idx);
        DestroyElements(cell.x, cell.y);
        const bool spareNeighbours = !hitBlocksNearby || tile != first || startSpares;
        DestroySpecialBlocks(tile, spareNeighbours);
        TileSpawner::ReturnToPool(*tile);
        grid_.RemoveTile(idx, tile);
    }
    progress_.AddScore(score);
    progress_.ShowGoals();
}

void BoardExplosions::ExplodeTileNonRecursive(Tile* tile) {
    if (tile == nullptr || As<Collectable>(tile) != nullptr || !tile->destructable) {
        return;
    }
    const int idx = grid_.GetTileIdx(tile);
    if (idx < 0) {
        return;
    }
    if (links_.observer != nullptr) {
        links_.observer->OnCellHit(idx);
    }
    // A line that did not fire has swept nothing: its effect shows on itself only.
    if (auto* striped = As<StripedCandy>(tile)) {
        striped->cachedTiles.clear();
    } else if (auto* lineBomb = As<LineBomb>(tile)) {
        lineBomb->cachedTiles.clear();
    }
    tile->ShowExplosionFx(*links_.fxPool);
    tile->UpdateGameState(progress_.counters());
    progress_.AddScore(progress_.GetTileScore(*tile));
    const TileDef cell = grid_.GetTileDef(idx);
    DestroyElements(cell.x, cell.y);
    TileSpawner::ReturnToPool(*tile);
    grid_.RemoveTile(idx, tile);
    if (!AnyChocolateLeft()) {
        progress_.counters().destroyedAllChocolates = true;
    }
    progress_.ShowGoals();
    Core::SoundManager::Play(owner_.world(), "CandyMatch");
}

void BoardExplosions::DestroyElements(Tile* tile) {
    // The tile's cell by the grid: a tile on its way down still carries the row it fell from.
    const int idx = grid_.GetTileIdx(tile);
    if (idx >= 0) {
        const TileDef cell = grid_.GetTileDef(idx);
        DestroyElements(cell.x, cell.y);
    }
}

void BoardExplosions::DestroyElements(int x, int y) {
    const int idx = grid_.GetTileIdx(x, y);
    const Level* level = progress_.level();
    if (idx < 0 || level == nullptr || static_cast<std::size_t>(idx) >= level->tiles.size() ||
        level->tiles[static_cast<std::size_t>(idx)] == nullptr) {
        return;
    }
    CheckAndDestroySpecialBlock(grid_.GetTile(x, y));
    switch (grid_.GetElementType(idx)) {
        case ElementType::Honey:
            RemoveElementLayer(idx, ElementType::Honey);
            Core::SoundManager::Play(owner_.world(), "Honey");
            break;
        case ElementType::Ice:
            RemoveElementLayer(idx, ElementType::Ice);
            Core::SoundManager::Play(owner_.world(), "Ice");
            break;
        case ElementType::Syrup1:
            RemoveElementLayer(idx, ElementType::Syrup1);
            Core::SoundManager::Play(owner_.world(), "Syrup");
            break;
        case ElementType::Syrup2: {
            // A double syrup takes two hits: the first leaves a single syrup in its place.
            engine::GameObject& single = links_.tilePool->syrup1Pool->GetObject();
            single.transform().SetPosition(grid_.CellPosition(idx));
            if (auto* sprite = single.GetComponent<engine::SpriteRenderer>()) {
                sprite->SetSortingOrder(BoardArt::kUnderLayerOrder);
            }
            RemoveElementLayer(idx, ElementType::Syrup2);
            grid_.SetLayerObject(ElementType::Syrup1, idx, &single);
            Core::SoundManager::Play(owner_.world(), "Syrup");
            break;
        }
        case ElementType::None: break;
    }
}

void BoardExplosions::RemoveElementLayer(int idx, ElementType counted) {
    engine::GameObject* object = grid_.LayerObject(counted, idx);
    grid_.SetLayerObject(counted, idx, nullptr);
    if (auto* marker = object->GetComponent<Core::PooledObject>(); marker != nullptr && marker->pool != nullptr) {
        marker->pool->ReturnObject(*object);
    } else {
        object->SetActive(false);
    }
    progress_.counters().AddElement(counted);
    progress_.AddScore(progress_.GetElementScore(counted));
    const ElementType shown = counted == ElementType::Syrup2 ? ElementType::Syrup1 : counted;
    links_.fxPool->Play(links_.fxPool->GetElementExplosion(shown), grid_.CellPosition(idx));
}

void BoardExplosions::CheckAndDestroySpecialBlock(Tile* tile) {
    auto* block = As<SpecialBlock>(tile);
    if (block == nullptr || !block->destructable) {
        return;
    }
    const int idx = grid_.GetTileIdx(block);
    if (idx < 0) {
        return;
    }
    progress_.counters().AddSpecialBlock(block->type);
    progress_.AddScore(progress_.GetTileScore(*block));
    block->ShowExplosionFx(*links_.fxPool);
    TileSpawner::ReturnToPool(*block);
    grid_.SetTileAt(idx, nullptr);
    if (block->type == SpecialBlockType::Chocolate) {
        explodedChocolate_ = true;
        Core::SoundManager::Play(owner_.world(), "Chocolate");
    } else if (block->type == SpecialBlockType::Marshmallow) {
        Core::SoundManager::Play(owner_.world(), "Marshmallow");
    }
}

void BoardExplosions::DestroySpecialBlocksInternal(Tile* tile) {
    if (tile != nullptr) {
        CheckAndDestroySpecialBlock(tile);
    }
}

void BoardExplosions::DestroySpecialBlocks(Tile* tile, bool didAnySpecialCandyExplode) {
    if (tile == nullptr) {
        return;
    }
    if (!didAnySpecialCandyExplode) {
        // The tile's cell in the grid; a tile already taken from it keeps its last x, y.
        const int idx = grid_.GetTileIdx(tile);
        const TileDef cell = idx >= 0 ? grid_.GetTileDef(idx) : TileDef{tile->x, tile->y};
        DestroySpecialBlocksInternal(grid_.GetTile(cell.x - 1, cell.y));
        DestroySpecialBlocksInternal(grid_.GetTile(cell.x + 1, cell.y));
        DestroySpecialBlocksInternal(grid_.GetTile(cell.x, cell.y + 1));
        DestroySpecialBlocksInternal(grid_.GetTile(cell.x, cell.y - 1));
    }
    DestroySpecialBlocksInternal(tile);
    if (!AnyChocolateLeft()) {
        progress_.counters().destroyedAllChocolates = true;
    }
}

bool BoardExplosions::AnyChocolateLeft() const {
    const std::span<Tile* const> tiles = grid_.tiles();
    return std::any_of(tiles.begin(), tiles.end(), [](const Tile* tile) { return As<Chocolate>(tile) != nullptr; });
}

bool BoardExplosions::ExpandChocolate() {
    if (explodedChocolate_) {
        return false;
    }
    chocolates_.clear();
    for (Tile* tile : grid_.tiles()) {
        if (As<Chocolate>(tile) != nullptr) {
            chocolates_.push_back(tile);
        }
    }
    // A uniform shuffle, so no corner of the board is eaten first by habit.
    for (std::size_t i = chocolates_.size(); i > 1; --i) {
        std::swap(chocolates_[i - 1], chocolates_[static_cast<std::size_t>(random_->Range(0, static_cast<int>(i)))]);
    }
    for (Tile* chocolate : chocolates_) {
        const TileDef cell = grid_.GetTileDef(grid_.GetTileIdx(chocolate));
        const TileDef around[] = {{cell.x - 1, cell.y}, {cell.x + 1, cell.y}, {cell.x, cell.y + 1}, {cell.x, cell.y - 1}};
        for (TileDef next : around) {
            Tile* eaten = grid_.GetTile(next.x, next.y);
            if (eaten == nullptr || As<SpecialBlock>(eaten) != nullptr) {
                continue;
            }
            if (links_.observer != nullptr) {
                links_.observer->OnTileEaten(*eaten);
            }
            spawner_.CreateChocolate(next.x, next.y);
            TileSpawner::ReturnToPool(*eaten);
            Core::SoundManager::Play(owner_.world(), "ChocolateExpand");
            return true;
        }
    }
    return false;
}

}  // namespace Gemwick::Game::Common
