/*
 * Shows the board's large effects at world positions or cells and sends them back to their pools
 * on a timer. Awake builds the one-off pools on this object, while fire arrows and lightning come
 * from the fxPool that Initialize supplies. Spawn and CreateParticle_ArrowFire start
 * ReturnToPoolAfter for what they show; lightning gets no timer here. The cell-based calls turn an
 * index into a position through CellPosition, then fire arrows from it. Awake has to run before
 * Clear or liveEffectCount, and Initialize before an arrow or lightning is asked for.
 */
#include "board/ParticlesFactory.h"

#include "board/BoardArt.h"
#include "board/BoardSetup.h"
#include "board/FxPool.h"
#include "board/GameBoard.h"
#include "engine/World.h"

namespace Gemwick::Game::Common {

namespace {

constexpr float kArrowAngles[] = {0, 90, 180, 270};
// A cascade of tapped specials may show a few of one kind at once; past that the oldest ends
// early rather than the pool growing in play.
constexpr int kMostAtOnce = 6;

}  // namespace

// A colour bomb pool's slot is the numeric value of its colour, which ShowFX_ColorBomb uses to
// find it again. Each duration given to BigEffect is the same constant Spawn later waits for, so
// the two change together.
void ParticlesFactory::Awake() {
    auto pool = [this](Core::Template prefab) {
        return &gameObject().AddComponent<Core::ObjectPool>(std::move(prefab), 0, kMostAtOnce);
    };
    for (std::size_t i = 0; i < colorBombs.size(); ++i) {
        const auto color = static_cast<CandyColor>(i);
        colorBombs[i] = pool(BoardArt::BigEffect(BoardArt::ColorWord(color) + "ColorBombFx", kColorBombTime, 30, {18}));
    }
    dynamite = pool(BoardArt::BigEffect("dynamiteFx", kDynamiteTime, 30, {12}));
    megaColorBomb = pool(BoardArt::BigEffect("megaColorBomb", kMegaColorBombTime, 48, {30, 20}));
    megaDynamite = pool(BoardArt::BigEffect("megaDynamite", kMegaTntTime, 40, {24, 16}));
    starExplosion = pool(BoardArt::BigEffect("starExplosion", kStarExplosionTime, 24, {12}));
}

// Clear and liveEffectCount both walk this list, so a new one-off pool has to be added here as
// well as in Awake. The entries are null until Awake has run, and neither caller tests for that.
std::array<Core::ObjectPool*, 10> ParticlesFactory::OneOffPools() const {
    return {colorBombs[0], colorBombs[1], colorBombs[2], colorBombs[3], colorBombs[4],
            colorBombs[5], dynamite,      megaColorBomb, megaDynamite,  starExplosion};
}

void ParticlesFactory::Initialize(const BoardObjects& scene) {
    fxPool = scene.fxPool;
    board = scene.board;
}

// A null pool, as before Awake, shows nothing and gives null. The effect is moved before its
// particles start, so that they play at the new place. The caller only borrows the pointer: the
// timer started here gives the object back after `seconds`, and the pool may then hand it out
// again.
engine::GameObject* ParticlesFactory::Spawn(Core::ObjectPool* pool, engine::Vec3 position, float seconds) {
    if (pool == nullptr) {
        return nullptr;
    }
    engine::GameObject& effect = pool->GetObject();
    effect.transform().SetPosition(position);
    FxPool::PlayParticles(effect);
    StartRoutine(ReturnToPoolAfter(&effect, seconds));
    return &effect;
}

// The colour indexes the array unchecked, so its value must lie in 0 to 5.
engine::GameObject* ParticlesFactory::ShowFX_ColorBomb(CandyColor colorBlockType, engine::Vec3 pos) {
    return Spawn(colorBombs[static_cast<std::size_t>(colorBlockType)], pos, kColorBombTime);
}

engine::GameObject* ParticlesFactory::ShowFX_Dynamite(engine::Vec3 pos) { return Spawn(dynamite, pos, kDynamiteTime); }

engine::GameObject* ParticlesFactory::ShowFX_MegaColorBomb(engine::Vec3 hitPos) {
    return Spawn(megaColorBomb, hitPos, kMegaColorBombTime);
}

engine::GameObject* ParticlesFactory::ShowFX_MegaTNT(engine::Vec3 hitPos) {
    return Spawn(megaDynamite, hitPos, kMegaTntTime);
}

engine::GameObject* ParticlesFactory::ShowFX_MagicSoftExplosion(engine::Vec3 origin) {
    return Spawn(starExplosion, origin, kStarExplosionTime);
}

// The rotation is set on each use because a pooled projectile may still carry one from before.
engine::GameObject* ParticlesFactory::ShowFX_LightningProjectile(engine::Vec3 origin) {
    engine::GameObject* projectile = fxPool->Play(fxPool->lightningProjectileFxPool, origin);
    if (projectile != nullptr) {
        projectile->transform().SetLocalRotation(0);
    }
    return projectile;
}

engine::GameObject* ParticlesFactory::CreateParticle_ArrowFire(float rot_z, engine::Vec3 pos) {
    engine::GameObject* arrow = fxPool->Play(fxPool->arrowFireFxPool, pos);
    if (arrow != nullptr) {
        arrow->transform().SetLocalRotation(rot_z);
        StartRoutine(ReturnToPoolAfter(arrow, kArrowFireTime));
    }
    return arrow;
}

// `position` is written only on success. With 81 cells, indices 0 to 80 pass, while -1 and 81 give
// false.
bool ParticlesFactory::CellPosition(int idx, engine::Vec3& position) const {
    if (board == nullptr || idx < 0 || static_cast<std::size_t>(idx) >= board->grid().cellPositions().size()) {
        return false;
    }
    position = board->grid().CellPosition(idx);
    return true;
}

// The board is tested here as well because GetTileIdx is reached through it before CellPosition
// can make its own test. A vertical stripe fires at 0 and 180 degrees, a horizontal one at 90 and
// 270.
void ParticlesFactory::ShowFX_Arrow(int x, int y, StripeDirection direction) {
    engine::Vec3 pos;
    if (board == nullptr || !CellPosition(board->grid().GetTileIdx(x, y), pos)) {
        return;
    }
    const bool vertical = direction == StripeDirection::Vertical;
    CreateParticle_ArrowFire(vertical ? 0.0f : 90.0f, pos);
    CreateParticle_ArrowFire(vertical ? 180.0f : 270.0f, pos);
}

void ParticlesFactory::ShowFX_ArrowCross(int idx) {
    engine::Vec3 pos;
    if (!CellPosition(idx, pos)) {
        return;
    }
    for (const float angle : kArrowAngles) {
        CreateParticle_ArrowFire(angle, pos);
    }
}

void ParticlesFactory::ShowFX_TripleArrow(int idx) {
    engine::Vec3 pos;
    if (!CellPosition(idx, pos)) {
        return;
    }
    for (const float angle : kArrowAngles) {
        // The side arrows stand across the arrow's own axis.
        const bool alongX = angle == 0 || angle == 180;
        // At 0 and 180 degrees the side arrows stand 0.62 away in x, at 90 and 270 in y. Four
        // angles with three arrows each start twelve in all.
        const engine::Vec3 side =
            alongX ? engine::Vec3{kTripleArrowSpacing, 0, 0} : engine::Vec3{0, kTripleArrowSpacing, 0};
        CreateParticle_ArrowFire(angle, pos);
        CreateParticle_ArrowFire(angle, pos - side);
        CreateParticle_ArrowFire(angle, pos + side);
    }
}

// The reference is taken by value, so it lives in the coroutine across the wait, and the raw
// pointer is fetched only afterwards. Holding a plain pointer over the wait could end a later use
// of the same object.
engine::Routine ParticlesFactory::ReturnToPoolAfter(Core::PoolRef<engine::GameObject> object, float seconds) {
    co_await engine::WaitSeconds{seconds};
    engine::GameObject* alive = object.get();
    if (alive == nullptr) {
        co_return;
    }
    if (auto* marker = alive->GetComponent<Core::PooledObject>(); marker != nullptr && marker->pool != nullptr) {
        marker->pool->ReturnObject(*alive);
    } else {
        world().Destroy(*alive);
    }
}

// The pending timers are stopped first, since the resets bring the effects back themselves. fxPool
// may still be null here, when Initialize has not run.
void ParticlesFactory::Clear() {
    StopAllRoutines();
    for (Core::ObjectPool* pool : OneOffPools()) {
        pool->Reset();
    }
    if (fxPool != nullptr) {
        fxPool->arrowFireFxPool->Reset();
    }
}

int ParticlesFactory::liveEffectCount() const {
    int count = 0;
    for (const Core::ObjectPool* pool : OneOffPools()) {
        count += pool->activeCount();
    }
    return count;
}

}  // namespace Gemwick::Game::Common
