#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardScene.h"
#include "board/Boosters.h"
#include "board/Combos.h"
#include "board/DroneHelper.h"
#include "board/Match.h"
#include "board/MatchDetectors.h"
#include "records/GameConfiguration.h"
#include "records/GameState.h"
#include "records/Level.h"
#include "core/ObjectPool.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace Gemwick::Game::Common {

class BoardCamera;
class FxPool;
class IBoardObserver;
class IComboHandler;
class LevelFiles;
class LevelTile;
class ParticlesFactory;
class Tile;
class TilePool;

// A cell address.
struct TileDef {
    int x = -1;
    int y = -1;
    friend bool operator==(TileDef, TileDef) = default;
};

// A touched cell: its level descriptor and the tile object standing in it.
struct TileObjectSet {
    const LevelTile* levelTile = nullptr;
    Tile* obj = nullptr;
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

    // The swaps that make a match. A settle marks them stale at each of its steps and they are
    // worked out when first read, so the boards a cascade passes through cost no scan: nothing
    // reads them while the board is locked, and the board is unchanged from the last step to
    // the read.
    class SwapList {
    public:
        explicit SwapList(GameBoard& board) : board_(board) {}
        SwapList(const SwapList&) = delete;
        SwapList& operator=(const SwapList&) = delete;
        SwapList& operator=(const std::vector<Swap>& swaps) {
            swaps_ = swaps;
            stale_ = false;
            return *this;
        }
        // The board changed: the list is worked out again when next read.
        void MarkStale() { stale_ = true; }
        void clear() {
            swaps_.clear();
            stale_ = false;
        }
        const std::vector<Swap>& get() const;
        bool empty() const { return get().empty(); }
        std::size_t size() const { return get().size(); }
        std::vector<Swap>::const_iterator begin() const { return get().begin(); }
        std::vector<Swap>::const_iterator end() const { return get().end(); }
        const Swap& front() const { return get().front(); }

    private:
        GameBoard& board_;
        mutable std::vector<Swap> swaps_;
        mutable bool stale_ = false;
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

    SwapList possibleSwaps{*this};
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
    // While set, the one swap the player may make (the two cells, either way round), as a
    // tutorial shows it; any other swap is ignored. Cleared once that swap is taken.
    std::optional<std::pair<int, int>> guidedSwap;

    const bool isTappingBoosters;

    // The scene around the board.
    IGameScene* gameScene = nullptr;
    IGameUi* gameUi = nullptr;
    IBoosterBar* boosterBar = nullptr;
    IPlayerProgress* player = nullptr;
    // Where the level and configuration files are read from when set (read once, copied for
    // each attempt); the world's resources otherwise.
    const LevelFiles* levelFiles = nullptr;
    TilePool* tilePool = nullptr;
    FxPool* fxPool = nullptr;
    // The large one-off effects of the tap variant; none shows nothing.
    ParticlesFactory* particlesFactory = nullptr;
    // Frames the camera on the board each time the level is built.
    BoardCamera* boardCamera = nullptr;
    // Watches the explosions and new specials of each move; none watches nothing.
    IBoardObserver* observer = nullptr;
    engine::Vec3 boardCenter;

    int width() const { return level ? level->width : 0; }
    int height() const { return level ? level->height : 0; }

    void InitializeObjectPools();
    // Reads the game configuration, then builds the board for the selected level.
    void LoadLevel();
    // Builds the board for the level the player selected; also a restart.
    void ResetLevelData();
    // Ends everything the last attempt still had going: the board's routines (settles, combos,
    // tap specials, the award, the countdown, the hint), its tweens, the large effects, the
    // selection and a swap in flight.
    void StopLastAttempt();

    // The grid queries are inline: the match scans call them for every cell many times a move.
    Tile* GetTile(int x, int y) const {
        const int idx = GetTileIdx(x, y);
        return idx < 0 || static_cast<std::size_t>(idx) >= tiles.size() ? nullptr : tiles[static_cast<std::size_t>(idx)];
    }
    Tile* GetTileAt(int x, int y) const { return GetTile(x, y); }
    void SetTile(Tile* tile, int x, int y);
    int GetTileIdx(int x, int y) const {
        const int w = width();
        return x < 0 || x >= w || y < 0 || y >= height() ? -1 : x + y * w;
    }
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

    // Moves that would make a match. The list is the board's own and is rewritten by the
    // next call: copy it (possibleSwaps = DetectPossibleSwaps()), or mark possibleSwaps stale.
    // Any tile kind takes part, so it also holds swaps the player cannot make.
    const std::vector<Swap>& DetectPossibleSwaps();
    // A possible swap the player can make: both tiles in the grid, neither a blocker nor
    // under ice. The hint shows only these.
    bool IsPlayableSwap(const Swap& swap) const;
    // Ends the hint: the hinted tiles go back to rest and the hint list is emptied.
    void ClearSuggestedMatch();
    void FireEvent_levelStart();

    // Level state: the limit while the level runs, more moves or seconds, the end-of-level award.

    // Starts play: the countdown of a time limit, the hint, and the refill of the level's designed
    // empty cells.
    void StartGame();
    // Takes a second off at once and one more every second; at 0 the scene checks the end.
    engine::Routine StartCountdown();
    // Stops the countdown.
    void EndGame();
    // While held (a pause, the game in the background) the countdown takes no second off.
    void HoldCountdown(bool held) { countdownHeld_ = held; }
    bool CountdownHeld() const { return countdownHeld_; }
    // Play goes on after a lost level: the moves or seconds of the configuration replace the limit.
    void Continue();
    // Extra moves bought during play add to the limit.
    void SetExtraMoves();
    // Moves bought during play, as many as the offer gave.
    void SetExtraMoves(int moves);
    // Turns the moves left into special candies and explodes them; the scene's win follows.
    void AwardSpecialCandies();
    engine::Routine AwardSpecialCandiesAsync();
    bool CurrentlyAwarding() const { return currentlyAwarding; }
    // The limit as shown: moves as a number, seconds as "mm:ss".
    static std::string LimitText(LimitType type, int limit);
    engine::RoutineHandle countdownRoutine;

    // Matching, moves, explosions, settling and hints.

    // The build setting that lets 2 x 2 squares make drones in the tap variant.
    bool allowDroneBooster = true;
    HorizontalMatchDetector horizontalMatchDetector;
    VerticalMatchDetector verticalMatchDetector;
    SquareMatchDetector squareMatchDetector;
    TshapedMatchDetector tShapedMatchDetector;
    LshapedMatchDetector lShapedMatchDetector;
    // Swap combos and tap activation; none means no combos and no tap activation.
    IComboHandler* comboHandler = nullptr;
    // The selection marker; without one, selecting shows nothing.
    engine::GameObject* markerObject = nullptr;

    // The last accepted swap: each tile, the cell it moved into and its colour (kept from an
    // earlier swap when the tile is not a candy).
    Tile* lastSelectedTile = nullptr;
    int lastSelectedTileX = 0;
    int lastSelectedTileY = 0;
    CandyColor lastSelectedCandyColor = CandyColor::Blue;
    Tile* lastOtherSelectedTile = nullptr;
    int lastOtherSelectedTileX = 0;
    int lastOtherSelectedTileY = 0;
    CandyColor lastOtherSelectedCandyColor = CandyColor::Blue;

    // A candy that is neither striped nor wrapped.
    static bool IsNormalCandy(const Tile* tile);
    // Striped, wrapped, colour bomb, line bomb, dynamite, drone or tap colour bomb.
    static bool IsSpecialCandy(const Tile* tile);
    // Striped, wrapped, line bomb, dynamite or drone.
    static bool IsSpecialExplosion(const Tile* tile);
    // Striped, wrapped, colour bomb, line bomb, dynamite or tap colour bomb.
    static bool IsComboAvailable(const Tile* tile);

    // Squares count only in the tap variant and while drones are allowed.
    bool SquareMatchesAllowed() const { return isTappingBoosters && allowDroneBooster; }
    // Appends each new match unless one of its tiles already belongs to an accepted match.
    static void AddMatches(MatchList& matches, const MatchList& newMatches);
    // Every match on the board, merged in the order T, L, square, horizontal, vertical. The
    // list is the board's own and is rewritten by the next call.
    const MatchList& DetectAllMatches();
    bool HasMatch(int x, int y) const;
    bool HasHorizontalMatch(int x, int y) const;
    bool HasVerticalMatch(int x, int y) const;

    // The element layer of cell `idx`, read from its layer object.
    ElementType GetElementType(int idx) const;
    // A cell that is not part of the board.
    bool IsHole(int x, int y) const;

    // One frame of player input: select, swap by tap or drag, refuse a swap that matches
    // nothing.
    void HandleInput();
    // The cell under the pointer, or nothing for holes, empty spots and cells without a
    // level descriptor.
    std::optional<TileObjectSet> GetTileUnderneath() const;
    // The tiles above, right of, below and left of the tile's cell; null where there is none.
    std::array<Tile*, 4> GetTileNeighbors(const Tile* tileObj) const;
    bool AreNeighboringTiles(const Tile* objA, const Tile* objB) const;
    void SetMarkerObjectInPlace(Tile* tileObject);
    void DisableSelectedObject();
    void OnTouchUp();
    // Input stays off until the board is stable again; the hint goes.
    void LockInput();
    // Counts a move against the limit.
    void PerformMove();
    // Explodes every match on the board, makes the special candies of long and shaped
    // matches and starts the settle; false when there was no match.
    bool HandleMatches(bool isPlayerMatch);

    // Explodes the tile with everything its explosion reaches, in a chain; tiles of
    // `tilesToExplodeNormally` (the rest of its match, when given) are left to explode on
    // their own turn.
    void ExplodeTile(Tile* tile, const std::vector<Tile*>* tilesToExplodeNormally);
    void ExplodeTileRecursive(Tile* tile, std::vector<Tile*>& explodedTiles,
                              const std::vector<Tile*>* tilesToExplodeNormally);
    // As ExplodeTile, but nothing counts towards the goals and blockers next to the exploded
    // tiles are spared.
    void ExplodeTileViaBooster(Tile* tile);
    // The tile alone, without its own effect.
    void ExplodeTileNonRecursive(Tile* tile);

    // Removes one element layer from the cell (after the blocker standing in it, if any).
    void DestroyElements(int x, int y);
    void DestroyElements(Tile* tile);
    // With `didAnySpecialCandyExplode` false the blockers next to the tile go too.
    void DestroySpecialBlocks(Tile* tile, bool didAnySpecialCandyExplode);
    void CheckAndDestroySpecialBlock(Tile* tile);
    void DestroySpecialBlocksInternal(Tile* tile);
    // One chocolate eats one neighbour, unless a chocolate went during the move.
    void ExpandChocolate();
    bool AnyChocolateLeft() const;

    // Settles the board: falls, refill, cascades, then unlocks input and restarts the hint.
    void ApplyGravity();
    engine::Routine ApplyGravityAsync(float delay);
    // One fall-and-refill pass: the grid changes at once, the objects follow by tweens.
    void ApplyGravityInternal();
    // Takes the collectables that reached the bottom; true when any was taken.
    bool CheckCollectables();

    engine::Routine HighlightRandomMatchAsync();
    void HighlightRandomMatch();
    // The tile and the candies it would line up with from cell (x, y). The list is the
    // board's own and is rewritten by the next call.
    const std::vector<Tile*>& GetTilesToHighlight(Tile* tile, int x, int y);
    void StartHintRoutine();
    void StopHintRoutine();
    // Replaces every plain candy, two seconds after the board found it had no move.
    engine::Routine RegenerateLevel();
    // Draws that could not give a move end the attempt as out of moves: the no-moves popup
    // offers its way on.
    void EndWithoutMoves();
    // Tap specials glow where a tap would make a tap combo.
    void UpdateBoosterGlow();

    // Combos, tap activation and the drone.

    ComboDetector comboDetector;
    DroneHelper droneHelper;
    // The specials a combo made go off with their chains 1.5 s later (those that nothing took
    // meanwhile), then the board settles. The list comes from TakeTileList.
    void ExplodeGeneratedTiles(std::vector<Core::PoolRef<Tile>> genTiles);
    engine::Routine ExplodeGeneratedTilesAsync(std::vector<Core::PoolRef<Tile>> genTiles);
    // An empty list that a routine may hold tiles in across its waits, from those the board
    // keeps for reuse, so that a running level allocates none.
    std::vector<Core::PoolRef<Tile>> TakeTileList();
    // The merge of a tap combo's tiles onto the tapped one; they are hidden at its end.
    engine::Routine JoinObjects_Hard(TapCombo* combo);
    // A tapped special goes off, with the tap specials next to it when they make a combo,
    // and the move is counted.
    engine::Routine ExplodeTapBooster(Tile* tileObj);
    // The drone flies to its target and hits it; the drone itself is left to the caller.
    engine::Routine ExplodeDrone(Tile* tileObj);

    // Boosters in play. The scene calls the handlers every frame while booster mode is on.

    // The short animations shown on the target of a pre-level booster; none shows nothing.
    Core::Template bombBoosterAnim;
    Core::Template colorBoosterAnim;
    Core::Template lollipopBoosterAnim;
    // The lollipop, bomb and colour-bomb boosters: a press on a tile uses the booster there.
    void HandleBoosterInput(IBoosterButton& button);
    // The switch: a drag from a tile onto its neighbour exchanges the two, match or not.
    void HandleSwitchBoosterInput(IBoosterButton& button);
    // One less in the player's stock, saved and shown on the button.
    void ConsumeBooster(IBoosterButton& button);
    // Applies one booster chosen before the level on a random candy.
    engine::Routine HandleBoosterFromStart(BoosterType btype);
    engine::Routine Animate(BoosterType btype, Tile* tile);
    // The first candy at cell index `randNum` or after it, else the nearest before it.
    Tile* FindGoodBlockPlace(int randNum) const;
    // The hint stops and goes while a booster is aimed.
    void OnBoosterModeEnabled();
    void OnBoosterModeDisabled();

protected:
    void OnDestroy() override;

private:
    // The level's holes, one flag a cell, read once when the level is built.
    std::vector<std::uint8_t> holes_;

    // Takes a tile from `pool` for cell (x, y), not yet placed.
    Tile* TakeTile(Core::ObjectPool* pool, int x, int y);
    // Puts a freshly made special into its cell and plays the spawn effect.
    Tile* PlaceSpecial(Core::ObjectPool* pool, int x, int y);
    Core::ObjectPool* SpecialCandyPool(SpecialCandyType type) const;

    // The tile object under the pointer, when it stands in the grid.
    Tile* TileAtPointer() const;
    void LeaveBoosterMode();
    void OnSwitchLanded();

    void SwapTiles(Tile& selected, Tile& hit);
    // An accepted swap (by the player or the switch booster): the exchange, its direction, the
    // bookkeeping of the two tiles for special placement, and the new possible swaps.
    void SwapAndRecord(Tile& selected, Tile& hit, TileDef from, TileDef to);
    void RefuseSwap(Tile& selected, Tile& hit);
    void OnSwapLanded();
    void OnComboSwapLanded();
    void OnRefusedSwapArrived();
    void OnRefusedSwapBack();
    // Explodes the collected tiles; `countGoals` and `hitBlocksNearby` tell a match from a
    // booster.
    void ExplodeCollected(Tile* first, bool countGoals, bool hitBlocksNearby);
    void RemoveElementLayer(int idx, std::vector<engine::GameObject*>& layer, ElementType counted);
    void OnTileFell(Tile* tile);
    void OnTileDropped(Tile* tile);
    static void SetTrigger(Tile* tile, const char* trigger);
    static void SetSortingOrder(Tile* tile, int order);

    // Working lists kept between moves, so a running level allocates nothing per move.
    MatchList matches_;
    MatchList detected_;
    // The cells of the matches being resolved, all matches in a row, and what is left of one.
    std::vector<int> matchCells_;
    std::vector<Tile*> matchLeft_;
    std::vector<Swap> swapsScratch_;
    std::vector<Tile*> explodedTiles_;
    std::vector<Tile*> reached_;
    std::vector<Swap> hintCandidates_;
    std::vector<Tile*> highlight_;
    std::vector<Tile*> chocolates_;
    // Tile lists that routines gave back, for TakeTileList.
    std::vector<std::vector<Core::PoolRef<Tile>>> spareTileLists_;

    // The two tiles of the swap in flight.
    Tile* swapSelected_ = nullptr;
    Tile* swapHit_ = nullptr;
    engine::Vec3 swapSelectedFrom_;
    engine::Vec3 swapHitFrom_;
    // The first landing of a fall pass plays the falling sound.
    bool fallSoundPending_ = false;
    // The colours DetectPossibleSwaps tries its exchanges on, and those every match detector
    // of one DetectAllMatches reads.
    ColorGrid swapGrid_;
    ColorGrid matchGrid_;
    // The chocolate has spread (or been spared) on a stable board since the last move or booster.
    bool chocolateAnswered_ = false;
    // Settle routines running now; only the last of them may call the board stable.
    int runningSettles_ = 0;
    bool countdownHeld_ = false;
    // Regenerations in a row after which the board still had no move.
    int regenerationsWithoutAMove_ = 0;

    LollipopBooster lollipopBooster_;
    BombBooster bombBooster_;
    ColorBombBooster colorBombBooster_;
    TapColorBombBooster tapColorBombBooster_;
    // The switch booster whose exchange is in flight.
    IBoosterButton* switchButton_ = nullptr;

    engine::RoutineHandle hintRoutine_;
};

}  // namespace Gemwick::Game::Common
