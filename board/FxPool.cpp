#include "board/FxPool.h"

#include "board/BoardArt.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"

namespace Gemwick::Game::Common {

namespace {

Core::ObjectPool* MakePool(engine::GameObject& owner, const char* name, float seconds, int particles, int initial,
                           bool autoKill = true) {
    engine::GameObject& object = owner.world().CreateObject(name, &owner);
    return &object.AddComponent<Core::ObjectPool>(BoardArt::Effect(name, seconds, particles, autoKill), initial);
}

}  // namespace

void FxPool::Awake() {
    engine::GameObject& o = gameObject();
    spawnParticles = MakePool(o, "spawnParticles", 0.5f, 10, 6);
    blueCandyExplosion = MakePool(o, "blueCandyExplosion", 0.6f, 12, 6);
    greenCandyExplosion = MakePool(o, "greenCandyExplosion", 0.6f, 12, 6);
    orangeCandyExplosion = MakePool(o, "orangeCandyExplosion", 0.6f, 12, 6);
    purpleCandyExplosion = MakePool(o, "purpleCandyExplosion", 0.6f, 12, 6);
    redCandyExplosion = MakePool(o, "redCandyExplosion", 0.6f, 12, 6);
    yellowCandyExplosion = MakePool(o, "yellowCandyExplosion", 0.6f, 12, 6);
    horizontalStripedCandyExplosion = MakePool(o, "horizontalStripedCandyExplosion", 0.5f, 6, 9);
    verticalStripedCandyExplosion = MakePool(o, "verticalStripedCandyExplosion", 0.5f, 6, 9);
    horizontalBombExplosion = MakePool(o, "horizontalBombExplosion", 0.5f, 6, 2);
    // The particles factory sends each fire arrow back itself, after its flight.
    arrowFireFxPool = MakePool(o, "arrowFire", 3.0f, 8, 12, /*autoKill=*/false);
    lightningProjectileFxPool = MakePool(o, "lightningProjectile", 1.0f, 6, 2);
    wrappedCandyExplosion = MakePool(o, "wrappedCandyExplosion", 0.8f, 20, 2);
    colorBombExplosion = MakePool(o, "colorBombExplosion", 1.0f, 24, 2);
    honeyExplosion = MakePool(o, "honeyExplosion", 0.6f, 10, 4);
    iceExplosion = MakePool(o, "iceExplosion", 0.6f, 10, 4);
    syrupExplosion = MakePool(o, "syrupExplosion", 0.6f, 10, 4);
    marshmallowExplosion = MakePool(o, "marshmallowExplosion", 0.6f, 10, 4);
    chocolateExplosion = MakePool(o, "chocolateExplosion", 0.6f, 10, 4);
    collectableExplosion = MakePool(o, "collectableExplosion", 0.8f, 16, 2);
    complimentTextPool = MakePool(o, "complimentText", 1.2f, 0, 2);

    candyExplosions = {blueCandyExplosion,   greenCandyExplosion, orangeCandyExplosion,
                       purpleCandyExplosion, redCandyExplosion,   yellowCandyExplosion};
    elementExplosions = {nullptr, honeyExplosion, iceExplosion, syrupExplosion, syrupExplosion};
    specialBlockExplosions = {marshmallowExplosion, chocolateExplosion, nullptr};
}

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

engine::GameObject* FxPool::Play(Pool pool, engine::Vec3 position) const {
    if (pool == nullptr) {
        return nullptr;
    }
    engine::GameObject& effect = pool->GetObject();
    effect.transform().SetPosition(position);
    PlayParticles(effect);
    return &effect;
}

void FxPool::PlayParticles(engine::GameObject& effect) {
    for (const auto& component : effect.components()) {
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
