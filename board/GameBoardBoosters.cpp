/*
 * Turns a press, a drag or a choice made before the level into a booster's effect on the grid. The
 * two input handlers run every frame and return at once while the board is busy, so a booster
 * never cuts into a settle or a swap. A pressed booster resolves, is paid for and starts the
 * settle in one frame, while the switch is paid for when its tiles land. A booster chosen before
 * the level runs as a routine that plays its animation first and takes nothing from the stock
 * here.
 */
#include <algorithm>
#include <cstdlib>

#include "board/GameBoard.h"
#include "board/GameplayConstants.h"
#include "board/Tile.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "services/Logger.h"

namespace Gemwick::Game::Common {

void GameBoard::LeaveBoosterMode() {
    if (gameScene != nullptr) {
        gameScene->DisableBoosterMode();
    }
}

void GameBoard::HandleBoosterInput(IBoosterButton& button) {
    // A booster waits for the board to be still, as a move does.
    if (inputLocked || currentlySwapping || currentlyAwarding || !world().input().GetMouseButtonDown(0)) {
        return;
    }
    // A press off the grid cancels booster mode, but a press on a tile the booster cannot work on
    // leaves the mode on, so the player can aim again at no cost.
    Tile* tile = TileAtPointer();
    if (tile == nullptr) {
        LeaveBoosterMode();
        return;
    }
    if (As<Unbreakable>(tile) != nullptr || As<Collectable>(tile) != nullptr) {
        return;
    }
    Booster* booster = nullptr;
    switch (button.boosterType()) {
        case BoosterType::ColorBomb:
            // The tap variant swaps in its own colour bomb booster, which takes only a candy as
            // its target.
            if (isTappingBoosters && As<Candy>(tile) == nullptr) {
                return;
            }
            booster = isTappingBoosters ? static_cast<Booster*>(&tapColorBombBooster_) : &colorBombBooster_;
            break;
        case BoosterType::Bomb: booster = &bombBooster_; break;
        case BoosterType::Lollipop: booster = &lollipopBooster_; break;
        case BoosterType::Switch: return;
    }
    booster->Resolve(*this, tile);
    ConsumeBooster(button);
    StartRoutine(ApplyGravityAsync(0));
    LeaveBoosterMode();
    // The target has gone back to its pool: nothing stays selected.
    DisableSelectedObject();
}

// The drag spans several frames: the press stores the tile in selectedTile, and later frames
// compare it with the tile under the pointer.
void GameBoard::HandleSwitchBoosterInput(IBoosterButton& button) {
    if (inputLocked || currentlySwapping || currentlyAwarding) {
        return;
    }
    engine::Input& input = world().input();
    if (input.GetMouseButtonDown(0)) {
        drag = true;
        Tile* tile = TileAtPointer();
        if (tile == nullptr) {
            LeaveBoosterMode();
            return;
        }
        selectedTile = tile;
    }
    if (input.GetMouseButtonUp(0)) {
        drag = false;
    }
    if (!drag || selectedTile == nullptr) {
        return;
    }
    Tile* hit = TileAtPointer();
    if (hit == nullptr || hit == selectedTile) {
        return;
    }
    const TileDef from = GetTileDef(GetTileIdx(selectedTile));
    const TileDef to = GetTileDef(GetTileIdx(hit));
    const int dx = std::abs(from.x - to.x);
    const int dy = std::abs(from.y - to.y);
    // Only a side neighbour counts: (2,3) to (3,3) gives 1, the diagonal (3,4) gives 2. The drag
    // stays on after a refusal, so the pointer may still reach a neighbour.
    if (dx + dy != 1) {
        return;
    }
    Tile* selected = selectedTile;
    SwapAndRecord(*selected, *hit, from, to);
    UpdateBoosterGlow();
    switchButton_ = &button;
    engine::Tweens& tweens = world().tweens();
    // The tiles cross, each moving to the other's old position. One tween alone carries the
    // callback, so the landing is handled once.
    tweens.Move(*this, selected->gameObject(), swapHitFrom_, GameplayConstants::SwapSpeed, engine::Ease::Linear,
                [this] { OnSwitchLanded(); });
    tweens.Move(*this, hit->gameObject(), swapSelectedFrom_, GameplayConstants::SwapSpeed);
}

void GameBoard::OnSwitchLanded() {
    currentlySwapping = false;
    SetSortingOrder(swapSelected_, 0);
    LeaveBoosterMode();
    // The result is ignored because the exchange stands even when it matches nothing.
    HandleMatches(true);
    if (switchButton_ != nullptr) {
        IBoosterButton& button = *switchButton_;
        switchButton_ = nullptr;
        ConsumeBooster(button);
    }
}

void GameBoard::ConsumeBooster(IBoosterButton& button) {
    chocolateAnswered_ = false;
    if (player == nullptr) {
        return;
    }
    const int amount = player->GetBoosterAmount(button.boosterType()) - 1;
    player->SetBoosterAmount(button.boosterType(), amount);
    player->SavePlayerData();
    button.UpdateAmount(amount);
}

// With candies only at 1 and 2 of five cells, 3 tries 3 and 4, then goes back and returns 2. Null
// means no candy at all.
Tile* GameBoard::FindGoodBlockPlace(int randNum) const {
    const int cells = static_cast<int>(tiles.size());
    for (int i = std::max(randNum, 0); i < cells; ++i) {
        if (As<Candy>(tiles[static_cast<std::size_t>(i)]) != nullptr) {
            return tiles[static_cast<std::size_t>(i)];
        }
    }
    for (int i = std::min(randNum, cells) - 1; i >= 0; --i) {
        if (As<Candy>(tiles[static_cast<std::size_t>(i)]) != nullptr) {
            return tiles[static_cast<std::size_t>(i)];
        }
    }
    return nullptr;
}

engine::Routine GameBoard::HandleBoosterFromStart(BoosterType btype) {
    chocolateAnswered_ = false;
    const int randNum = world().random().Range(0, static_cast<int>(tiles.size()));
    Tile* tile = FindGoodBlockPlace(randNum);
    if (tile == nullptr) {
        Tandry::Utils::Logger::Log("tile erorr");
        co_return;
    }
    Booster* booster = nullptr;
    switch (btype) {
        case BoosterType::ColorBomb: booster = &colorBombBooster_; break;
        case BoosterType::Bomb: booster = &bombBooster_; break;
        case BoosterType::Lollipop: booster = &lollipopBooster_; break;
        case BoosterType::Switch: LeaveBoosterMode(); co_return;
    }
    // The reference spans the wait, since a raw pointer could by then name a reused tile.
    const Core::PoolRef<Tile> chosen(tile);
    co_await Animate(btype, tile);
    // The settle of an earlier booster may have taken the candy meanwhile: the booster goes on
    // the candy that stands at the same place now.
    tile = chosen.get() != nullptr ? chosen.get() : FindGoodBlockPlace(randNum);
    if (tile == nullptr) {
        LeaveBoosterMode();
        co_return;
    }
    booster->Resolve(*this, tile);
    ApplyGravity();
    LeaveBoosterMode();
}

// The waits run even without a template, so the booster lands after 0.9 s either way. The tile is
// read only before the first wait.
engine::Routine GameBoard::Animate(BoosterType btype, Tile* tile) {
    const Core::Template* anim = btype == BoosterType::ColorBomb ? &colorBoosterAnim
                                 : btype == BoosterType::Bomb    ? &bombBoosterAnim
                                                                 : &lollipopBoosterAnim;
    engine::Ref<engine::GameObject> instance;
    if (*anim) {
        instance = &(*anim)(gameObject());
        instance->transform().SetPosition(tile->transform().position());
    }
    co_await engine::WaitSeconds{0.8f};
    co_await engine::WaitSeconds{0.1f};
    if (engine::GameObject* shown = instance.get()) {
        world().Destroy(*shown);
    }
}

void GameBoard::OnBoosterModeEnabled() {
    StopHintRoutine();
    ClearSuggestedMatch();
}

void GameBoard::OnBoosterModeDisabled() {}

}  // namespace Gemwick::Game::Common
