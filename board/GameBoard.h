#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardScene.h"
#include "board/data/GameConfiguration.h"
#include "board/data/GameState.h"
#include "board/data/Level.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace Gemwick::Core {
class ObjectPool;
}

namespace Gemwick::Game::Common {

class FxPool;
class Tile;
class TilePool;

// A cell address.
struct TileDef {
    int x = -1;
    int y = -1;
    friend bool operator==(TileDef, TileDef) = default;
};

// The grid of one level while it is played: it builds the board from the level file, owns
// every tile, layer and background through the pools, and answers the grid queries that the
// rest of the board works with.
class GameBoard : public engine::Component {
public:
    enum class SwapDirection { Horizontal = 0, Vertical = 1 };

    // Two tiles whose exchange would make a match.
    struct Swap {
        Tile* tileA = nullptr;
        Tile* tileB = nullptr;
    };

    // `isTappingBoosters` is the "tapBoosters" flag of the A/B configuration, read once by
    // whoever creates the board.
    explicit GameBoard(bool isTappingBoosters = false);

    std::optional<Level> level;
    GameState gameState;
    GameConfiguration gameConfig;
    int currentLimit = 0;

    // The grid, row-major: cell (x, y) is entry x + y × width; null is an empty cell.
    std::vector<Tile*> tiles;
    // The element layer objects of each cell; null where the cell has none.
    std::vector<engine::GameObject*> honeys;
    std::vector<engine::GameObject*> ices;
    std::vector<engine::GameObject*> syrups1;
    std::vector<engine::GameObject*> syrups2;
    // World position of each cell's centre.
    std::vector<engine::Vec3> tilePositions;
    float tileW = 0;
    float tileH = 0;

    std::vector<Swap> possibleSwaps;
    std::vector<Tile*> suggestedMatch;
    std::vector<CollectableType> eligibleCollectables;
    bool explodedChocolate = false;
    int consecutiveCascades = 0;

    bool currentlyAwarding = false;
    bool inputLocked = false;
    bool currentlySwapping = false;
    bool drag = false;
    Tile* selectedTile = nullptr;
    SwapDirection swapDirection = SwapDirection::Horizontal;

    const bool isTappingBoosters;

    // The scene around the board.
    IGameScene* gameScene = nullptr;
    IGameUi* gameUi = nullptr;
    IBoosterBar* boosterBar = nullptr;
    IPlayerProgress* player = nullptr;
    TilePool* tilePool = nullptr;
    FxPool* fxPool = nullptr;
    engine::Vec3 boardCenter;

    int width() const { return level ? level->width : 0; }
    int height() const { return level ? level->height : 0; }

    void InitializeObjectPools();
    // Reads the game configuration, then builds the board for the selected level.
    void LoadLevel();
    // Builds the board for the level the player selected; also a restart.
    void ResetLevelData();

    Tile* GetTile(int x, int y) const;
    Tile* GetTileAt(int x, int y) const { return GetTile(x, y); }
    void SetTile(Tile* tile, int x, int y);
    int GetTileIdx(int x, int y) const;
    int GetTileIdx(const Tile* tile) const;
    TileDef GetTileDef(int idx) const;

    Tile* CreateTileFromLevel(const LevelTile* levelTile, int x, int y);
    // A new plain candy or collectable for the cell, not yet placed.
    Tile* CreateTile(int x, int y, bool runtime);
    Tile* CreateHorizontalStripedTile(int x, int y, CandyColor color);
    Tile* CreateVerticalStripedTile(int x, int y, CandyColor color);
    Tile* CreateWrappedTile(int x, int y, CandyColor color);
    Tile* CreateDroneTile(int x, int y, CandyColor color);
    Tile* CreateColorBomb(int x, int y, CandyColor color);
    Tile* CreateChocolate(int x, int y);
    void CreateSpawnParticles(engine::Vec3 position);
    CandyColor GetRandomCandyColor();

    // Puts a tile object back into the pool it came from.
    void ReturnToPool(Tile& tile) const;

    // Shows the limit: moves as a number, time as minutes and seconds.
    void UpdateLimitText();

    int GetTileScore(const Tile& tile) const;
    void UpdateScore(int score);

    // Moves that would make a match.
    std::vector<Swap> DetectPossibleSwaps() const;
    // Ends the hint: the hint routine stops and the hinted tiles go back to rest.
    void ClearSuggestedMatch();
    void FireEvent_levelStart();

    // Level state: the limit while the level runs, more moves or seconds, the end-of-level award.
    // Starts play: the countdown of a time limit and the hint.
    void StartGame();
    // Takes a second off at once and one more every second; at 0 the scene checks the end.
    engine::Routine StartCountdown();
    // Stops the countdown.
    void EndGame();
    // Play goes on after a lost level: the moves or seconds of the configuration replace the limit.
    void Continue();
    // Extra moves bought during play add to the limit.
    void SetExtraMoves();
    // Turns the moves left into special candies and explodes them; the scene's win follows.
    void AwardSpecialCandies();
    engine::Routine AwardSpecialCandiesAsync();
    bool CurrentlyAwarding() const { return currentlyAwarding; }
    // The limit as shown: moves as a number, seconds as "mm:ss".
    static std::string LimitText(LimitType type, int limit);
    engine::RoutineHandle countdownRoutine;

protected:
    void OnDestroy() override;

private:
    // Takes a tile from `pool` for cell (x, y), not yet placed.
    Tile* TakeTile(Core::ObjectPool* pool, int x, int y);
    // Puts a freshly made special into its cell and plays the spawn effect.
    Tile* PlaceSpecial(Core::ObjectPool* pool, int x, int y);
    Core::ObjectPool* SpecialCandyPool(SpecialCandyType type) const;

    engine::RoutineHandle hintRoutine_;
};

}  // namespace Gemwick::Game::Common
