/*
 * Uses boosters on the board. A press or a named cell goes through ApplyBooster, which picks the
 * booster for the tile, resolves it, charges one from the stock and starts the settle. The switch
 * spans frames instead: a drag starts the exchange, and its landing looks for matches and charges
 * the button kept in switchButton_. A booster chosen before the level runs as a routine that shows
 * an effect first and leaves the stock alone.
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
    if (links.gameScene != nullptr) {
        links.gameScene->DisableBoosterMode();
    }
}

void GameBoard::HandleBoosterInput(IBoosterButton& button) {
    // A booster waits for the board to be still, as a move does.
    if (!TakesInput() || !world().input().GetMouseButtonDown(0)) {
        return;
    }
    ApplyBooster(button, TileAtPointer());
}

// While input is refused the call stops before ApplyBooster, so booster mode stays as it was; a
// null tile, by contrast, ends it.
bool GameBoard::UseBooster(IBoosterButton& button, TileDef cell) {
    return TakesInput() && ApplyBooster(button, grid_.GetTile(cell.x, cell.y));
}

Booster* GameBoard::BoosterFor(BoosterType type, const Tile& target) {
    switch (type) {
        case BoosterType::ColorBomb:
            if (!isTappingBoosters_) {
                return &colorBombBooster_;
            }
            return As<Candy>(&target) != nullptr ? &tapColorBombBooster_ : nullptr;
        case BoosterType::Bomb: return &bombBooster_;
        case BoosterType::Lollipop: return &lollipopBooster_;
        // The switch has no single target, so it yields null and ApplyBooster refuses it without
        // charging.
        case BoosterType::Switch: break;
    }
    return nullptr;
}

bool GameBoard::ApplyBooster(IBoosterButton& button, Tile* tile) {
    if (tile == nullptr) {
        LeaveBoosterMode();
        return false;
    }
    // A refused tile costs nothing and leaves booster mode on, so the player can press another
    // one.
    if (As<Unbreakable>(tile) != nullptr || As<Collectable>(tile) != nullptr) {
        return false;
    }
    Booster* booster = BoosterFor(button.boosterType(), *tile);
    if (booster == nullptr) {
        return false;
    }
    booster->Resolve(explosions_, tile);
    ConsumeBooster(button);
    StartRoutine(ApplyGravityAsync(0));
    LeaveBoosterMode();
    // The target has gone back to its pool: nothing stays selected.
    DisableSelectedObject();
    return true;
}

void GameBoard::HandleSwitchBoosterInput(IBoosterButton& button) {
    if (!TakesInput()) {
        return;
    }
    engine::Input& input = world().input();
    if (input.GetMouseButtonDown(0)) {
        drag_ = true;
        Tile* tile = TileAtPointer();
        if (tile == nullptr) {
            LeaveBoosterMode();
            return;
        }
        selectedTile_ = tile;
    }
    // A press and release within one frame clears the drag here, so the exchange needs the button
    // still held.
    if (input.GetMouseButtonUp(0)) {
        drag_ = false;
    }
    if (!drag_ || selectedTile_ == nullptr) {
        return;
    }
    Tile* hit = TileAtPointer();
    if (hit == nullptr || hit == selectedTile_) {
        return;
    }
    const TileDef from = grid_.GetTileDef(grid_.GetTileIdx(selectedTile_));
    const TileDef to = grid_.GetTileDef(grid_.GetTileIdx(hit));
    // Only side neighbours pass: (2,3) to (3,3) gives 1, while the diagonal (3,4) gives 2 and is
    // ignored. The drag stays on, so a later frame can still reach a neighbour.
    if (std::abs(from.x - to.x) + std::abs(from.y - to.y) != 1) {
        return;
    }
    Tile* selected = selectedTile_;
    SwapAndRecord(*selected, *hit, from, to);
    UpdateBoosterGlow();
    // Kept for the landing, which comes frames later; StopLastAttempt clears it, so an exchange
    // cut short is not charged.
    switchButton_ = &button;
    // Only this move carries the callback, so the landing is handled once for the pair.
    presenter_.MoveTile(*selected, swapHitFrom_, GameplayConstants::SwapSpeed, engine::Ease::Linear,
                        [this] { OnSwitchLanded(); });
    presenter_.MoveTile(*hit, swapSelectedFrom_, GameplayConstants::SwapSpeed);
}

void GameBoard::OnSwitchLanded() {
    currentlySwapping_ = false;
    BoardPresenter::SetSortingOrder(swapSelected_, 0);
    LeaveBoosterMode();
    // The result is not looked at: the switch is spent whether or not the exchange made a match.
    HandleMatches(true);
    if (switchButton_ != nullptr) {
        IBoosterButton& button = *switchButton_;
        switchButton_ = nullptr;
        ConsumeBooster(button);
    }
}

void GameBoard::ConsumeBooster(IBoosterButton& button) {
    // Reset before the player check, so the chocolate can answer this booster even on a board
    // without a player.
    chocolateAnswered_ = false;
    IPlayerProgress* player = links.player;
    if (player == nullptr) {
        return;
    }
    const int amount = player->GetBoosterAmount(button.boosterType()) - 1;
    player->SetBoosterAmount(button.boosterType(), amount);
    player->SavePlayerData();
    button.UpdateAmount(amount);
}

engine::Routine GameBoard::HandleBoosterFromStart(BoosterType btype) {
    chocolateAnswered_ = false;
    const int randNum = world().random().Range(0, static_cast<int>(grid_.tiles().size()));
    Tile* tile = FindGoodBlockPlace(grid_.tiles(), randNum);
    if (tile == nullptr) {
        Tandry::Utils::Logger::Log("GameBoard.HandleBoosterFromStart :: no cell takes the start booster");
        co_return;
    }
    Booster* booster = nullptr;
    switch (btype) {
        case BoosterType::ColorBomb: booster = &colorBombBooster_; break;
        case BoosterType::Bomb: booster = &bombBooster_; break;
        case BoosterType::Lollipop: booster = &lollipopBooster_; break;
        case BoosterType::Switch: LeaveBoosterMode(); co_return;
    }
    // Animate waits across frames, so the candy is held through a reference that can be checked
    // afterwards; the bare pointer could by then name a pooled tile.
    const Core::PoolRef<Tile> chosen(tile);
    co_await Animate(btype, tile);
    // The settle of an earlier booster may have taken the candy meanwhile: the booster goes on
    // the candy that stands at the same place now.
    tile = chosen.get() != nullptr ? chosen.get() : FindGoodBlockPlace(grid_.tiles(), randNum);
    if (tile == nullptr) {
        LeaveBoosterMode();
        co_return;
    }
    booster->Resolve(explosions_, tile);
    ApplyGravity();
    LeaveBoosterMode();
}

// Takes 0.9 seconds in all, with or without an effect to show. The tile is read only before the
// first wait, so it may leave the board meanwhile.
engine::Routine GameBoard::Animate(BoosterType btype, Tile* tile) {
    const Core::Template* anim = btype == BoosterType::ColorBomb ? &links.colorBoosterAnim
                                 : btype == BoosterType::Bomb    ? &links.bombBoosterAnim
                                                                 : &links.lollipopBoosterAnim;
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
    // Stopping the routine alone would leave the tiles already hinted in their highlight, so the
    // hint is cleared as well.
    StopHintRoutine();
    ClearSuggestedMatch();
}

}  // namespace Gemwick::Game::Common
