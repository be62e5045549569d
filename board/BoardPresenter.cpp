/*
 * Turns changes already made in the grid into tweens, animator triggers and sounds. AnimateFalls
 * takes the list of falls from BoardGravity and sends each tile's object to its cell's position;
 * the landing callbacks then set the triggers. A single flag, raised for each pass and lowered by
 * the first older tile to land, keeps a whole pass to one falling sound. Tweens are started on
 * behalf of the owner component.
 */
#include "board/BoardPresenter.h"

#include "board/BoardGravity.h"
#include "board/BoardGrid.h"
#include "board/BoardLinks.h"
#include "board/GameplayConstants.h"
#include "board/Tile.h"
#include "core/SoundManager.h"
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"

namespace Gemwick::Game::Common {

void BoardPresenter::SetTrigger(Tile* tile, const char* trigger) {
    if (tile == nullptr) {
        return;
    }
    // An animator that is inactive or disabled is passed over, so the trigger is dropped rather
    // than kept for later.
    if (auto* animator = tile->gameObject().GetComponent<engine::Animator>();
        animator != nullptr && animator->isActiveAndEnabled()) {
        animator->SetTrigger(trigger);
    }
}

void BoardPresenter::SetSortingOrder(Tile* tile, int order) {
    if (tile == nullptr) {
        return;
    }
    if (auto* sprite = tile->gameObject().GetComponent<engine::SpriteRenderer>()) {
        sprite->SetSortingOrder(order);
    }
}

// Walks the tile's object and all its descendants, going on through objects that have no sprite.
// The shift is relative, so layers keep their order within the tile: orders 1 and 2 with a delta
// of 10 become 11 and 12, and a delta of -10 restores them.
void BoardPresenter::ShiftSortingOrder(Tile& tile, int delta) {
    auto shift = [delta](auto& self, engine::GameObject& object) -> void {
        if (auto* sprite = object.GetComponent<engine::SpriteRenderer>()) {
            sprite->SetSortingOrder(sprite->sortingOrder() + delta);
        }
        for (engine::GameObject* child : object.transform().children()) {
            self(self, *child);
        }
    };
    shift(shift, tile.gameObject());
}

void BoardPresenter::MoveTile(Tile& tile, engine::Vec3 to, float duration, engine::Ease ease,
                              engine::Tweens::Callback onArrived) {
    owner_.world().tweens().Move(owner_, tile.gameObject(), to, duration, ease, std::move(onArrived));
}

void BoardPresenter::AnimateFalls(const std::vector<TileFall>& falls) {
    fallSoundPending_ = true;
    engine::Tweens& tweens = owner_.world().tweens();
    // Every fall gets the same duration whatever its distance, so tiles with further to go move
    // faster and the pass lands together.
    for (const TileFall& fall : falls) {
        Tile* tile = fall.tile;
        // A fresh tile only plays its landing trigger; updating the row and sounding the fall are
        // left to tiles that were already on the board.
        if (fall.fresh) {
            tweens.Move(owner_, tile->gameObject(), grid_.CellPosition(fall.cell), GameplayConstants::TileDropSpeed,
                        engine::Ease::InQuad, [tile] { SetTrigger(tile, "Falling"); });
        } else {
            tweens.Move(owner_, tile->gameObject(), grid_.CellPosition(fall.cell), GameplayConstants::TileDropSpeed,
                        engine::Ease::InQuad, [this, tile] { OnTileFell(tile); });
        }
    }
}

void BoardPresenter::OnTileFell(Tile* tile) {
    // The cell is looked up on landing, not taken from the fall, because the grid may have changed
    // during the tween. A tile that has left the grid gives -1 and keeps its old row.
    const int idx = grid_.GetTileIdx(tile);
    if (idx >= 0) {
        tile->y = grid_.GetTileDef(idx).y;
    }
    SetTrigger(tile, "Falling");
    if (fallSoundPending_) {
        fallSoundPending_ = false;
        Core::SoundManager::Play(owner_.world(), "CandyFalling");
    }
}

void BoardPresenter::ShowMarker(Tile* tile) {
    engine::GameObject* marker = links_.markerObject;
    if (marker == nullptr || tile == nullptr) {
        return;
    }
    marker->SetActive(true);
    // The position is copied once, so the marker does not follow a tile that moves afterwards.
    marker->transform().SetPosition(tile->transform().position());
    if (auto* animator = marker->GetComponent<engine::Animator>()) {
        animator->Play("Blink");
    }
}

void BoardPresenter::HideMarker() {
    if (links_.markerObject != nullptr) {
        links_.markerObject->SetActive(false);
    }
}

void BoardPresenter::ShowHint(std::span<Tile* const> tiles) {
    for (Tile* tile : tiles) {
        // Entries must not be null here, unlike in ClearHint, which skips tiles that are gone.
        if (tile->gameObject().activeInHierarchy()) {
            SetTrigger(tile, "SuggestedMatch");
        }
    }
}

void BoardPresenter::ClearHint(std::span<Tile* const> tiles) {
    for (Tile* tile : tiles) {
        if (tile != nullptr && tile->gameObject().activeInHierarchy()) {
            SetTrigger(tile, "Reset");
        }
    }
}

void BoardPresenter::UpdateBoosterGlow() {
    for (Tile* tile : grid_.tiles()) {
        // Empty cells arrive here as null and have to be answered with false, since the tile is
        // dereferenced just below.
        if (!IsComboAvailable(tile)) {
            continue;
        }
        engine::GameObject* glow = tile->transform().Find("Glow");
        if (glow == nullptr) {
            continue;
        }
        bool comboNearby = false;
        for (const Tile* neighbour : grid_.GetTileNeighbors(tile)) {
            comboNearby = comboNearby || IsComboAvailable(neighbour);
        }
        // Set both ways, so a glow left from an earlier arrangement goes out once no neighbour can
        // combine.
        glow->SetActive(comboNearby);
    }
}

}  // namespace Gemwick::Game::Common
