#include <cstdlib>

#include "board/ComboHandler.h"
#include "board/GameBoard.h"
#include "board/GameplayConstants.h"
#include "board/Tile.h"
#include "core/SoundManager.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"

namespace Gemwick::Game::Common {

namespace {

bool IsBlocker(const Tile* tile) { return As<SpecialBlock>(tile) != nullptr; }

// The tile object under the pointer, when it stands in the grid.
Tile* TileUnderPointer(const GameBoard& board) {
    engine::World& world = board.world();
    const engine::Camera* camera = world.mainCamera();
    if (camera == nullptr) {
        return nullptr;
    }
    const engine::Vec3 point = camera->ScreenToWorldPoint(world.input().mousePosition());
    const engine::RaycastHit2D hit = world.physics().Raycast({point.x, point.y});
    if (!hit || !hit.gameObject->CompareTag("Tile")) {
        return nullptr;
    }
    Tile* tile = hit.gameObject->GetComponent<Tile>();
    return board.GetTileIdx(tile) >= 0 ? tile : nullptr;
}

}  // namespace

Tile* GameBoard::TileAtPointer() const { return TileUnderPointer(*this); }

void GameBoard::SetTrigger(Tile* tile, const char* trigger) {
    if (tile == nullptr) {
        return;
    }
    if (auto* animator = tile->gameObject().GetComponent<engine::Animator>();
        animator != nullptr && animator->isActiveAndEnabled()) {
        animator->SetTrigger(trigger);
    }
}

void GameBoard::SetSortingOrder(Tile* tile, int order) {
    if (tile == nullptr) {
        return;
    }
    if (auto* sprite = tile->gameObject().GetComponent<engine::SpriteRenderer>()) {
        sprite->SetSortingOrder(order);
    }
}

void GameBoard::HandleInput() {
    if (inputLocked || currentlySwapping || currentlyAwarding) {
        return;
    }
    engine::Input& input = world().input();

    if (input.GetMouseButtonDown(0)) {
        drag = true;
        const std::optional<TileObjectSet> touched = GetTileUnderneath();
        if (!touched) {
            return;
        }
        Tile* tile = touched->obj;
        if (tile == selectedTile) {
            DisableSelectedObject();
            return;
        }
        if (GetElementType(GetTileIdx(tile)) == ElementType::Ice || IsBlocker(tile)) {
            return;
        }
        // A neighbour of the selection keeps it, so that the swap below pairs the two: a tap
        // and then a tap on a neighbour is a swap.
        if (!AreNeighboringTiles(selectedTile, tile)) {
            selectedTile = tile;
            SetTrigger(tile, "Pressed");
        }
    }

    if (input.GetMouseButtonUp(0)) {
        drag = false;
        const std::optional<TileObjectSet> touched = GetTileUnderneath();
        if (!touched) {
            return;
        }
        if (touched->obj == selectedTile) {
            if (isTappingBoosters && IsSpecialCandy(selectedTile)) {
                if (comboHandler != nullptr) {
                    comboHandler->ActivateTapSpecial(*selectedTile);
                }
                return;
            }
            SetMarkerObjectInPlace(selectedTile);
            return;
        }
        SetTrigger(selectedTile, "Unpressed");
    }

    if (!drag || selectedTile == nullptr) {
        return;
    }
    // No distance threshold: the swap starts as soon as the held pointer is over another tile.
    Tile* hit = TileUnderPointer(*this);
    if (hit == nullptr || hit == selectedTile || IsBlocker(hit)) {
        return;
    }
    SetTrigger(selectedTile, "Unpressed");
    const int hitIdx = GetTileIdx(hit);
    if (GetElementType(hitIdx) == ElementType::Ice) {
        return;
    }
    const TileDef from = GetTileDef(GetTileIdx(selectedTile));
    const TileDef to = GetTileDef(hitIdx);
    const int dx = std::abs(from.x - to.x);
    const int dy = std::abs(from.y - to.y);
    if (dx > 1 || dy > 1 || (dx == 1 && dy == 1)) {
        return;
    }
    Tile* selected = selectedTile;
    if (guidedSwap) {
        const int fromIdx = GetTileIdx(from.x, from.y);
        const bool shown = (guidedSwap->first == fromIdx && guidedSwap->second == hitIdx) ||
                           (guidedSwap->first == hitIdx && guidedSwap->second == fromIdx);
        if (!shown) {
            return;
        }
        guidedSwap.reset();
    }

    if (!isTappingBoosters && comboHandler != nullptr && comboHandler->FindSwapCombo(*hit, *selected)) {
        SwapTiles(*selected, *hit);
        // A combo keeps the colours of the last ordinary swap.
        lastSelectedTile = selected;
        lastSelectedTileX = to.x;
        lastSelectedTileY = to.y;
        lastOtherSelectedTile = hit;
        lastOtherSelectedTileX = from.x;
        lastOtherSelectedTileY = from.y;
        DisableSelectedObject();
        engine::Tweens& tweens = world().tweens();
        tweens.Move(*this, selected->gameObject(), swapHitFrom_, GameplayConstants::SwapSpeed, engine::Ease::Linear,
                    [this] { OnComboSwapLanded(); });
        tweens.Move(*this, hit->gameObject(), swapSelectedFrom_, GameplayConstants::SwapSpeed);
        PerformMove();
        return;
    }

    bool valid = false;
    for (const Swap& swap : possibleSwaps) {
        if ((swap.tileA == hit && swap.tileB == selected) || (swap.tileA == selected && swap.tileB == hit)) {
            valid = true;
            break;
        }
    }
    if (!valid) {
        RefuseSwap(*selected, *hit);
        return;
    }

    SwapAndRecord(*selected, *hit, from, to);
    engine::Tweens& tweens = world().tweens();
    tweens.Move(*this, selected->gameObject(), swapHitFrom_, GameplayConstants::SwapSpeed, engine::Ease::Linear,
                [this] { OnSwapLanded(); });
    tweens.Move(*this, hit->gameObject(), swapSelectedFrom_, GameplayConstants::SwapSpeed);
    PerformMove();
}

void GameBoard::SwapAndRecord(Tile& selected, Tile& hit, TileDef from, TileDef to) {
    SwapTiles(selected, hit);
    swapDirection = from.x == to.x ? SwapDirection::Vertical : SwapDirection::Horizontal;
    lastSelectedTile = &selected;
    lastSelectedTileX = to.x;
    lastSelectedTileY = to.y;
    if (const auto* candy = As<Candy>(&selected)) {
        lastSelectedCandyColor = candy->color;
    }
    lastOtherSelectedTile = &hit;
    lastOtherSelectedTileX = from.x;
    lastOtherSelectedTileY = from.y;
    if (const auto* candy = As<Candy>(&hit)) {
        lastOtherSelectedCandyColor = candy->color;
    }
    DisableSelectedObject();
    possibleSwaps.MarkStale();
}

void GameBoard::SwapTiles(Tile& selected, Tile& hit) {
    const int selectedIdx = GetTileIdx(&selected);
    const int hitIdx = GetTileIdx(&hit);
    const TileDef from = GetTileDef(selectedIdx);
    const TileDef to = GetTileDef(hitIdx);
    swapSelected_ = &selected;
    swapHit_ = &hit;
    swapSelectedFrom_ = tilePositions[static_cast<std::size_t>(selectedIdx)];
    swapHitFrom_ = tilePositions[static_cast<std::size_t>(hitIdx)];
    SetSortingOrder(&selected, 1);
    currentlySwapping = true;
    tiles[static_cast<std::size_t>(selectedIdx)] = &hit;
    tiles[static_cast<std::size_t>(hitIdx)] = &selected;
    hit.cell = selectedIdx;
    selected.cell = hitIdx;
    selected.x = to.x;
    selected.y = to.y;
    hit.x = from.x;
    hit.y = from.y;
}

void GameBoard::OnSwapLanded() {
    currentlySwapping = false;
    SetSortingOrder(swapSelected_, 0);
    HandleMatches(true);
}

void GameBoard::OnComboSwapLanded() {
    currentlySwapping = false;
    SetSortingOrder(swapSelected_, 0);
    if (comboHandler != nullptr && swapSelected_ != nullptr && swapHit_ != nullptr) {
        comboHandler->ResolveSwapCombo(*swapHit_, *swapSelected_);
    }
}

void GameBoard::RefuseSwap(Tile& selected, Tile& hit) {
    swapSelected_ = &selected;
    swapHit_ = &hit;
    swapSelectedFrom_ = tilePositions[static_cast<std::size_t>(GetTileIdx(&selected))];
    swapHitFrom_ = tilePositions[static_cast<std::size_t>(GetTileIdx(&hit))];
    SetSortingOrder(&selected, 1);
    currentlySwapping = true;
    engine::Tweens& tweens = world().tweens();
    tweens.Move(*this, selected.gameObject(), swapHitFrom_, GameplayConstants::SwapSpeed);
    tweens.Move(*this, hit.gameObject(), swapSelectedFrom_, GameplayConstants::SwapSpeed, engine::Ease::Linear,
                [this] { OnRefusedSwapArrived(); });
    DisableSelectedObject();
    Core::SoundManager::Play(world(), "Error");
}

void GameBoard::OnRefusedSwapArrived() {
    engine::Tweens& tweens = world().tweens();
    tweens.Move(*this, swapSelected_->gameObject(), swapSelectedFrom_, GameplayConstants::SwapSpeed, engine::Ease::Linear,
                [this] { OnRefusedSwapBack(); });
    tweens.Move(*this, swapHit_->gameObject(), swapHitFrom_, GameplayConstants::SwapSpeed);
}

void GameBoard::OnRefusedSwapBack() {
    currentlySwapping = false;
    SetSortingOrder(swapSelected_, 0);
}

std::optional<TileObjectSet> GameBoard::GetTileUnderneath() const {
    Tile* tile = TileUnderPointer(*this);
    if (tile == nullptr || !level) {
        return std::nullopt;
    }
    const auto idx = static_cast<std::size_t>(GetTileIdx(tile));
    if (idx >= level->tiles.size() || level->tiles[idx] == nullptr) {
        return std::nullopt;
    }
    return TileObjectSet{level->tiles[idx].get(), tile};
}

std::array<Tile*, 4> GameBoard::GetTileNeighbors(const Tile* tileObj) const {
    const int idx = GetTileIdx(tileObj);
    if (idx < 0) {
        return {};
    }
    const TileDef cell = GetTileDef(idx);
    return {GetTile(cell.x, cell.y - 1), GetTile(cell.x + 1, cell.y), GetTile(cell.x, cell.y + 1),
            GetTile(cell.x - 1, cell.y)};
}

bool GameBoard::AreNeighboringTiles(const Tile* objA, const Tile* objB) const {
    if (objA == nullptr || objB == nullptr) {
        return false;
    }
    for (const Tile* neighbour : GetTileNeighbors(objA)) {
        if (neighbour == objB) {
            return true;
        }
    }
    return false;
}

void GameBoard::SetMarkerObjectInPlace(Tile* tileObject) {
    if (markerObject == nullptr || tileObject == nullptr) {
        return;
    }
    markerObject->SetActive(true);
    markerObject->transform().SetPosition(tileObject->transform().position());
    if (auto* animator = markerObject->GetComponent<engine::Animator>()) {
        animator->Play("Blink");
    }
}

void GameBoard::DisableSelectedObject() {
    selectedTile = nullptr;
    if (markerObject != nullptr) {
        markerObject->SetActive(false);
    }
}

void GameBoard::OnTouchUp() {
    drag = false;
    const std::optional<TileObjectSet> touched = GetTileUnderneath();
    if (touched && touched->obj == selectedTile) {
        SetMarkerObjectInPlace(selectedTile);
    }
}

void GameBoard::LockInput() {
    ClearSuggestedMatch();
    StopHintRoutine();
    inputLocked = true;
}

}  // namespace Gemwick::Game::Common
