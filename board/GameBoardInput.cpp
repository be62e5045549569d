/*
 * Turns pointer events, and swaps and taps asked for by cell, into moves on the board. HandleInput
 * finds the tile under the pointer and feeds PointerDown, PointerUp and PointerHeld, while Swap
 * and Tap drive the same handlers directly. A held pointer over another tile leads to TrySwap,
 * which ignores the pair or starts a combo swap, an ordinary swap or a refused one. An accepted
 * swap changes the grid before its animation, and the landing callback then resolves the matches
 * or the combo. The swap fields describe a single swap, so a second must not start before the
 * first has landed.
 */
#include <cstdlib>

#include "board/ComboHandler.h"
#include "board/Combos.h"
#include "board/GameBoard.h"
#include "board/GameplayConstants.h"
#include "board/Tile.h"
#include "core/SoundManager.h"
#include "engine/Camera.h"
#include "engine/World.h"
#include "services/GameEvents.h"

namespace Gemwick::Game::Common {

namespace {

bool IsBlocker(const Tile* tile) { return As<SpecialBlock>(tile) != nullptr; }

}  // namespace

// Casts a ray at the pointer's world position. The result is null without a camera, on a miss, on
// an object not tagged as a tile, and for a tile that has no cell in the grid.
Tile* GameBoard::TileAtPointer() const {
    engine::World& w = world();
    const engine::Camera* camera = w.mainCamera();
    if (camera == nullptr) {
        return nullptr;
    }
    const engine::Vec3 point = camera->ScreenToWorldPoint(w.input().mousePosition());
    const engine::RaycastHit2D hit = w.physics().Raycast({point.x, point.y});
    if (!hit || !hit.gameObject->CompareTag("Tile")) {
        return nullptr;
    }
    Tile* tile = hit.gameObject->GetComponent<Tile>();
    return grid_.GetTileIdx(tile) >= 0 ? tile : nullptr;
}

Tile* GameBoard::TouchedTile(Tile* tile) const {
    const Level* level = progress_.level();
    if (tile == nullptr || level == nullptr) {
        return nullptr;
    }
    // Only a cell the level describes takes a touch.
    const auto idx = static_cast<std::size_t>(grid_.GetTileIdx(tile));
    // A tile without a cell has a negative index, which the cast turns into a huge std::size_t, so
    // the single bound test rejects it too.
    return idx < level->tiles.size() && level->tiles[idx] != nullptr ? tile : nullptr;
}

// A press, a release and a hold can fall in one call and are taken in that order. A handler that
// returns false ends the call, so a press that selects nothing does not go on to a swap in the
// same frame.
void GameBoard::HandleInput() {
    if (!TakesInput()) {
        return;
    }
    engine::Input& input = world().input();
    if (input.GetMouseButtonDown(0)) {
        // A touch wakes the hint's pulse, which rests after a few beats.
        BoardPresenter::ShowHint(suggestedMatch_);
        drag_ = true;
        if (!PointerDown(TouchedTile(TileAtPointer()))) {
            return;
        }
    }
    if (input.GetMouseButtonUp(0)) {
        drag_ = false;
        if (!PointerUp(TouchedTile(TileAtPointer()))) {
            return;
        }
    }
    if (drag_) {
        PointerHeld(TileAtPointer());
    }
}

// Returns whether the press can lead on to a swap. Pressing the selected tile again drops the
// selection, while a press on ice or a blocker leaves an earlier selection as it was.
bool GameBoard::PointerDown(Tile* touched) {
    if (touched == nullptr) {
        return false;
    }
    if (touched == selectedTile_) {
        DisableSelectedObject();
        return false;
    }
    if (grid_.GetElementType(grid_.GetTileIdx(touched)) == ElementType::Ice || IsBlocker(touched)) {
        return false;
    }
    // A neighbour of the selection keeps it, so that the swap below pairs the two: a tap
    // and then a tap on a neighbour is a swap.
    if (!grid_.AreNeighboringTiles(selectedTile_, touched)) {
        selectedTile_ = touched;
        BoardPresenter::SetTrigger(touched, "Pressed");
    }
    return true;
}

bool GameBoard::PointerUp(Tile* touched) {
    if (touched == nullptr) {
        return false;
    }
    // Released where it was pressed, so this is a tap. In the tapping variant a special goes off,
    // provided there is a combo handler; otherwise the marker shows and the selection stays for a
    // following tap on a neighbour.
    if (touched == selectedTile_) {
        if (isTappingBoosters_ && IsSpecialCandy(selectedTile_)) {
            if (links.comboHandler != nullptr) {
                StartRoutine(ExplodeTapBooster(selectedTile_));
            }
            return false;
        }
        presenter_.ShowMarker(selectedTile_);
        return false;
    }
    BoardPresenter::SetTrigger(selectedTile_, "Unpressed");
    return true;
}

void GameBoard::PointerHeld(Tile* hit) {
    // No distance threshold: the swap starts as soon as the held pointer is over another tile.
    if (selectedTile_ == nullptr || hit == nullptr || hit == selectedTile_ || IsBlocker(hit)) {
        return;
    }
    BoardPresenter::SetTrigger(selectedTile_, "Unpressed");
    TrySwap(*selectedTile_, *hit);
}

// Plays a press on `from` and a hold over `to` in one call. The result is also true for a refused
// swap, because RefuseSwap sets currentlySwapping_ as well.
bool GameBoard::Swap(TileDef from, TileDef to) {
    if (!TakesInput()) {
        return false;
    }
    // The drag starts on `from` whatever was selected before.
    DisableSelectedObject();
    drag_ = true;
    if (PointerDown(TouchedTile(grid_.GetTile(from.x, from.y)))) {
        PointerHeld(grid_.GetTile(to.x, to.y));
    }
    drag_ = false;
    return currentlySwapping_;
}

// Returns true once the cell takes the touch, whether it selects, deselects or starts a swap with
// a selected neighbour.
bool GameBoard::Tap(TileDef cell) {
    if (!TakesInput()) {
        return false;
    }
    Tile* touched = TouchedTile(grid_.GetTile(cell.x, cell.y));
    if (touched == nullptr) {
        return false;
    }
    drag_ = true;
    if (PointerDown(touched)) {
        PointerHeld(touched);
    }
    drag_ = false;
    // PointerHeld may just have started a swap, so the board is asked again before the release is
    // delivered.
    if (TakesInput()) {
        PointerUp(touched);
    }
    return true;
}

// False means the pair was ignored and nothing moved; true means an animation began, even that of
// a refused swap. The guided pair is checked before combos and ordinary swaps, so it restricts
// both.
bool GameBoard::TrySwap(Tile& selected, Tile& hit) {
    const int hitIdx = grid_.GetTileIdx(&hit);
    if (grid_.GetElementType(hitIdx) == ElementType::Ice) {
        return false;
    }
    const TileDef from = grid_.GetTileDef(grid_.GetTileIdx(&selected));
    const TileDef to = grid_.GetTileDef(hitIdx);
    const int dx = std::abs(from.x - to.x);
    const int dy = std::abs(from.y - to.y);
    // Only cells that share an edge pass: (2,3) and (3,3) differ by 1 and 0, while (2,3) and (3,4)
    // differ by 1 and 1 and are diagonal.
    if (dx > 1 || dy > 1 || (dx == 1 && dy == 1)) {
        return false;
    }
    if (guidedSwap_) {
        const int fromIdx = grid_.GetTileIdx(from.x, from.y);
        const bool shown = (guidedSwap_->first == fromIdx && guidedSwap_->second == hitIdx) ||
                           (guidedSwap_->first == hitIdx && guidedSwap_->second == fromIdx);
        if (!shown) {
            return false;
        }
        guidedSwap_.reset();
    }
    if (!isTappingBoosters_ && links.comboHandler != nullptr) {
        if (Combo* combo = links.comboHandler->FindSwapCombo(hit, selected)) {
            StartComboSwap(selected, hit, from, to, *combo);
            return true;
        }
    }
    bool valid = false;
    // The list holds a pair once, in the order DetectPossibleSwaps met it, so both orders are
    // compared.
    for (const TileSwap& swap : matcher_.PossibleSwaps()) {
        if ((swap.tileA == &hit && swap.tileB == &selected) || (swap.tileA == &selected && swap.tileB == &hit)) {
            valid = true;
            break;
        }
    }
    if (!valid) {
        RefuseSwap(selected, hit);
        return true;
    }
    SwapAndRecord(selected, hit, from, to);
    // Only one of the two moves carries the callback, so the landing is handled once per swap.
    presenter_.MoveTile(selected, swapHitFrom_, GameplayConstants::SwapSpeed, engine::Ease::Linear,
                        [this] { OnSwapLanded(); });
    presenter_.MoveTile(hit, swapSelectedFrom_, GameplayConstants::SwapSpeed);
    PerformMove();
    return true;
}

// The combo waits in pendingCombo_ until the tiles land. The grid has already been exchanged by
// then, which is why `selected` is recorded with the cell `to` and `hit` with `from`.
void GameBoard::StartComboSwap(Tile& selected, Tile& hit, TileDef from, TileDef to, Combo& combo) {
    SwapTiles(selected, hit);
    pendingCombo_ = &combo;
    // A combo keeps the colours of the last ordinary swap.
    lastSwap_.lastSelectedTile = &selected;
    lastSwap_.lastSelectedTileX = to.x;
    lastSwap_.lastSelectedTileY = to.y;
    lastSwap_.lastOtherSelectedTile = &hit;
    lastSwap_.lastOtherSelectedTileX = from.x;
    lastSwap_.lastOtherSelectedTileY = from.y;
    DisableSelectedObject();
    presenter_.MoveTile(selected, swapHitFrom_, GameplayConstants::SwapSpeed, engine::Ease::Linear,
                        [this] { OnComboSwapLanded(); });
    presenter_.MoveTile(hit, swapSelectedFrom_, GameplayConstants::SwapSpeed);
    PerformMove();
}

void GameBoard::SwapAndRecord(Tile& selected, Tile& hit, TileDef from, TileDef to) {
    SwapTiles(selected, hit);
    // The direction later decides which stripe a match of four creates: (4,2) to (4,3) keeps x and
    // counts as vertical.
    lastSwap_.swapDirection = from.x == to.x ? SwapDirection::Vertical : SwapDirection::Horizontal;
    lastSwap_.lastSelectedTile = &selected;
    lastSwap_.lastSelectedTileX = to.x;
    lastSwap_.lastSelectedTileY = to.y;
    if (const auto* candy = As<Candy>(&selected)) {
        lastSwap_.lastSelectedCandyColor = candy->color;
    }
    lastSwap_.lastOtherSelectedTile = &hit;
    lastSwap_.lastOtherSelectedTileX = from.x;
    lastSwap_.lastOtherSelectedTileY = from.y;
    if (const auto* candy = As<Candy>(&hit)) {
        lastSwap_.lastOtherSelectedCandyColor = candy->color;
    }
    DisableSelectedObject();
    matcher_.MarkSwapsStale();
}

// Indices and positions are read before Exchange, since a lookup afterwards would give each tile
// its new cell and the animation would lose its start points.
void GameBoard::SwapTiles(Tile& selected, Tile& hit) {
    const int selectedIdx = grid_.GetTileIdx(&selected);
    const int hitIdx = grid_.GetTileIdx(&hit);
    const TileDef from = grid_.GetTileDef(selectedIdx);
    const TileDef to = grid_.GetTileDef(hitIdx);
    swapSelected_ = &selected;
    swapHit_ = &hit;
    swapSelectedFrom_ = grid_.CellPosition(selectedIdx);
    swapHitFrom_ = grid_.CellPosition(hitIdx);
    BoardPresenter::SetSortingOrder(&selected, 1);
    currentlySwapping_ = true;
    grid_.Exchange(selectedIdx, hitIdx);
    selected.x = to.x;
    selected.y = to.y;
    hit.x = from.x;
    hit.y = from.y;
}

void GameBoard::OnSwapLanded() {
    currentlySwapping_ = false;
    BoardPresenter::SetSortingOrder(swapSelected_, 0);
    HandleMatches(true);
}

void GameBoard::OnComboSwapLanded() {
    currentlySwapping_ = false;
    BoardPresenter::SetSortingOrder(swapSelected_, 0);
    // Taken and cleared before Resolve, so a later landing cannot run the same combo again.
    Combo* combo = pendingCombo_;
    pendingCombo_ = nullptr;
    if (combo != nullptr && swapSelected_ != nullptr && swapHit_ != nullptr) {
        combo->tileA = swapHit_;
        combo->tileB = swapSelected_;
        combo->Resolve(*this);
    }
}

// The grid is never exchanged here: only the objects travel to each other's place and back.
// currentlySwapping_ stays set over both legs, until OnRefusedSwapBack.
void GameBoard::RefuseSwap(Tile& selected, Tile& hit) {
    swapSelected_ = &selected;
    swapHit_ = &hit;
    swapSelectedFrom_ = grid_.CellPosition(grid_.GetTileIdx(&selected));
    swapHitFrom_ = grid_.CellPosition(grid_.GetTileIdx(&hit));
    BoardPresenter::SetSortingOrder(&selected, 1);
    currentlySwapping_ = true;
    presenter_.MoveTile(selected, swapHitFrom_, GameplayConstants::SwapSpeed);
    presenter_.MoveTile(hit, swapSelectedFrom_, GameplayConstants::SwapSpeed, engine::Ease::Linear,
                        [this] { OnRefusedSwapArrived(); });
    DisableSelectedObject();
    Core::SoundManager::Play(world(), "Error");
}

void GameBoard::OnRefusedSwapArrived() {
    presenter_.MoveTile(*swapSelected_, swapSelectedFrom_, GameplayConstants::SwapSpeed, engine::Ease::Linear,
                        [this] { OnRefusedSwapBack(); });
    presenter_.MoveTile(*swapHit_, swapHitFrom_, GameplayConstants::SwapSpeed);
}

void GameBoard::OnRefusedSwapBack() {
    currentlySwapping_ = false;
    BoardPresenter::SetSortingOrder(swapSelected_, 0);
}

void GameBoard::DisableSelectedObject() {
    selectedTile_ = nullptr;
    presenter_.HideMarker();
}

// ApplyGravityAsync calls this as a settle begins and gives input back only once the board is
// stable.
void GameBoard::LockInput() {
    ClearSuggestedMatch();
    StopHintRoutine();
    inputLocked_ = true;
}

// Clearing chocolateAnswered_ lets the chocolate spread once more when this move has settled.
void GameBoard::PerformMove() {
    chocolateAnswered_ = false;
    progress_.CountStep();
    world().Get<Tandry::GameEvents>().cb_LevelProgress.Raise(gameState().GetAllGoalsStatus());
    ClearSuggestedMatch();
    progress_.UseMove();
}

}  // namespace Gemwick::Game::Common
