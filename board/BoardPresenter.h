#pragma once

#include <span>
#include <vector>

#include "engine/Math.h"
#include "engine/Tween.h"

namespace engine {
class Component;
}

namespace Gemwick::Game::Common {

class BoardGrid;
struct BoardLinks;
class Tile;
struct TileFall;

// The presentation that animates the tiles: falls, swaps, the selection marker, the hint and
// the tap specials' glow. It shows what the rules did and changes nothing of the grid; its
// tweens belong to the board, so they end with it or with the attempt.
class BoardPresenter {
public:
    BoardPresenter(const engine::Component& owner, const BoardGrid& grid, const BoardLinks& links)
        : owner_(owner), grid_(grid), links_(links) {}

    static void SetTrigger(Tile* tile, const char* trigger);
    static void SetSortingOrder(Tile* tile, int order);
    // Raises (or lowers) the sorting order of every sprite of the tile by `delta`.
    static void ShiftSortingOrder(Tile& tile, int delta);

    // Moves the tile's object to `to`; `onArrived` runs when it is there.
    void MoveTile(Tile& tile, engine::Vec3 to, float duration, engine::Ease ease = engine::Ease::Linear,
                  engine::Tweens::Callback onArrived = {});
    // Each tile of a fall pass moves to its cell; the first landing plays the falling sound.
    void AnimateFalls(const std::vector<TileFall>& falls);
    // Nothing of an earlier attempt's falls is still to sound.
    void ForgetFalls() { fallSoundPending_ = false; }

    void ShowMarker(Tile* tile);
    void HideMarker();

    // The hinted tiles play their hint, or go back to rest.
    static void ShowHint(std::span<Tile* const> tiles);
    static void ClearHint(std::span<Tile* const> tiles);

    // Tap specials glow where a tap would make a tap combo.
    void UpdateBoosterGlow();

private:
    void OnTileFell(Tile* tile);

    const engine::Component& owner_;
    const BoardGrid& grid_;
    const BoardLinks& links_;
    // The first landing of a fall pass plays the falling sound.
    bool fallSoundPending_ = false;
};

}  // namespace Gemwick::Game::Common
