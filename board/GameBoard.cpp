#include "board/GameBoard.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "board/BoardArt.h"
#include "board/BoardCamera.h"
#include "board/BoardObserver.h"
#include "board/FxPool.h"
#include "board/LevelFiles.h"
#include "board/ParticlesFactory.h"
#include "board/PuzzleMatchManager.h"
#include "board/Tile.h"
#include "board/TilePool.h"
#include "core/FileUtils.h"
#include "engine/Camera.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "services/GameEvents.h"

namespace Gemwick::Game::Common {

namespace {

// The candy of a cell when it holds one of the given colour's kind (plain, striped, wrapped).
const Candy* CandyIn(const GameBoard& board, int x, int y) { return As<Candy>(board.GetTile(x, y)); }

bool SameCandyColor(const Candy* a, const Candy* b) { return a != nullptr && b != nullptr && a->color == b->color; }

}  // namespace

GameBoard::GameBoard(bool isTappingBoosters) : isTappingBoosters(isTappingBoosters) {}

void GameBoard::OnDestroy() { StopRoutine(hintRoutine_); }

void GameBoard::InitializeObjectPools() {
    for (Core::ObjectPool* pool : tilePool->Pools()) {
        pool->Initialize();
    }
    for (Core::ObjectPool* pool : fxPool->Pools()) {
        pool->Initialize();
    }
}

void GameBoard::LoadLevel() {
    auto config = levelFiles != nullptr ? levelFiles->LoadConfiguration()
                                        : Core::LoadJsonFile<GameConfiguration>(world().resources(), "game_configuration");
    if (!config) {
        throw std::runtime_error("GameBoard.LoadLevel: the resource \"game_configuration\" is missing");
    }
    gameConfig = std::move(*config);
    ResetLevelData();
}

void GameBoard::StopLastAttempt() {
    // The routines go first: their frames unwind (the settle counts with them) before the
    // pools take the tiles back, so none of them wakes later on a tile of the new board.
    StopAllRoutines();
    hintRoutine_ = {};
    countdownRoutine = {};
    world().tweens().KillOwner(*this);
    if (particlesFactory != nullptr) {
        particlesFactory->Clear();
    }
    DisableSelectedObject();
    inputLocked = false;
    currentlySwapping = false;
    drag = false;
    // A cascade's four-in-a-row is striped across the last swap: a new attempt has had none.
    swapDirection = SwapDirection::Horizontal;
    swapSelected_ = nullptr;
    swapHit_ = nullptr;
    switchButton_ = nullptr;
    guidedSwap.reset();
    lastSelectedTile = nullptr;
    lastOtherSelectedTile = nullptr;
    fallSoundPending_ = false;
    chocolateAnswered_ = false;
}

void GameBoard::ResetLevelData() {
    // 0. Nothing of the last attempt goes on: no routine, tween or effect of it.
    StopLastAttempt();

    // 1. The level chosen on the map, with one more attempt counted.
    if (world().Find<PuzzleMatchManager>() == nullptr) {
        throw std::logic_error("GameBoard.ResetLevelData: there is no PuzzleMatchManager");
    }
    const int levelNumber = world().Find<PuzzleMatchManager>()->lastSelectedLevel;
    if (player != nullptr) {
        player->IncrementLevelRetries(levelNumber);
    }
    const std::string path = "Levels/" + std::to_string(levelNumber);
    level = levelFiles != nullptr ? levelFiles->LoadLevel(path) : Core::LoadJsonFile<Level>(world().resources(), path);
    if (!level) {
        throw std::runtime_error("GameBoard.ResetLevelData: there is no level file \"" + path + "\"");
    }
    if (boosterBar != nullptr) {
        boosterBar->SetLevel(*level);
    }
    FireEvent_levelStart();

    // 2. No hint from the previous attempt.
    ClearSuggestedMatch();

    // 3. Empty grid and layers; the collectables the goals still need.
    const int w = level->width;
    const int h = level->height;
    const auto cells = static_cast<std::size_t>(w * h);
    tiles.clear();
    tiles.reserve(cells);
    holes_.assign(cells, 0);
    for (std::size_t idx = 0; idx < cells && idx < level->tiles.size(); ++idx) {
        holes_[idx] = dynamic_cast<const HoleTile*>(level->tiles[idx].get()) != nullptr ? 1 : 0;
    }
    for (auto* layer : {&honeys, &ices, &syrups1, &syrups2}) {
        layer->assign(cells, nullptr);
    }
    eligibleCollectables.clear();
    for (const auto& goal : level->goals) {
        if (const auto* collect = As<CollectCollectableGoal>(goal.get())) {
            eligibleCollectables.insert(eligibleCollectables.end(), static_cast<std::size_t>(std::max(collect->amount, 0)),
                                        collect->collectableType);
        }
    }

    // 4. Counters, limit and the in-level interface.
    currentlyAwarding = false;
    regenerationsWithoutAMove_ = 0;
    currentLimit = level->limit;
    consecutiveCascades = 0;
    explodedChocolate = false;
    gameState.Reset(level->goals, std::chrono::microseconds(world().time().unscaledNow()));
    if (gameUi != nullptr) {
        gameUi->SetLimitType(level->limitType);
        gameUi->SetGoals(level->goals);
        gameUi->InitializeProgressBar(level->score1, level->score2, level->score3);
    }
    UpdateLimitText();
    UpdateScore(0);

    // 5. Everything of the last attempt goes back to its pool.
    for (Core::ObjectPool* pool : tilePool->Pools()) {
        pool->Reset();
    }
    for (Core::ObjectPool* pool : fxPool->Pools()) {
        pool->Reset();
    }
    tilePositions.clear();
    tilePositions.reserve(cells);
    possibleSwaps.clear();

    // 6. The tiles, row by row from the top, so new candies see their left and upper neighbours.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Tile* tile = CreateTileFromLevel(level->tiles[static_cast<std::size_t>(x + y * w)].get(), x, y);
            if (tile != nullptr) {
                if (const auto* sprite = tile->gameObject().GetComponent<engine::SpriteRenderer>()) {
                    const engine::Rect bounds = sprite->bounds();
                    tileW = bounds.size.x;
                    tileH = bounds.size.y;
                }
                if (const auto* collectable = As<Collectable>(tile)) {
                    auto it = std::find(eligibleCollectables.begin(), eligibleCollectables.end(), collectable->type);
                    if (it != eligibleCollectables.end()) {
                        eligibleCollectables.erase(it);
                    }
                }
            }
            if (tile != nullptr) {
                tile->cell = static_cast<int>(tiles.size());
            }
            tiles.push_back(tile);
        }
    }

    // 7. Cell positions, centred on x = 0 and on the board centre's y, and the backgrounds.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const engine::Vec3 position{tileW * static_cast<float>(x) - tileW * static_cast<float>(w - 1) / 2,
                                        -tileH * static_cast<float>(y) + tileH * static_cast<float>(h - 1) / 2 +
                                            boardCenter.y,
                                        0};
            const auto idx = static_cast<std::size_t>(x + y * w);
            if (Tile* tile = tiles[idx]) {
                tile->transform().SetPosition(position);
            }
            tilePositions.push_back(position);
            if (holes_[idx] == 0) {
                Core::ObjectPool* pool = (x + y) % 2 == 0 ? tilePool->darkBgTilePool : tilePool->lightBgTilePool;
                pool->GetObject().transform().SetPosition(position);
            }
        }
    }

    // 8. Element layers: honey and syrups under the tile, ice over it.
    for (std::size_t idx = 0; idx < cells; ++idx) {
        const LevelTile* cell = level->tiles[idx].get();
        if (cell == nullptr) {
            continue;
        }
        Core::ObjectPool* pool = nullptr;
        std::vector<engine::GameObject*>* layer = nullptr;
        int order = BoardArt::kUnderLayerOrder;
        switch (cell->elementType) {
            case ElementType::Honey: pool = tilePool->honeyPool, layer = &honeys; break;
            case ElementType::Ice: pool = tilePool->icePool, layer = &ices, order = BoardArt::kOverLayerOrder; break;
            case ElementType::Syrup1: pool = tilePool->syrup1Pool, layer = &syrups1; break;
            case ElementType::Syrup2: pool = tilePool->syrup2Pool, layer = &syrups2; break;
            case ElementType::None: break;
        }
        if (pool == nullptr) {
            continue;
        }
        engine::GameObject& element = pool->GetObject();
        element.transform().SetPosition(tilePositions[idx]);
        if (auto* sprite = element.GetComponent<engine::SpriteRenderer>()) {
            sprite->SetSortingOrder(order);
        }
        (*layer)[idx] = &element;
    }

    // 9. The camera frames the board for this screen.
    if (boardCamera != nullptr) {
        boardCamera->Frame();
    }

    // 10. The moves the player has.
    possibleSwaps.MarkStale();
}

int GameBoard::GetTileIdx(const Tile* tile) const {
    if (tile == nullptr) {
        return -1;
    }
    const int known = tile->cell;
    if (known >= 0 && static_cast<std::size_t>(known) < tiles.size() && tiles[static_cast<std::size_t>(known)] == tile) {
        return known;
    }
    // Placed or moved without SetTile: look for it, and remember the cell for the next time.
    auto it = std::find(tiles.begin(), tiles.end(), tile);
    if (it == tiles.end()) {
        return -1;
    }
    tile->cell = static_cast<int>(it - tiles.begin());
    return tile->cell;
}

void GameBoard::SetTile(Tile* tile, int x, int y) {
    const int idx = GetTileIdx(x, y);
    if (idx >= 0 && static_cast<std::size_t>(idx) < tiles.size()) {
        tiles[static_cast<std::size_t>(idx)] = tile;
        if (tile != nullptr) {
            tile->cell = idx;
        }
    }
}

TileDef GameBoard::GetTileDef(int idx) const {
    if (idx < 0 || width() == 0) {
        return {};
    }
    return {idx % width(), idx / width()};
}

Tile* GameBoard::TakeTile(Core::ObjectPool* pool, int x, int y) {
    engine::GameObject& object = pool->GetObject();
    auto* tile = object.GetComponent<Tile>();
    if (tile == nullptr) {
        throw std::logic_error("GameBoard: the pool \"" + pool->gameObject().name() + "\" does not make tiles");
    }
    tile->board = this;
    tile->x = x;
    tile->y = y;
    if (auto* drone = As<Drone>(tile)) {
        if (engine::GameObject* glitter = drone->transform().Find("ParticlesGlitter")) {
            glitter->SetActive(true);
        }
    }
    return tile;
}

Core::ObjectPool* GameBoard::SpecialCandyPool(SpecialCandyType type) const {
    const CandyColor color = GetSpecialCandyColor(type);
    const auto c = static_cast<std::size_t>(color);
    switch (GetSpecialCandyGroup(type)) {
        case SpecialCandyGroup::HorizontalStriped:
            return isTappingBoosters ? tilePool->horizontalBombPool : tilePool->horizontalStripedCandies[c];
        case SpecialCandyGroup::VerticalStriped:
            return isTappingBoosters ? tilePool->verticalBombPool : tilePool->verticalStripedCandies[c];
        case SpecialCandyGroup::Wrapped: return isTappingBoosters ? tilePool->dynamitePool : tilePool->wrappedCandies[c];
        case SpecialCandyGroup::ColorBomb: break;
    }
    return isTappingBoosters ? tilePool->tapColorBombCandyPool : tilePool->colorBombCandyPool;
}

Tile* GameBoard::CreateTileFromLevel(const LevelTile* levelTile, int x, int y) {
    if (levelTile == nullptr) {
        return nullptr;
    }
    if (const auto* candy = dynamic_cast<const CandyTile*>(levelTile)) {
        if (candy->type == CandyType::RandomCandy) {
            return CreateTile(x, y, false);
        }
        return TakeTile(tilePool->candies[static_cast<std::size_t>(GetCandyColor(candy->type))], x, y);
    }
    if (const auto* special = dynamic_cast<const SpecialCandyTile*>(levelTile)) {
        Tile* tile = TakeTile(SpecialCandyPool(special->type), x, y);
        if (auto* tapBomb = As<TapColorBomb>(tile)) {
            tapBomb->SetColor(GetRandomCandyColor());
        }
        return tile;
    }
    if (const auto* block = dynamic_cast<const SpecialBlockTile*>(levelTile)) {
        return TakeTile(tilePool->specialBlocks[static_cast<std::size_t>(block->type)], x, y);
    }
    if (const auto* collectable = dynamic_cast<const CollectableTile*>(levelTile)) {
        return TakeTile(tilePool->collectables[static_cast<std::size_t>(collectable->type)], x, y);
    }
    return nullptr;  // a hole
}

Tile* GameBoard::CreateTile(int x, int y, bool runtime) {
    std::array<CandyColor, 6> candidates{};
    std::size_t count = 0;
    for (CandyColor color : level->availableColors) {
        if (count < candidates.size()) {
            candidates[count++] = color;
        }
    }
    auto remove = [&](CandyColor color) {
        auto* end = candidates.begin() + count;
        auto* it = std::find(candidates.begin(), end, color);
        if (it != end) {
            std::move(it + 1, end, it);
            --count;
        }
    };
    if (const Candy* left = CandyIn(*this, x - 1, y); SameCandyColor(left, CandyIn(*this, x - 2, y))) {
        remove(left->color);
    }
    if (const Candy* up = CandyIn(*this, x, y - 1); SameCandyColor(up, CandyIn(*this, x, y - 2))) {
        remove(up->color);
    }

    engine::Random& random = world().random();
    if (runtime && !eligibleCollectables.empty()) {
        // Even a chance of 0 lets one refill in a hundred through, as long as a goal needs it.
        if (random.Range(0, 100) <= level->collectableChance) {
            const int pick = random.Range(0, static_cast<int>(eligibleCollectables.size()));
            const CollectableType type = eligibleCollectables[static_cast<std::size_t>(pick)];
            eligibleCollectables.erase(eligibleCollectables.begin() + pick);
            return TakeTile(tilePool->collectables[static_cast<std::size_t>(type)], x, y);
        }
    }
    if (count == 0) {
        // Fewer than three colours with both neighbours taken: any colour of the level.
        return TakeTile(tilePool->candies[static_cast<std::size_t>(GetRandomCandyColor())], x, y);
    }
    const CandyColor color = candidates[static_cast<std::size_t>(random.Range(0, static_cast<int>(count)))];
    return TakeTile(tilePool->candies[static_cast<std::size_t>(color)], x, y);
}

Tile* GameBoard::PlaceSpecial(Core::ObjectPool* pool, int x, int y) {
    Tile* tile = TakeTile(pool, x, y);
    const int idx = GetTileIdx(x, y);
    if (idx >= 0) {
        tile->transform().SetPosition(tilePositions[static_cast<std::size_t>(idx)]);
        tiles[static_cast<std::size_t>(idx)] = tile;
        tile->cell = idx;
    }
    CreateSpawnParticles(tile->transform().position());
    if (observer != nullptr && IsSpecialCandy(tile)) {
        observer->OnSpecialCreated(*tile);
    }
    return tile;
}

Tile* GameBoard::CreateHorizontalStripedTile(int x, int y, CandyColor color) {
    return PlaceSpecial(isTappingBoosters ? tilePool->horizontalBombPool
                                          : tilePool->horizontalStripedCandies[static_cast<std::size_t>(color)],
                        x, y);
}

Tile* GameBoard::CreateVerticalStripedTile(int x, int y, CandyColor color) {
    return PlaceSpecial(isTappingBoosters ? tilePool->verticalBombPool
                                          : tilePool->verticalStripedCandies[static_cast<std::size_t>(color)],
                        x, y);
}

Tile* GameBoard::CreateWrappedTile(int x, int y, CandyColor color) {
    return PlaceSpecial(
        isTappingBoosters ? tilePool->dynamitePool : tilePool->wrappedCandies[static_cast<std::size_t>(color)], x, y);
}

Tile* GameBoard::CreateDroneTile(int x, int y, CandyColor color) {
    return PlaceSpecial(
        isTappingBoosters ? tilePool->dronesPool : tilePool->coloredDrones[static_cast<std::size_t>(color)], x, y);
}

Tile* GameBoard::CreateColorBomb(int x, int y, CandyColor color) {
    Tile* tile = PlaceSpecial(isTappingBoosters ? tilePool->tapColorBombCandyPool : tilePool->colorBombCandyPool, x, y);
    if (auto* tapBomb = As<TapColorBomb>(tile)) {
        tapBomb->SetColor(color);
    }
    return tile;
}

Tile* GameBoard::CreateChocolate(int x, int y) { return PlaceSpecial(tilePool->chocolatePool, x, y); }

void GameBoard::CreateSpawnParticles(engine::Vec3 position) { fxPool->Play(fxPool->spawnParticles, position); }

CandyColor GameBoard::GetRandomCandyColor() {
    const auto& colors = level->availableColors;
    if (colors.empty()) {
        return CandyColor::Blue;
    }
    return colors[static_cast<std::size_t>(world().random().Range(0, static_cast<int>(colors.size())))];
}

void GameBoard::ReturnToPool(Tile& tile) const {
    if (auto* marker = tile.gameObject().GetComponent<Core::PooledObject>(); marker != nullptr && marker->pool != nullptr) {
        marker->pool->ReturnObject(tile.gameObject());
    } else {
        tile.gameObject().SetActive(false);
    }
}

int GameBoard::GetTileScore(const Tile& tile) const { return gameConfig.GetTileScore(tile.scoreType()); }

void GameBoard::UpdateLimitText() {
    if (gameUi == nullptr || !level) return;
    gameUi->SetLimit(LimitText(level->limitType, currentLimit));
}

void GameBoard::UpdateScore(int score) {
    gameState.score += score;
    if (gameUi != nullptr) {
        gameUi->SetScore(gameState.score);
        gameUi->SetProgressBar(gameState.score);
    }
}

void GameBoard::FireEvent_levelStart() {
    using Tandry::GameEvents;
    Tandry::EventData_Level data;
    data.levelID = level->id;
    if (player != nullptr) {
        data.boosterStartedWith = player->GetTotalBoosterAmount();
        data.coins = player->coins();
        data.levelRetries = player->GetLevelRetries(level->id);
        data.lives = player->lives();
    }
    if (world().Get<GameEvents>().cb_LevelStarted.HasSubscribers()) {
        world().Get<GameEvents>().cb_LevelStarted.Raise(data);
    }
    if (world().Get<GameEvents>().cb_LevelStartCoinsBalance.HasSubscribers()) {
        if (player != nullptr) {
            data.coins = player->coins();
        }
        world().Get<GameEvents>().cb_LevelStartCoinsBalance.Raise(data);
    }
    if (world().Get<GameEvents>().cb_LevelProgress.HasSubscribers()) {
        world().Get<GameEvents>().cb_LevelProgress.Raise(0.0f);
    }
    if (data.levelRetries == 1 && world().Get<GameEvents>().cb_UniqueLevelStart.HasSubscribers()) {
        world().Get<GameEvents>().cb_UniqueLevelStart.Raise(data);
    }
}

}  // namespace Gemwick::Game::Common
