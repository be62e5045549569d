#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardExplosions.h"
#include "board/BoardGravity.h"
#include "board/BoardGrid.h"
#include "board/BoardLinks.h"
#include "board/BoardPresenter.h"
#include "board/BoardRules.h"
#include "board/BoardScene.h"
#include "board/Boosters.h"
#include "board/DroneHelper.h"
#include "board/LevelProgress.h"
#include "board/MatchFinder.h"
#include "board/TileSpawner.h"
#include "core/ObjectPool.h"
#include "engine/Component.h"
#include "engine/Routine.h"

namespace Gemwick::Game::Common {

class Combo;
class TapCombo;
class Tile;

// The board of one level while it is played, and its front door: the scene, the flow, the
// simulator and the tests build a level, make moves (a swap, a tap, a booster), read the grid
// and the goals, and watch what happens through the links' observer. Behind it each part owns
// its state: the grid, the matching, gravity and refill, the explosions, the tile spawner, the
// level's progress and the presentation; the board runs the routines that pace them.
class GameBoard : public engine::Component, private IBoardRules {
public:
    using SwapDirection = Common::SwapDirection;

    // `isTappingBoosters` is the "tapBoosters" flag of the A/B configuration, read once by
    // whoever creates the board.
    explicit GameBoard(bool isTappingBoosters = false);

    // What the board is plugged into.
    BoardLinks links;

    // The world the board lives in, for the board and for the rules of its specials alike.
    engine::World& world() const override { return engine::Component::world(); }

    // A level and its attempts.

    void InitializeObjectPools();
    // Reads the game configuration, then builds the board for the selected level.
    void LoadLevel();
    // Builds the board for the level the player selected; also a restart.
    void ResetLevelData();
    // Ends everything the last attempt still had going: the board's routines (settles, combos,
    // tap specials, the award, the countdown, the hint), its tweens, the large effects, the
    // selection and a swap in flight.
    void StopLastAttempt();
    // Starts play: the countdown of a time limit, the hint, and the refill of the level's
    // designed empty cells.
    void StartGame();
    // Stops the countdown.
    void EndGame();
    // While held (a pause, the game in the background) the countdown takes no second off.
    void HoldCountdown(bool held) { countdownHeld_ = held; }
    bool CountdownHeld() const { return countdownHeld_; }
    // Play goes on after a lost level: the moves or seconds of the configuration replace the limit.
    void Continue();
    // Extra moves bought during play add to the limit, as many as the application's
    // configuration gives.
    void SetExtraMoves();
    // Moves (or seconds) bought during play, as many as the offer gave.
    void SetExtraMoves(int moves);
    // Turns the moves left into special candies and explodes them; the scene's win follows.
    void AwardSpecialCandies();
    // Applies one booster chosen before the level on a random candy.
    engine::Routine HandleBoosterFromStart(BoosterType btype);

    // The player's moves: by the pointer, once a frame, or named by their cells.

    // One frame of player input: select, swap by tap or drag, refuse a swap that matches
    // nothing, tap a special in the tap variant.
    void HandleInput();
    // The lollipop, bomb and colour-bomb boosters: a press on a tile uses the booster there.
    // The scene calls it every frame while booster mode is on.
    void HandleBoosterInput(IBoosterButton& button);
    // The switch: a drag from a tile onto its neighbour exchanges the two, match or not.
    void HandleSwitchBoosterInput(IBoosterButton& button);
    // The hint stops and goes while a booster is aimed; it comes back with the next stable board.
    void OnBoosterModeEnabled();
    void OnBoosterModeDisabled() {}
    // The swap of the tiles of two neighbouring cells, as a drag from `from` onto `to` makes
    // it: a combo, a match, or a refused swap that goes back. True when the tiles move; false
    // when the board takes no swap now or not of these cells.
    bool Swap(TileDef from, TileDef to);
    // A tap on the cell's tile, as a press and a release there: a special goes off in the tap
    // variant, anything else is selected and shows the marker (a tap on a neighbour of the
    // selection swaps the two). False when the board takes no tap now or not on that cell.
    bool Tap(TileDef cell);
    // The booster of `button` on the cell's tile, as a press there in booster mode; false
    // when the board takes no booster now or none on that tile.
    bool UseBooster(IBoosterButton& button, TileDef cell);
    // While set, the one swap the player may make (the two cells, either way round), as a
    // tutorial shows it; any other swap is ignored. Cleared once that swap is taken.
    void SetGuidedSwap(std::optional<std::pair<int, int>> swap) { guidedSwap_ = swap; }
    const std::optional<std::pair<int, int>>& guidedSwap() const { return guidedSwap_; }
    // The build setting that lets 2 x 2 squares make drones in the tap variant.
    void AllowDroneBooster(bool allowed);

    // A position set up by hand, for the tests' fixtures and the tools that show one: the
    // cell's tile goes back to its pool and a new one of `kind` takes its place, as the rules
    // place specials (with the spawn effect, told to the observer). Level files hold most
    // kinds; this places those they cannot (drones, a tap colour bomb of a chosen colour) and
    // changes a board in play. The possible swaps are worked out again.
    Tile* PlaceTile(TileDef cell, PlacedKind kind, CandyColor color = CandyColor::Blue);

    // What the board shows.

    const BoardGrid& grid() const { return grid_; }
    Tile* GetTile(int x, int y) const { return grid_.GetTile(x, y); }
    int width() const { return grid_.width(); }
    int height() const { return grid_.height(); }
    // Null before the first level is loaded.
    const Level* level() const { return progress_.level(); }
    const GameConfiguration& gameConfig() const { return progress_.config(); }
    const GameState& gameState() const { return progress_.state(); }
    int currentLimit() const { return progress_.limit(); }
    bool isTappingBoosters() const { return isTappingBoosters_; }
    // Squares count only in the tap variant and while drones are allowed.
    bool SquareMatchesAllowed() const { return matcher_.SquareMatchesAllowed(); }

    // Moves that would make a match; any tile kind takes part, so it also holds swaps the
    // player cannot make.
    const std::vector<TileSwap>& possibleSwaps() const { return matcher_.PossibleSwaps(); }
    // A possible swap the player can make: both tiles in the grid, neither a blocker nor
    // under ice. The hint shows only these.
    bool IsPlayableSwap(const TileSwap& swap) const;
    // The cells of the candies each tile of the swap of cells `a` and `b` would line up with
    // in the other's cell, as the swap leaves them, appended to `cells` (the two tiles' own
    // cells left out).
    void LinedUpBySwap(int a, int b, std::vector<int>& cells);
    // The tiles the hint shows now.
    const std::vector<Tile*>& suggestedMatch() const { return suggestedMatch_; }
    // Ends the hint and stops it coming back until the board is stable again or it is restarted.
    void StopHint();
    void StartHintRoutine();

    bool inputLocked() const { return inputLocked_; }
    bool currentlySwapping() const { return currentlySwapping_; }
    bool CurrentlyAwarding() const { return currentlyAwarding_; }
    Tile* selectedTile() const { return selectedTile_; }
    const SwapRecord& lastSwap() const { return lastSwap_; }
    int consecutiveCascades() const { return consecutiveCascades_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The tests that check one step of a rule on a board set up by hand reach the parts
    // through it (tests/support); nothing of the game does.
    friend struct BoardTestAccess;

    // IBoardRules, for the combos and the boosters.
    BoardExplosions& explosions() override { return explosions_; }
    FxPool& fx() override { return *links.fxPool; }
    engine::Random& random() override;
    void ApplyGravity() override;
    std::vector<Core::PoolRef<Tile>> TakeTileList() override;
    void ExplodeGeneratedTiles(std::vector<Core::PoolRef<Tile>> genTiles) override;

    // Building a level, step by step.
    void ChooseLevel();
    void ClearGrid();
    void StartCounters();
    void ReturnEverythingToPools();
    void PlaceLevelTiles();
    void PlaceCellsAndBackgrounds();
    void PlaceElementLayers();
    void FireEvent_levelStart();

    // Input.
    Tile* TileAtPointer() const;
    // The tile when its cell is one the level describes, which alone take a touch.
    Tile* TouchedTile(Tile* tile) const;
    // The pointer pressed on, released on and held over a tile; the first two say whether the
    // rest of the frame's input goes on.
    bool PointerDown(Tile* touched);
    bool PointerUp(Tile* touched);
    void PointerHeld(Tile* hit);
    // The selected tile dragged onto `hit`; true when the tiles move.
    bool TrySwap(Tile& selected, Tile& hit);
    void DisableSelectedObject();
    // Input stays off until the board is stable again; the hint goes.
    void LockInput();
    // Counts a move against the limit.
    void PerformMove();
    void SwapTiles(Tile& selected, Tile& hit);
    // An accepted swap (by the player or the switch booster): the exchange, its direction, the
    // bookkeeping of the two tiles for special placement, and the new possible swaps.
    void SwapAndRecord(Tile& selected, Tile& hit, TileDef from, TileDef to);
    void StartComboSwap(Tile& selected, Tile& hit, TileDef from, TileDef to, Combo& combo);
    void RefuseSwap(Tile& selected, Tile& hit);
    void OnSwapLanded();
    void OnComboSwapLanded();
    void OnRefusedSwapArrived();
    void OnRefusedSwapBack();
    bool TakesInput() const { return !inputLocked_ && !currentlySwapping_ && !currentlyAwarding_; }

    // Boosters.
    // The booster of that type for the target; none for the switch, or for a tap colour bomb
    // on anything but a candy.
    Booster* BoosterFor(BoosterType type, const Tile& target);
    // The booster used on `tile`; without a tile booster mode ends. True when it was used.
    bool ApplyBooster(IBoosterButton& button, Tile* tile);
    void LeaveBoosterMode();
    void OnSwitchLanded();
    // One less in the player's stock, saved and shown on the button.
    void ConsumeBooster(IBoosterButton& button);
    engine::Routine Animate(BoosterType btype, Tile* tile);

    // Matches and the settle.
    // Explodes every match on the board, makes the special candies of long and shaped
    // matches and starts the settle; false when there was no match.
    bool HandleMatches(bool isPlayerMatch);
    void CountCascade(bool isPlayerMatch);
    engine::Routine ApplyGravityAsync(float delay);
    // The board is still: the chocolate answers the turn, input comes back, the hint restarts.
    void OnBoardStable();

    // Hints.
    void StopHintRoutine();
    engine::Routine HighlightRandomMatchAsync();
    void HighlightRandomMatch();
    // Ends the hint: the hinted tiles go back to rest and the hint list is emptied.
    void ClearSuggestedMatch();
    // The tile and the candies it would line up with from cell (x, y), into `out`.
    void GetTilesToHighlight(Tile* tile, int x, int y, std::vector<Tile*>& out) const;
    // A colour bomb next to a candy, when no swap makes a match; true when one was found.
    bool HintColorBomb();
    // Runs `look` with the tiles of cells `a` and `b` exchanged, then puts them back.
    template <class Look>
    void WithSwapped(int a, int b, Look&& look);
    // Replaces every plain candy, two seconds after the board found it had no move.
    engine::Routine RegenerateLevel();
    // Draws that could not give a move end the attempt as out of moves: the no-moves popup
    // offers its way on.
    void EndWithoutMoves();
    void UpdateBoosterGlow();

    // Specials that go off by themselves: tap specials, drones, the specials a combo made.
    engine::Routine ExplodeGeneratedTilesAsync(std::vector<Core::PoolRef<Tile>> genTiles);
    // The merge of a tap combo's tiles onto the tapped one; they are hidden at its end.
    engine::Routine JoinObjects_Hard(TapCombo* combo);
    // A tapped special goes off, with the tap specials next to it when they make a combo,
    // and the move is counted.
    engine::Routine ExplodeTapBooster(Tile* tileObj);
    // The drone flies to its target and hits it; the drone itself is left to the caller.
    engine::Routine ExplodeDrone(Tile* tileObj);

    // The level's limit and its award.
    engine::Routine StartCountdown();
    void RestartCountdown();
    engine::Routine AwardSpecialCandiesAsync();
    void TurnMoveIntoSpecial(engine::Random& random);

    const bool isTappingBoosters_;
    BoardGrid grid_;
    MatchFinder matcher_{grid_};
    LevelProgress progress_{links};
    TileSpawner spawner_{grid_, links, isTappingBoosters_};
    BoardExplosions explosions_{*this, grid_, spawner_, progress_, links, isTappingBoosters_};
    BoardGravity gravity_{*this, grid_, spawner_, progress_, links};
    BoardPresenter presenter_{*this, grid_, links};
    DroneHelper droneHelper_;

    std::vector<Tile*> suggestedMatch_;
    int consecutiveCascades_ = 0;
    bool currentlyAwarding_ = false;
    bool inputLocked_ = false;
    bool currentlySwapping_ = false;
    bool drag_ = false;
    Tile* selectedTile_ = nullptr;
    SwapRecord lastSwap_;
    std::optional<std::pair<int, int>> guidedSwap_;

    // The combo of the swap in flight, resolved when it lands.
    Combo* pendingCombo_ = nullptr;
    // The two tiles of the swap in flight.
    Tile* swapSelected_ = nullptr;
    Tile* swapHit_ = nullptr;
    engine::Vec3 swapSelectedFrom_;
    engine::Vec3 swapHitFrom_;
    // The switch booster whose exchange is in flight.
    IBoosterButton* switchButton_ = nullptr;
    // The chocolate has spread (or been spared) on a stable board since the last move or booster.
    bool chocolateAnswered_ = false;
    // Settle routines running now; only the last of them may call the board stable.
    int runningSettles_ = 0;
    // The countdown takes no second off while held.
    bool countdownHeld_ = false;
    // Regenerations in a row after which the board still had no move.
    int regenerationsWithoutAMove_ = 0;

    LollipopBooster lollipopBooster_;
    BombBooster bombBooster_;
    ColorBombBooster colorBombBooster_;
    TapColorBombBooster tapColorBombBooster_;

    // Working lists kept between moves, so a running level allocates nothing per move.
    std::vector<TileSwap> hintCandidates_;
    // The cells' positions while a level is built.
    std::vector<engine::Vec3> cellPositions_;
    // Tile lists that routines gave back, for TakeTileList.
    std::vector<std::vector<Core::PoolRef<Tile>>> spareTileLists_;

    engine::RoutineHandle countdownRoutine_;
    engine::RoutineHandle hintRoutine_;
};

}  // namespace Gemwick::Game::Common
