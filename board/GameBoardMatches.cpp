/*
 * Finds matches and possible swaps, explodes tiles and what they reach, and clears the layers and
 * blockers around them. HandleMatches drives a round: it detects matches, explodes them, places
 * the specials they earn and starts ApplyGravityAsync, which calls back here until no match is
 * left. An explosion runs in two passes, first collecting the chain with the board intact, then
 * scoring and removing the collected tiles. The working lists are members reused between calls, so
 * a returned reference lasts only until the next detection, and a new explosion must not start
 * while another is being collected.
 */
#include <algorithm>
#include <utility>

#include "board/BoardArt.h"
#include "board/BoardObserver.h"
#include "board/FxPool.h"
#include "board/GameBoard.h"
#include "board/Tile.h"
#include "board/TilePool.h"
#include "core/SoundManager.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "services/GameEvents.h"

namespace Gemwick::Game::Common {

namespace {

const Candy* CandyAt(const GameBoard& board, int x, int y) { return As<Candy>(board.GetTile(x, y)); }

bool IsColor(const GameBoard& board, int x, int y, CandyColor color) {
    const Candy* candy = CandyAt(board, x, y);
    return candy != nullptr && candy->color == color;
}

// The candy at (x, y) and its same-colour neighbours along (dx, dy) both ways, counted.
int RunThrough(const GameBoard& board, int x, int y, int dx, int dy) {
    // For a row of red at x = 2 to 5 and a start at x = 3, one candy is counted to the left and
    // two to the right, giving 4 with the start. An empty start gives 0, and a run ends at the
    // first cell without a candy of that colour.
    const Candy* candy = CandyAt(board, x, y);
    if (candy == nullptr) {
        return 0;
    }
    int count = 1;
    for (int i = 1; IsColor(board, x - dx * i, y - dy * i, candy->color); ++i) {
        ++count;
    }
    for (int i = 1; IsColor(board, x + dx * i, y + dy * i, candy->color); ++i) {
        ++count;
    }
    return count;
}

bool Contains(const std::vector<Tile*>& list, const Tile* tile) {
    return std::find(list.begin(), list.end(), tile) != list.end();
}

}  // namespace

// Striped and wrapped candies pass the Candy test as well, so they have to be ruled out by name.
bool GameBoard::IsNormalCandy(const Tile* tile) {
    return As<Candy>(tile) != nullptr && As<StripedCandy>(tile) == nullptr &&
           As<WrappedCandy>(tile) == nullptr;
}

bool GameBoard::IsSpecialCandy(const Tile* tile) {
    return IsSpecialExplosion(tile) || As<ColorBomb>(tile) != nullptr ||
           As<TapColorBomb>(tile) != nullptr;
}

bool GameBoard::IsSpecialExplosion(const Tile* tile) {
    return As<StripedCandy>(tile) != nullptr || As<WrappedCandy>(tile) != nullptr ||
           As<LineBomb>(tile) != nullptr || As<Dynamite>(tile) != nullptr ||
           As<Drone>(tile) != nullptr;
}

// Drones are special but take no part in combos.
bool GameBoard::IsComboAvailable(const Tile* tile) {
    return IsSpecialCandy(tile) && As<Drone>(tile) == nullptr;
}

// One shared tile is enough to drop a new match whole. Since the list grows inside the loop, a
// match also loses to an earlier one from the same detector.
void GameBoard::AddMatches(MatchList& matches, const MatchList& newMatches) {
    for (const Match& match : newMatches) {
        const bool overlaps =
            std::any_of(match.tiles.begin(), match.tiles.end(), [&](const Tile* t) { return matches.Contains(t); });
        if (!overlaps) {
            matches.Add(match.type).tiles.assign(match.tiles.begin(), match.tiles.end());
        }
    }
}

const MatchList& GameBoard::DetectAllMatches() {
    matches_.Clear();
    matchGrid_.Fill(*this);
    // The order is a priority, because AddMatches keeps what came first. A T of five tiles
    // contains a row of three; with the row detector ahead, the row would claim those tiles and
    // the T would be dropped. The result lives in matches_, so it is overwritten by the next call.
    const MatchDetector* detectors[] = {&tShapedMatchDetector, &lShapedMatchDetector, &squareMatchDetector,
                                        &horizontalMatchDetector, &verticalMatchDetector};
    for (const MatchDetector* detector : detectors) {
        detected_.Clear();
        detector->DetectMatches(*this, matchGrid_, detected_);
        AddMatches(matches_, detected_);
    }
    return matches_;
}

bool GameBoard::HasMatch(int x, int y) const {
    return HasHorizontalMatch(x, y) || HasVerticalMatch(x, y) || squareMatchDetector.GetTileMatch(*this, x, y, true);
}

bool GameBoard::HasHorizontalMatch(int x, int y) const { return RunThrough(*this, x, y, 1, 0) >= 3; }

bool GameBoard::HasVerticalMatch(int x, int y) const { return RunThrough(*this, x, y, 0, 1) >= 3; }

// The swaps are worked out only when somebody asks after MarkStale, so several board changes in a
// row cost one detection. Code that changes the grid must mark the list stale, or callers go on
// seeing pairs from the old board.
const std::vector<GameBoard::Swap>& GameBoard::SwapList::get() const {
    if (stale_) {
        swaps_ = board_.DetectPossibleSwaps();
        stale_ = false;
    }
    return swaps_;
}

const std::vector<GameBoard::Swap>& GameBoard::DetectPossibleSwaps() {
    swapsScratch_.clear();
    // The exchange is made on a copy of the grid's colours, which answers HasMatch exactly as
    // the tiles would: only candies match, and the objects stay put either way.
    swapGrid_.Fill(*this);
    const bool squares = SquareMatchesAllowed();
    // A match may form at either end of the exchange, so both cells are tested. The colours are
    // swapped back before the next pair, which keeps the grid copy equal to the board.
    auto test = [&](int x, int y, int ox, int oy) {
        Tile* other = GetTile(ox, oy);
        if (other == nullptr) {
            return;
        }
        std::swap(swapGrid_.at(x, y), swapGrid_.at(ox, oy));
        const bool match = swapGrid_.HasMatch(x, y, squares) || swapGrid_.HasMatch(ox, oy, squares);
        std::swap(swapGrid_.at(x, y), swapGrid_.at(ox, oy));
        if (match) {
            swapsScratch_.push_back({GetTile(x, y), other});
        }
    };
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            if (GetTile(x, y) == nullptr) {
                continue;
            }
            // Looking only right and down meets each adjacent pair once: a 3 by 3 board gives 6
            // horizontal and 6 vertical pairs. Ice and blockers are not filtered here; TrySwap and
            // IsPlayableSwap deal with them.
            if (x < width() - 1) {
                test(x, y, x + 1, y);
            }
            if (y < height() - 1) {
                test(x, y, x, y + 1);
            }
        }
    }
    return swapsScratch_;
}

void GameBoard::PerformMove() {
    chocolateAnswered_ = false;
    ++gameState.stepsTaken;
    world().Get<Tandry::GameEvents>().cb_LevelProgress.Raise(gameState.GetAllGoalsStatus());
    ClearSuggestedMatch();
    if (level && level->limitType == LimitType::Moves) {
        // The limit stops at 0. On a timed level a move leaves it alone, though the step is still
        // counted.
        currentLimit = std::max(currentLimit - 1, 0);
        UpdateLimitText();
    }
}

// Returns false, with nothing changed on the board, when there is no match. `matches` refers to
// matches_, so nothing called in the loops below may run DetectAllMatches again.
bool GameBoard::HandleMatches(bool isPlayerMatch) {
    const MatchList& matches = DetectAllMatches();
    if (matches.empty()) {
        return false;
    }

    // Each match's cells as they were matched. The chain of an earlier match may take a tile
    // of a later one, and its pool may hand the same object out again as the earlier match's
    // special, in another cell: a tile no longer in its matched cell has left its match.
    matchCells_.clear();
    for (const Match& match : matches) {
        for (const Tile* tile : match.tiles) {
            matchCells_.push_back(GetTileIdx(tile));
        }
    }

    int delay = 0;
    bool anySpecial = false;
    engine::Random& random = world().random();
    std::size_t firstCell = 0;
    for (const Match& match : matches) {
        const auto n = static_cast<int>(match.tiles.size());
        // matchCells_ is one flat list in match order. With matches of 3 and 4 tiles, the second
        // match reads entries 3 to 6.
        const int* cells = matchCells_.data() + firstCell;
        firstCell += match.tiles.size();
        auto stillThere = [&](int k) {
            const int idx = cells[k];
            return idx >= 0 && tiles[static_cast<std::size_t>(idx)] == match.tiles[static_cast<std::size_t>(k)];
        };
        // The colour is read before anything in this match explodes, because exploded tiles go
        // back to their pools. If the drawn tile has already left its cell, randomIdx is -1 and
        // this match earns no special.
        const int pick = random.Range(0, n);
        Tile* randomTile = match.tiles[static_cast<std::size_t>(pick)];
        const int randomIdx = stillThere(pick) ? cells[pick] : -1;
        const auto* randomCandy = As<Candy>(randomTile);
        const CandyColor c = randomCandy != nullptr ? randomCandy->color : CandyColor::Blue;

        // What is left of the match explodes; its tiles stay out of one another's chains.
        matchLeft_.clear();
        for (int k = 0; k < n; ++k) {
            anySpecial = anySpecial || IsSpecialCandy(match.tiles[static_cast<std::size_t>(k)]);
            if (stillThere(k)) {
                matchLeft_.push_back(match.tiles[static_cast<std::size_t>(k)]);
                if (observer != nullptr) {
                    observer->OnCellHit(cells[k]);
                }
            }
        }
        // Passing the list keeps one tile's chain from sweeping up the others, so each match tile
        // gets its own ExplodeTile call and strikes the blockers next to it.
        for (Tile* tile : matchLeft_) {
            ExplodeTile(tile, &matchLeft_);
        }

        // Where the special goes: the swapped tile's new cell for a player's match, else the
        // cell of the tile drawn above.
        TileDef cell = GetTileDef(randomIdx);
        CandyColor color = c;
        if (isPlayerMatch && lastSelectedTile != nullptr && match.Contains(lastSelectedTile)) {
            cell = {lastSelectedTileX, lastSelectedTileY};
            color = lastSelectedCandyColor;
        } else if (isPlayerMatch && lastOtherSelectedTile != nullptr && match.Contains(lastOtherSelectedTile)) {
            cell = {lastOtherSelectedTileX, lastOtherSelectedTileY};
            color = lastOtherSelectedCandyColor;
        }
        // The special is made after the explosions, when the match's cells have been emptied. Five
        // or more tiles give a wrapped candy for a T or L and a colour bomb otherwise; four give a
        // drone for a square, or a stripe following the direction of the last swap, which cascades
        // use too.
        if (randomIdx >= 0 && n >= 4) {
            if (n >= 5 && match.type != MatchType::TShaped && match.type != MatchType::LShaped) {
                CreateColorBomb(cell.x, cell.y, c);
            } else if (n >= 5) {
                CreateWrappedTile(cell.x, cell.y, color);
            } else if (match.type == MatchType::Square) {
                CreateDroneTile(cell.x, cell.y, color);
            } else if (swapDirection == SwapDirection::Vertical) {
                CreateVerticalStripedTile(cell.x, cell.y, color);
            } else {
                CreateHorizontalStripedTile(cell.x, cell.y, color);
            }
        }
        // These units become seconds at the end, but only if a matched tile was special. A square
        // and a row of four add up to 3, so the fall then waits 1.5 seconds; without a special it
        // waits 0.
        if (n >= 4) {
            delay += match.type == MatchType::Square ? 2 : 1;
        }
    }

    if (isPlayerMatch) {
        consecutiveCascades = 0;
    } else {
        // The value before the increment is tested, so the second cascade in a row shows Good, the
        // fourth Super and the sixth Yummy.
        const int v = consecutiveCascades++;
        if (gameScene != nullptr) {
            if (v == 1) gameScene->ShowComplimentText(UI::ComplimentType::Good);
            if (v == 3) gameScene->ShowComplimentText(UI::ComplimentType::Super);
            if (v == 5) gameScene->ShowComplimentText(UI::ComplimentType::Yummy);
        }
    }

    StartRoutine(ApplyGravityAsync(anySpecial ? static_cast<float>(delay) * 0.5f : 0.0f));
    return true;
}

// Only the tiles in tilesToExplodeNormally are kept out of the chain. A null list means that the
// chain may take any destructable tile it reaches, apart from collectables.
void GameBoard::ExplodeTile(Tile* tile, const std::vector<Tile*>* tilesToExplodeNormally) {
    // A tile that an earlier explosion of the same move already took has nothing left to do.
    const int idx = GetTileIdx(tile);
    if (idx < 0) {
        return;
    }
    // A match has reported its cells; any other start is the tile's own cell.
    if (observer != nullptr && tilesToExplodeNormally == nullptr) {
        observer->OnCellHit(idx);
    }
    explodedTiles_.clear();
    ExplodeTileRecursive(tile, explodedTiles_, tilesToExplodeNormally);
    ExplodeCollected(tile, /*countGoals=*/true, /*hitBlocksNearby=*/true);
}

// Runs the same chain, but the tiles' own goal updates are left out and the blockers around the
// start are spared. Layers and blockers in the swept cells are still counted, since
// DestroyElements does that itself.
void GameBoard::ExplodeTileViaBooster(Tile* tile) {
    const int idx = GetTileIdx(tile);
    if (idx < 0) {
        return;
    }
    if (observer != nullptr) {
        observer->OnCellHit(idx);
    }
    explodedTiles_.clear();
    ExplodeTileRecursive(tile, explodedTiles_, nullptr);
    ExplodeCollected(tile, /*countGoals=*/false, /*hitBlocksNearby=*/false);
}

void GameBoard::ExplodeTileRecursive(Tile* tile, std::vector<Tile*>& explodedTiles,
                                     const std::vector<Tile*>* tilesToExplodeNormally) {
    // Listed before it explodes, so two specials that reach each other do not call back and forth
    // without end.
    explodedTiles.push_back(tile);
    // The reached tiles of every level of the chain share one list: each level works on its
    // own stretch at the end and trims it away when done.
    const std::size_t first = reached_.size();
    tile->Explode(reached_);
    const std::size_t last = reached_.size();
    if (observer != nullptr) {
        observer->OnExplosion(*tile, std::span<Tile* const>(reached_.data() + first, last - first));
    }
    // Goes by index because deeper levels append to reached_ and may move its storage; an iterator
    // or a kept span would dangle. If this level owns entries 0 to 7, a nested call starts at 8
    // and trims back to 8 before returning.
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

// Second pass over the collected chain. For each tile, the effect, goals and score come before
// ReturnToPool, while the tile is still on the board.
void GameBoard::ExplodeCollected(Tile* first, bool countGoals, bool hitBlocksNearby) {
    // The starting tile spares the blockers around it only when it is a special going off
    // in the tap variant; swept tiles always spare them.
    const bool startSpares = isTappingBoosters && IsSpecialExplosion(first);
    int score = 0;
    for (Tile* tile : explodedTiles_) {
        Core::SoundManager::Play(world(), "CandyMatch");
        const int idx = GetTileIdx(tile);
        // A blocker in the list may already have been taken as the neighbour of an earlier tile.
        if (idx < 0) {
            continue;
        }
        tile->ShowExplosionFx(*fxPool);
        if (countGoals) {
            tile->UpdateGameState(gameState);
        }
        score += GetTileScore(*tile);
        const TileDef cell = GetTileDef(idx);
        DestroyElements(cell.x, cell.y);
        const bool spareNeighbours = !hitBlocksNearby || tile != first || startSpares;
        DestroySpecialBlocks(tile, spareNeighbours);
        ReturnToPool(*tile);
        if (tiles[static_cast<std::size_t>(idx)] == tile) {
            tiles[static_cast<std::size_t>(idx)] = nullptr;
        }
    }
    UpdateScore(score);
    if (gameUi != nullptr) {
        gameUi->UpdateGoals(gameState);
    }
}

// Takes a single tile without setting off its own explosion or touching the blockers around it.
// Null, collectable, indestructible and off-grid tiles are left alone.
void GameBoard::ExplodeTileNonRecursive(Tile* tile) {
    if (tile == nullptr || As<Collectable>(tile) != nullptr || !tile->destructable) {
        return;
    }
    const int idx = GetTileIdx(tile);
    if (idx < 0) {
        return;
    }
    if (observer != nullptr) {
        observer->OnCellHit(idx);
    }
    // A line that did not fire has swept nothing: its effect shows on itself only.
    if (auto* striped = As<StripedCandy>(tile)) {
        striped->cachedTiles.clear();
    } else if (auto* lineBomb = As<LineBomb>(tile)) {
        lineBomb->cachedTiles.clear();
    }
    tile->ShowExplosionFx(*fxPool);
    tile->UpdateGameState(gameState);
    UpdateScore(GetTileScore(*tile));
    const TileDef cell = GetTileDef(idx);
    DestroyElements(cell.x, cell.y);
    ReturnToPool(*tile);
    if (tiles[static_cast<std::size_t>(idx)] == tile) {
        tiles[static_cast<std::size_t>(idx)] = nullptr;
    }
    // Asked after the cell has been emptied, so the tile just removed is not counted as remaining.
    if (!AnyChocolateLeft()) {
        gameState.destroyedAllChocolates = true;
    }
    if (gameUi != nullptr) {
        gameUi->UpdateGoals(gameState);
    }
    Core::SoundManager::Play(world(), "CandyMatch");
}

// The order of the tests decides which layer takes a hit when a cell has several: honey goes
// before ice, and ice before syrup. An index outside the board gives None, so callers may pass a
// failed lookup. The four layer lists must have equal lengths, as only the first is measured.
ElementType GameBoard::GetElementType(int idx) const {
    if (idx < 0 || static_cast<std::size_t>(idx) >= honeys.size()) {
        return ElementType::None;
    }
    const auto i = static_cast<std::size_t>(idx);
    if (honeys[i] != nullptr) return ElementType::Honey;
    if (ices[i] != nullptr) return ElementType::Ice;
    if (syrups2[i] != nullptr) return ElementType::Syrup2;
    if (syrups1[i] != nullptr) return ElementType::Syrup1;
    return ElementType::None;
}

void GameBoard::DestroyElements(Tile* tile) {
    // The tile's cell by the grid: a tile on its way down still carries the row it fell from.
    const int idx = GetTileIdx(tile);
    if (idx >= 0) {
        const TileDef cell = GetTileDef(idx);
        DestroyElements(cell.x, cell.y);
    }
}

// One hit clears a destructable blocker in the cell and one layer with it. Cells that the level
// does not describe are ignored.
void GameBoard::DestroyElements(int x, int y) {
    const int idx = GetTileIdx(x, y);
    if (idx < 0 || !level || static_cast<std::size_t>(idx) >= level->tiles.size() ||
        level->tiles[static_cast<std::size_t>(idx)] == nullptr) {
        return;
    }
    CheckAndDestroySpecialBlock(GetTile(x, y));
    switch (GetElementType(idx)) {
        case ElementType::Honey:
            RemoveElementLayer(idx, honeys, ElementType::Honey);
            Core::SoundManager::Play(world(), "Honey");
            break;
        case ElementType::Ice:
            RemoveElementLayer(idx, ices, ElementType::Ice);
            Core::SoundManager::Play(world(), "Ice");
            break;
        case ElementType::Syrup1:
            RemoveElementLayer(idx, syrups1, ElementType::Syrup1);
            Core::SoundManager::Play(world(), "Syrup");
            break;
        case ElementType::Syrup2: {
            // A double syrup takes two hits: the first leaves a single syrup in its place.
            const auto i = static_cast<std::size_t>(idx);
            engine::GameObject& single = tilePool->syrup1Pool->GetObject();
            single.transform().SetPosition(tilePositions[i]);
            if (auto* sprite = single.GetComponent<engine::SpriteRenderer>()) {
                sprite->SetSortingOrder(BoardArt::kUnderLayerOrder);
            }
            RemoveElementLayer(idx, syrups2, ElementType::Syrup2);
            syrups1[i] = &single;
            Core::SoundManager::Play(world(), "Syrup");
            break;
        }
        case ElementType::None: break;
    }
}

// The layer must be present at idx, as its object is used unchecked; the switch in DestroyElements
// ensures this by choosing the layer through GetElementType.
void GameBoard::RemoveElementLayer(int idx, std::vector<engine::GameObject*>& layer, ElementType counted) {
    const auto i = static_cast<std::size_t>(idx);
    engine::GameObject* object = layer[i];
    layer[i] = nullptr;
    // An object that did not come from a pool has nowhere to return to and is only hidden.
    if (auto* marker = object->GetComponent<Core::PooledObject>(); marker != nullptr && marker->pool != nullptr) {
        marker->pool->ReturnObject(*object);
    } else {
        object->SetActive(false);
    }
    gameState.AddElement(counted);
    UpdateScore(gameConfig.GetElementScore(counted));
    // A double syrup is counted and scored as Syrup2 but borrows the effect of the single one.
    const ElementType shown = counted == ElementType::Syrup2 ? ElementType::Syrup1 : counted;
    fxPool->Play(fxPool->GetElementExplosion(shown), tilePositions[i]);
}

// Ignores whatever is not a destructable blocker on the grid, so callers can pass neighbours
// without checking them first.
void GameBoard::CheckAndDestroySpecialBlock(Tile* tile) {
    auto* block = As<SpecialBlock>(tile);
    if (block == nullptr || !block->destructable) {
        return;
    }
    const int idx = GetTileIdx(block);
    if (idx < 0) {
        return;
    }
    gameState.AddSpecialBlock(block->type);
    UpdateScore(GetTileScore(*block));
    block->ShowExplosionFx(*fxPool);
    ReturnToPool(*block);
    tiles[static_cast<std::size_t>(idx)] = nullptr;
    if (block->type == SpecialBlockType::Chocolate) {
        // Destroying a chocolate holds the others back: ExpandChocolate does nothing until
        // ApplyGravityAsync clears this flag on a stable board.
        explodedChocolate = true;
        Core::SoundManager::Play(world(), "Chocolate");
    } else if (block->type == SpecialBlockType::Marshmallow) {
        Core::SoundManager::Play(world(), "Marshmallow");
    }
}

void GameBoard::DestroySpecialBlocksInternal(Tile* tile) {
    if (tile != nullptr) {
        CheckAndDestroySpecialBlock(tile);
    }
}

// Despite its name, the flag simply means that the four neighbours are spared; the tile itself is
// tested either way. The chocolate goal is marked whenever none is on the board, even if there was
// none to begin with.
void GameBoard::DestroySpecialBlocks(Tile* tile, bool didAnySpecialCandyExplode) {
    if (tile == nullptr) {
        return;
    }
    if (!didAnySpecialCandyExplode) {
        // The tile's cell in the grid; a tile already taken from it keeps its last x, y.
        const int idx = GetTileIdx(tile);
        const TileDef cell = idx >= 0 ? GetTileDef(idx) : TileDef{tile->x, tile->y};
        DestroySpecialBlocksInternal(GetTile(cell.x - 1, cell.y));
        DestroySpecialBlocksInternal(GetTile(cell.x + 1, cell.y));
        DestroySpecialBlocksInternal(GetTile(cell.x, cell.y + 1));
        DestroySpecialBlocksInternal(GetTile(cell.x, cell.y - 1));
    }
    DestroySpecialBlocksInternal(tile);
    if (!AnyChocolateLeft()) {
        gameState.destroyedAllChocolates = true;
    }
}

bool GameBoard::AnyChocolateLeft() const {
    return std::any_of(tiles.begin(), tiles.end(),
                       [](const Tile* tile) { return As<Chocolate>(tile) != nullptr; });
}

// At most one tile is eaten per call. Chocolates are tried in shuffled order, each looking left,
// right, down and up for a tile that is not a blocker; if none finds one, the board stays as it
// is.
void GameBoard::ExpandChocolate() {
    if (explodedChocolate) {
        return;
    }
    chocolates_.clear();
    for (Tile* tile : tiles) {
        if (As<Chocolate>(tile) != nullptr) {
            chocolates_.push_back(tile);
        }
    }
    // A uniform shuffle, so no corner of the board is eaten first by habit.
    engine::Random& random = world().random();
    // Range excludes its upper bound. With three chocolates, slot 2 trades with one of slots 0 to
    // 2, then slot 1 with slot 0 or 1.
    for (std::size_t i = chocolates_.size(); i > 1; --i) {
        std::swap(chocolates_[i - 1], chocolates_[static_cast<std::size_t>(random.Range(0, static_cast<int>(i)))]);
    }
    for (Tile* chocolate : chocolates_) {
        const TileDef cell = GetTileDef(GetTileIdx(chocolate));
        const TileDef around[] = {{cell.x - 1, cell.y}, {cell.x + 1, cell.y}, {cell.x, cell.y + 1}, {cell.x, cell.y - 1}};
        for (TileDef next : around) {
            Tile* eaten = GetTile(next.x, next.y);
            if (eaten == nullptr || As<SpecialBlock>(eaten) != nullptr) {
                continue;
            }
            // The observer hears of the tile while it still lies in its cell.
            if (observer != nullptr) {
                observer->OnTileEaten(*eaten);
            }
            CreateChocolate(next.x, next.y);
            ReturnToPool(*eaten);
            Core::SoundManager::Play(world(), "ChocolateExpand");
            // ApplyGravityAsync marked the swaps stale before the chocolate spread, and they may
            // have been worked out since. Without this, the hint could offer a swap with the eaten
            // tile.
            possibleSwaps.MarkStale();
            return;
        }
    }
}

}  // namespace Gemwick::Game::Common
