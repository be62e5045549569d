/*
 * Builds the board's effect pools and plays effects out of them. Awake makes one pool per effect
 * on a child object and then fills three lookup tables, so that callers can go from a colour,
 * element or block type to its pool by index. Play takes an instance from a pool, places it and
 * starts its particles. The pools must still be initialized after Awake, which the board does by
 * walking Pools.
 */
#include "board/FxPool.h"

#include "board/BoardArt.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"

namespace Gemwick::Game::Common {

namespace {

// `most` caps the instances showing at once: past it the oldest ends early, so that the busiest
// combos of a level allocate nothing once its pools have grown to their caps.
Core::ObjectPool* MakePool(engine::GameObject& owner, const char* name, float seconds, int particles, int initial,
                           int most, bool autoKill = true) {
    // The pool sits on its own object under the owner, named after the effect, so the child's name
    // tells which pool it is.
    engine::GameObject& object = owner.world().CreateObject(name, &owner);
    return &object.AddComponent<Core::ObjectPool>(BoardArt::Effect(name, seconds, particles, autoKill), initial, most);
}

// A candy's own burst, and one per cell a line sweeps: the lines of a colour bomb's striped
// combo may sweep the whole board at once.
constexpr int kCandyBursts = 24;
constexpr int kLineBursts = 81;
constexpr int kLayerBursts = 30;
constexpr int kLargeBursts = 9;

}  // namespace

// Passes the same number as initial size and as cap for each pool. The tables come last because
// they copy the pool pointers: filled any earlier they would hold nulls.
void FxPool::Awake() {
    engine::GameObject& o = gameObject();
    spawnParticles = MakePool(o, "spawnParticles", 0.5f, 10, kCandyBursts, kCandyBursts);
    blueCandyExplosion = MakePool(o, "blueCandyExplosion", 0.6f, 12, kCandyBursts, kCandyBursts);
    greenCandyExplosion = MakePool(o, "greenCandyExplosion", 0.6f, 12, kCandyBursts, kCandyBursts);
    orangeCandyExplosion = MakePool(o, "orangeCandyExplosion", 0.6f, 12, kCandyBursts, kCandyBursts);
    purpleCandyExplosion = MakePool(o, "purpleCandyExplosion", 0.6f, 12, kCandyBursts, kCandyBursts);
    redCandyExplosion = MakePool(o, "redCandyExplosion", 0.6f, 12, kCandyBursts, kCandyBursts);
    yellowCandyExplosion = MakePool(o, "yellowCandyExplosion", 0.6f, 12, kCandyBursts, kCandyBursts);
    horizontalStripedCandyExplosion = MakePool(o, "horizontalStripedCandyExplosion", 0.5f, 6, kLineBursts, kLineBursts);
    verticalStripedCandyExplosion = MakePool(o, "verticalStripedCandyExplosion", 0.5f, 6, kLineBursts, kLineBursts);
    horizontalBombExplosion = MakePool(o, "horizontalBombExplosion", 0.5f, 6, kLargeBursts, kLargeBursts);
    // The particles factory sends each fire arrow back itself, after its flight.
    arrowFireFxPool = MakePool(o, "arrowFire", 3.0f, 8, kCandyBursts, kCandyBursts, /*autoKill=*/false);
    lightningProjectileFxPool = MakePool(o, "lightningProjectile", 1.0f, 6, kLargeBursts, kLargeBursts);
    wrappedCandyExplosion = MakePool(o, "wrappedCandyExplosion", 0.8f, 20, kCandyBursts, kCandyBursts);
    colorBombExplosion = MakePool(o, "colorBombExplosion", 1.0f, 24, kLargeBursts, kLargeBursts);
    honeyExplosion = MakePool(o, "honeyExplosion", 0.6f, 10, kLayerBursts, kLayerBursts);
    iceExplosion = MakePool(o, "iceExplosion", 0.6f, 10, kLayerBursts, kLayerBursts);
    syrupExplosion = MakePool(o, "syrupExplosion", 0.6f, 10, kLayerBursts, kLayerBursts);
    marshmallowExplosion = MakePool(o, "marshmallowExplosion", 0.6f, 10, kLayerBursts, kLayerBursts);
    chocolateExplosion = MakePool(o, "chocolateExplosion", 0.6f, 10, kLayerBursts, kLayerBursts);
    collectableExplosion = MakePool(o, "collectableExplosion", 0.8f, 16, kLargeBursts, kLargeBursts);
    complimentTextPool = MakePool(o, "complimentText", 1.2f, 0, 4, 4);

    // Indexed by the CandyColor value, so the order here must follow that enum.
    candyExplosions = {blueCandyExplosion,   greenCandyExplosion, orangeCandyExplosion,
                       purpleCandyExplosion, redCandyExplosion,   yellowCandyExplosion};
    // Indexed by ElementType. The null entry stands for a cell without an element, and both syrups
    // share one pool. Play accepts the null and does nothing.
    elementExplosions = {nullptr, honeyExplosion, iceExplosion, syrupExplosion, syrupExplosion};
    specialBlockExplosions = {marshmallowExplosion, chocolateExplosion, nullptr};
}

// The board initializes and resets the pools through this list, so a pool made in Awake but left
// out here would get neither. syrupExplosion is listed once, although its table names it twice.
// The board dereferences the entries unchecked, so this must not be used before Awake has run.
std::array<FxPool::Pool, 21> FxPool::Pools() const {
    return {spawnParticles,        blueCandyExplosion,
            greenCandyExplosion,   orangeCandyExplosion,
            purpleCandyExplosion,  redCandyExplosion,
            yellowCandyExplosion,  horizontalStripedCandyExplosion,
            verticalStripedCandyExplosion, horizontalBombExplosion,
            arrowFireFxPool,       lightningProjectileFxPool,
            wrappedCandyExplosion, colorBombExplosion,
            honeyExplosion,        iceExplosion,
            syrupExplosion,        marshmallowExplosion,
            chocolateExplosion,    collectableExplosion,
            complimentTextPool};
}

// Returns the instance so that the caller can adjust it further, or null when there is no pool.
// The position is set before the particles start, so the burst begins at its new place and not
// where the instance was last used.
engine::GameObject* FxPool::Play(Pool pool, engine::Vec3 position) const {
    if (pool == nullptr) {
        return nullptr;
    }
    engine::GameObject& effect = pool->GetObject();
    effect.transform().SetPosition(position);
    PlayParticles(effect);
    return &effect;
}

// Goes through all components of the effect itself, since one object may carry several particle
// systems, but starts at most one per child and does not descend to grandchildren.
void FxPool::PlayParticles(engine::GameObject& effect) {
    for (const auto& component : effect.components()) {
        // The kind tag has to match before the static_cast, which checks nothing itself.
        if (component->kind() == engine::ParticleSystem::kKind) {
            static_cast<engine::ParticleSystem&>(*component).Play();
        }
    }
    for (engine::GameObject* child : effect.transform().children()) {
        if (auto* particles = child->GetComponent<engine::ParticleSystem>()) {
            particles->Play();
        }
    }
}

}  // namespace Gemwick::Game::Common
