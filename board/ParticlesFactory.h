#pragma once

#include <array>

#include "records/Enums.h"
#include "core/ObjectPool.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Gemwick::Game::Common {

class FxPool;
class GameBoard;
struct BoardObjects;

// The board's larger effects: one-off effects taken from pools of their own and sent back after
// a fixed time, and the fire arrows and lightning taken from the effect pool. None of them
// touches the game state.
class ParticlesFactory : public engine::Component {
public:
    // How long each one-off effect stays, and how long a fire arrow flies before it goes back.
    static constexpr float kColorBombTime = 3.0f;
    static constexpr float kDynamiteTime = 3.0f;
    static constexpr float kMegaColorBombTime = 3.5f;
    static constexpr float kMegaTntTime = 2.5f;
    static constexpr float kStarExplosionTime = 3.0f;
    static constexpr float kArrowFireTime = 3.0f;
    // How far the side arrows of a triple arrow stand from the middle one, in world units.
    static constexpr float kTripleArrowSpacing = 0.62f;

    FxPool* fxPool = nullptr;
    GameBoard* board = nullptr;

    // A pool each, on this object, so that every effect stands as a child of the factory.
    // Indexed by CandyColor.
    std::array<Core::ObjectPool*, 6> colorBombs{};
    Core::ObjectPool* dynamite = nullptr;
    Core::ObjectPool* megaColorBomb = nullptr;
    Core::ObjectPool* megaDynamite = nullptr;
    Core::ObjectPool* starExplosion = nullptr;

    // Takes the effect pool and the board from the objects the board stands on.
    void Initialize(const BoardObjects& scene);

    engine::GameObject* ShowFX_ColorBomb(CandyColor colorBlockType, engine::Vec3 pos);
    engine::GameObject* ShowFX_Dynamite(engine::Vec3 pos);
    engine::GameObject* ShowFX_MegaColorBomb(engine::Vec3 hitPos);
    engine::GameObject* ShowFX_MegaTNT(engine::Vec3 hitPos);
    engine::GameObject* ShowFX_MagicSoftExplosion(engine::Vec3 origin);
    // From the lightning pool, unrotated; it goes back by itself.
    engine::GameObject* ShowFX_LightningProjectile(engine::Vec3 origin);
    // From the fire-arrow pool, turned `rot_z` degrees about the view axis.
    engine::GameObject* CreateParticle_ArrowFire(float rot_z, engine::Vec3 pos);
    // Two arrows on the cell, along the direction's axis; nothing outside the board.
    void ShowFX_Arrow(int x, int y, StripeDirection direction);
    // Four arrows on cell index `idx`, one each way; nothing outside the board.
    void ShowFX_ArrowCross(int idx);
    // Three arrows side by side each way on cell index `idx`; nothing outside the board.
    void ShowFX_TripleArrow(int idx);

    // Returns this use of the effect; an effect that went back sooner (a pool reset) and was
    // taken again is left to its new use.
    engine::Routine ReturnToPoolAfter(Core::PoolRef<engine::GameObject> object, float seconds);

    // Ends every effect now: the one-off effects and the fire arrows go back to their pools.
    void Clear();

    // The number of one-off effects showing now.
    int liveEffectCount() const;

protected:
    void Awake() override;

private:
    // An instance from `pool` at `position`, its particles playing, sent back after `seconds`.
    engine::GameObject* Spawn(Core::ObjectPool* pool, engine::Vec3 position, float seconds);
    // Every pool of one-off effects.
    std::array<Core::ObjectPool*, 10> OneOffPools() const;
    // The world position of cell `idx`, when it is on the board.
    bool CellPosition(int idx, engine::Vec3& position) const;
};

}  // namespace Gemwick::Game::Common
