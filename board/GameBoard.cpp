#include "board/GameBoard.h"

#include <stdexcept>
#include <string>

#include "board/BoardArt.h"
#include "board/BoardCamera.h"
#include "board/FxPool.h"
#include "board/LevelFiles.h"
#include "board/ParticlesFactory.h"
#include "board/PuzzleMatchManager.h"
#include "board/Tile.h"
#include "board/TilePool.h"
#include "core/FileUtils.h"
#include "core/SoundManager.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "services/GameEvents.h"

namespace Gemwick::Game::Common {

GameBoard::GameBoard(bool isTappingBoosters) : isTappingBoosters_(isTappingBoosters) {
    matcher_.AllowSquares(isTappingBoosters_);
}

// Entered as soon as the board is made (the sound service lives from the boot on), so that a
// move made before the board's first frame is heard too.
void GameBoard::Awake() {
    if (Core::SoundManager* sound = world().Find<Core::SoundManager>()) sound->AddSounds(links.gameSounds);
}

void GameBoard::OnDestroy() {
    StopRoutine(hintRoutine_);
    if (Core::SoundManager* sound = world().Find<Core::SoundManager>()) sound->RemoveSounds(links.gameSounds);
}

engine::Random& GameBoard::random() { return world().random(); }

void GameBoard::AllowDroneBooster(bool allowed) { matcher_.AllowSquares(isTappingBoosters_ && allowed); }

Tile* GameBoard::PlaceTile(TileDef cell, PlacedKind kind, CandyColor color) {
    const int idx = grid_.GetTileIdx(cell.x, cell.y);
    if (idx < 0) {
        return nullptr;
    }
    if (Tile* old = grid_.TileAt(idx)) {
        TileSpawner::ReturnToPool(*old);
        grid_.SetTileAt(idx, nullptr);
    }
    matcher_.MarkSwapsStale();
    return spawner_.CreatePlaced(kind, cell.x, cell.y, color);
}

void GameBoard::InitializeObjectPools() {
    for (Core::ObjectPool* pool : links.tilePool->Pools()) {
        pool->Initialize();
    }
    for (Core::ObjectPool* pool : links.fxPool->Pools()) {
        pool->Initialize();
    }
}

void GameBoard::LoadLevel() {
    auto config = links.levelFiles != nullptr
                      ? links.levelFiles->LoadConfiguration()
                      : Core::LoadJsonFile<GameConfiguration>(world().resources(), "game_configuration");
    if (!config) {
        throw std::runtime_error("GameBoard.LoadLevel: the resource \"game_configuration\" is missing");
    }
    progress_.SetConfiguration(std::move(*config));
    ResetLevelData();
}

void GameBoard::StopLastAttempt() {
    // The routines go first: their frames unwind (the settle counts with them) before the
    // pools take the tiles back, so none of them wakes later on a tile of the new board.
    StopAllRoutines();
    hintRoutine_ = {};
    countdownRoutine_ = {};
    world().tweens().KillOwner(*this);
    if (links.particlesFactory != nullptr) {
        links.particlesFactory->Clear();
    }
    DisableSelectedObject();
    inputLocked_ = false;
    currentlySwapping_ = false;
    drag_ = false;
    // A cascade's four-in-a-row is striped across the last swap: a new attempt has had none.
    lastSwap_.swapDirection = SwapDirection::Horizontal;
    swapSelected_ = nullptr;
    swapHit_ = nullptr;
    pendingCombo_ = nullptr;
    switchButton_ = nullptr;
    guidedSwap_.reset();
    lastSwap_.lastSelectedTile = nullptr;
    lastSwap_.lastOtherSelectedTile = nullptr;
    presenter_.ForgetFalls();
    chocolateAnswered_ = false;
}

void GameBoard::ResetLevelData() {
    // Nothing of the last attempt goes on: no routine, tween or effect of it.
    StopLastAttempt();
    ChooseLevel();
    // No hint from the previous attempt.
    ClearSuggestedMatch();
    ClearGrid();
    StartCounters();
    ReturnEverythingToPools();
    PlaceLevelTiles();
    PlaceCellsAndBackgrounds();
    PlaceElementLayers();
    // The camera frames the board for this screen.
    if (links.boardCamera != nullptr) {
        links.boardCamera->Frame();
    }
    // The moves the player has are worked out when first asked for.
    matcher_.MarkSwapsStale();
}

// The level chosen on the map, with one more attempt counted.
void GameBoard::ChooseLevel() {
    const PuzzleMatchManager* manager = world().Find<PuzzleMatchManager>();
    if (manager == nullptr) {
        throw std::logic_error("GameBoard.ResetLevelData: there is no PuzzleMatchManager");
    }
    const int levelNumber = manager->lastSelectedLevel;
    if (links.player != nullptr) {
        links.player->IncrementLevelRetries(levelNumber);
    }
    const std::string path = "Levels/" + std::to_string(levelNumber);
    // From the level files, the level is copied into the last attempt's, reusing its storage.
    bool loaded = false;
    if (links.levelFiles != nullptr) {
        loaded = links.levelFiles->LoadLevelInto(path, progress_.LevelToLoad());
    } else if (std::optional<Level> level = Core::LoadJsonFile<Level>(world().resources(), path)) {
        progress_.SetLevel(std::move(*level));
        loaded = true;
    }
    if (!loaded) {
        throw std::runtime_error("GameBoard.ResetLevelData: there is no level file \"" + path + "\"");
    }
    if (links.boosterBar != nullptr) {
        links.boosterBar->SetLevel(*progress_.level());
    }
    FireEvent_levelStart();
}

// An empty grid without layers; the collectables the goals still need.
void GameBoard::ClearGrid() {
    grid_.Reset(*progress_.level());
    spawner_.StartLevel(*progress_.level(), world().random());
}

// Counters, limit and the in-level interface.
void GameBoard::StartCounters() {
    currentlyAwarding_ = false;
    consecutiveCascades_ = 0;
    regenerationsWithoutAMove_ = 0;
    explosions_.StartAttempt(world().random());
    // The seconds played are wall time: the sped-up win sequence runs the game clock faster.
    progress_.StartAttempt(std::chrono::microseconds(world().time().unscaledNow()));
}

// Everything of the last attempt goes back to its pool.
void GameBoard::ReturnEverythingToPools() {
    for (Core::ObjectPool* pool : links.tilePool->Pools()) {
        pool->Reset();
    }
    for (Core::ObjectPool* pool : links.fxPool->Pools()) {
        pool->Reset();
    }
    matcher_.ClearSwaps();
}

// The tiles, row by row from the top, so new candies see their left and upper neighbours.
void GameBoard::PlaceLevelTiles() {
    const Level& level = *progress_.level();
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            const int idx = grid_.GetTileIdx(x, y);
            Tile* tile = spawner_.CreateTileFromLevel(level.tiles[static_cast<std::size_t>(idx)].get(), x, y);
            if (tile == nullptr) {
                continue;
            }
            spawner_.CountPlaced(*tile);
            grid_.SetTileAt(idx, tile);
        }
    }
}

// Cell positions, centred on x = 0 and on the board centre's y, and the backgrounds.
void GameBoard::PlaceCellsAndBackgrounds() {
    // A cell is as large as a tile's sprite; without one the last size stays.
    engine::Vec2 cell = grid_.cellSize();
    for (const Tile* tile : grid_.tiles()) {
        if (const auto* sprite = tile != nullptr ? tile->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr) {
            const engine::Rect bounds = sprite->bounds();
            cell = {bounds.size.x, bounds.size.y};
        }
    }
    const int w = grid_.width();
    const int h = grid_.height();
    std::vector<engine::Vec3>& positions = cellPositions_;
    positions.clear();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const engine::Vec3 position{cell.x * static_cast<float>(x) - cell.x * static_cast<float>(w - 1) / 2,
                                        -cell.y * static_cast<float>(y) + cell.y * static_cast<float>(h - 1) / 2 +
                                            links.boardCenter.y,
                                        0};
            if (Tile* tile = grid_.GetTile(x, y)) {
                tile->transform().SetPosition(position);
            }
            positions.push_back(position);
            if (!grid_.IsHole(x, y)) {
                Core::ObjectPool* pool = (x + y) % 2 == 0 ? links.tilePool->darkBgTilePool : links.tilePool->lightBgTilePool;
                pool->GetObject().transform().SetPosition(position);
            }
        }
    }
    grid_.SetCellPositions(positions, cell);
}

// Element layers: honey and syrups under the tile, ice over it.
void GameBoard::PlaceElementLayers() {
    const Level& level = *progress_.level();
    const TilePool& pools = *links.tilePool;
    for (std::size_t idx = 0; idx < grid_.tiles().size(); ++idx) {
        const LevelTile* cell = level.tiles[idx].get();
        if (cell == nullptr) {
            continue;
        }
        Core::ObjectPool* pool = nullptr;
        int order = BoardArt::kUnderLayerOrder;
        switch (cell->elementType) {
            case ElementType::Honey: pool = pools.honeyPool; break;
            case ElementType::Ice: pool = pools.icePool, order = BoardArt::kOverLayerOrder; break;
            case ElementType::Syrup1: pool = pools.syrup1Pool; break;
            case ElementType::Syrup2: pool = pools.syrup2Pool; break;
            case ElementType::None: break;
        }
        if (pool == nullptr) {
            continue;
        }
        engine::GameObject& element = pool->GetObject();
        element.transform().SetPosition(grid_.CellPosition(static_cast<int>(idx)));
        if (auto* sprite = element.GetComponent<engine::SpriteRenderer>()) {
            sprite->SetSortingOrder(order);
        }
        grid_.SetLayerObject(cell->elementType, static_cast<int>(idx), &element);
    }
}

void GameBoard::FireEvent_levelStart() {
    using Tandry::GameEvents;
    const Level& level = *progress_.level();
    IPlayerProgress* player = links.player;
    Tandry::EventData_Level data;
    data.levelID = level.id;
    if (player != nullptr) {
        data.boosterStartedWith = player->GetTotalBoosterAmount();
        data.coins = player->coins();
        data.levelRetries = player->GetLevelRetries(level.id);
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
