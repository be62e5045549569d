#pragma once

#include <array>

#include "records/Enums.h"
#include "core/ObjectPool.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace Gemwick::Game::Common {

// The pooled effects of the board, one pool per effect. Each instance returns to its pool by
// itself once its effect has played.
class FxPool : public engine::Component {
public:
    using Pool = Core::ObjectPool*;

    Pool spawnParticles = nullptr;
    Pool blueCandyExplosion = nullptr;
    Pool greenCandyExplosion = nullptr;
    Pool orangeCandyExplosion = nullptr;
    Pool purpleCandyExplosion = nullptr;
    Pool redCandyExplosion = nullptr;
    Pool yellowCandyExplosion = nullptr;
    Pool horizontalStripedCandyExplosion = nullptr;
    Pool verticalStripedCandyExplosion = nullptr;
    Pool horizontalBombExplosion = nullptr;
    Pool arrowFireFxPool = nullptr;
    Pool lightningProjectileFxPool = nullptr;
    Pool wrappedCandyExplosion = nullptr;
    Pool colorBombExplosion = nullptr;
    Pool honeyExplosion = nullptr;
    Pool iceExplosion = nullptr;
    Pool syrupExplosion = nullptr;
    Pool marshmallowExplosion = nullptr;
    Pool chocolateExplosion = nullptr;
    Pool collectableExplosion = nullptr;
    Pool complimentTextPool = nullptr;

    std::array<Pool, 6> candyExplosions{};
    std::array<Pool, 5> elementExplosions{};
    std::array<Pool, 3> specialBlockExplosions{};

    Pool GetCandyExplosionPool(CandyColor color) const { return candyExplosions[static_cast<int>(color)]; }
    Pool GetStripedCandyExplosionPool(StripeDirection direction) const {
        return direction == StripeDirection::Vertical ? verticalStripedCandyExplosion : horizontalStripedCandyExplosion;
    }
    Pool GetElementExplosion(ElementType element) const { return elementExplosions[static_cast<int>(element)]; }
    Pool GetSpecialBlockExplosion(SpecialBlockType block) const {
        return specialBlockExplosions[static_cast<int>(block)];
    }

    // Every pool, in field order.
    std::array<Pool, 21> Pools() const;

    // Takes an instance of `pool`, puts it at `position` and plays its particles; nothing for
    // no pool.
    engine::GameObject* Play(Pool pool, engine::Vec3 position) const;
    // Starts every burst of an effect object, its own and its children's.
    static void PlayParticles(engine::GameObject& effect);

protected:
    void Awake() override;
};

}  // namespace Gemwick::Game::Common
