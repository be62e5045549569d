/*
 * Plays board effects in a simulated world and checks which effect appears, where, and for how
 * long. A test builds a fresh BoardWorld, sets an effect off through the board or straight through
 * ParticlesFactory, and then steps the clock by hand; the slow-motion test drives a key instead.
 * Pooled effects are followed through the activeCount of their ObjectPool, one-off effects through
 * the factory's liveEffectCount. Lifetimes are pinned by stepping to shortly before the end and
 * then shortly past it, so the size of the steps is part of the check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "board/FxPool.h"
#include "board/GameBoard.h"
#include "board/ParticlesFactory.h"
#include "board/SlowMo.h"
#include "board/Tile.h"
#include "fixtures/BoardFixture.h"

namespace {

using namespace Gemwick::Testing;
using Gemwick::Core::ObjectPool;

// Six by six with no three alike in a row or column, so nothing matches by itself. Red is left
// out, which keeps the red specials placed on it from lining up with plain candies.
const std::vector<std::string> kBoard = {"GBYGBY", "YOBYGO", "BGYBOG", "GYBOGY", "OBGYBO", "YGOBYG"};

using Arrow = std::pair<float, engine::Vec3>;

// The tests should not depend on the order in which a pool lists its objects, so both the seen and
// the expected arrows go through this same sort before they are compared.
void SortArrows(std::vector<Arrow>& arrows) {
    std::sort(arrows.begin(), arrows.end(), [](const Arrow& a, const Arrow& b) {
        // Angle first, then x, then y: (0, x 1) comes before (0, x 2), which comes before (90, x
        // 0). z takes no part, so arrows differing in z alone may end up in either order.
        return std::tie(a.first, a.second.x, a.second.y) < std::tie(b.first, b.second.x, b.second.y);
    });
}

// Every arrow in flight, as (angle, position) pairs, sorted.
std::vector<Arrow> Arrows(const FxPool& fx) {
    std::vector<Arrow> arrows;
    for (engine::GameObject* arrow : fx.arrowFireFxPool->ActiveObjects()) {
        arrows.emplace_back(arrow->transform().localRotation(), arrow->transform().position());
    }
    SortArrows(arrows);
    return arrows;
}

TEST(BoardEffects, EachRemovedLayerPlaysTheEffectOfItsKind) {
    struct Case {
        const char* layer;
        ElementType element;
        ObjectPool* FxPool::*pool;
    };
    const Case cases[] = {
        {".h.", ElementType::Honey, &FxPool::honeyExplosion},
        {".i.", ElementType::Ice, &FxPool::iceExplosion},
        {".s.", ElementType::Syrup1, &FxPool::syrupExplosion},
        // A double syrup losing its first layer looks the same as a single one going.
        {".S.", ElementType::Syrup2, &FxPool::syrupExplosion},
    };
    for (const Case& c : cases) {
        // Row 0 is a ready match of three reds with the layer on its middle cell alone, so exactly
        // one layer effect is due, at cell index 1 + 0 * 3 = 1.
        BoardWorld w(LevelWithLayers({"RRR", "GBG"}, {c.layer, "..."}));
        GameBoard& b = w.board();
        const FxPool& fx = *b.links.fxPool;
        ASSERT_TRUE(BoardTestAccess::HandleMatches(b, false)) << c.layer;
        ObjectPool* expected = fx.*c.pool;
        EXPECT_EQ(fx.GetElementExplosion(c.element), expected) << c.layer;
        ASSERT_EQ(expected->activeCount(), 1) << c.layer;
        EXPECT_EQ(expected->ActiveObjects()[0]->transform().position(), b.grid().cellPositions()[1]) << c.layer;
        for (ObjectPool* other : {fx.honeyExplosion, fx.iceExplosion, fx.syrupExplosion}) {
            if (other != expected) {
                EXPECT_EQ(other->activeCount(), 0) << c.layer;
            }
        }
    }
}

TEST(BoardEffects, APooledExplosionIsIdleAfterItsTimeAndServesTheNextExplosion) {
    BoardWorld w(LevelFromRows(kBoard));
    GameBoard& b = w.board();
    ObjectPool& pool = *b.links.fxPool->colorBombExplosion;
    auto explodeBombAt = [&](int x) {
        w.Place(x, 0, PlacedKind::ColorBomb, CandyColor::Blue);
        w.Explode(x, 0);
    };
    explodeBombAt(0);
    ASSERT_EQ(pool.activeCount(), 1);
    engine::GameObject* first = pool.ActiveObjects()[0];
    const int made = pool.createdCount();
    // 0.95 s and then 0.95 + 0.1 = 1.05 s: the explosion has to go back to its pool about one
    // second after it began.
    w.world.Step(0.95f);
    EXPECT_EQ(pool.activeCount(), 1);
    w.world.Step(0.1f);
    EXPECT_EQ(pool.activeCount(), 0);

    explodeBombAt(1);
    ASSERT_EQ(pool.activeCount(), 1);
    // Same object and same count mean reuse, not a new instance. Since the object last stood on
    // cell 0, the position check below shows it was moved for its second use.
    EXPECT_EQ(pool.ActiveObjects()[0], first);
    EXPECT_EQ(pool.createdCount(), made);
    EXPECT_EQ(first->transform().position(), b.grid().cellPositions()[1]);
}

TEST(BoardEffects, ArrowsFlyFromTheCellAlongTheirAxesAndGoBack) {
    struct Case {
        const char* name;
        std::function<void(ParticlesFactory&)> show;
        // Angle and offset from the centre of cell (2, 3).
        std::vector<Arrow> arrows;
    };
    constexpr float d = ParticlesFactory::kTripleArrowSpacing;
    // Cells are numbered row by row: 2 + 3 * 6 = 20. On this board 0 to 35 are valid, so -1 and 36
    // in the table lie just outside, as does x = 6, and these cases expect no arrow at all.
    const int idx = 2 + 3 * 6;
    const Case cases[] = {
        {"a vertical pair", [](ParticlesFactory& f) { f.ShowFX_Arrow(2, 3, StripeDirection::Vertical); },
         {{0, {}}, {180, {}}}},
        {"a horizontal pair", [](ParticlesFactory& f) { f.ShowFX_Arrow(2, 3, StripeDirection::Horizontal); },
         {{90, {}}, {270, {}}}},
        {"a cross", [idx](ParticlesFactory& f) { f.ShowFX_ArrowCross(idx); },
         {{0, {}}, {90, {}}, {180, {}}, {270, {}}}},
        {"three abreast each way", [idx](ParticlesFactory& f) { f.ShowFX_TripleArrow(idx); },
         {{0, {}}, {0, {-d, 0, 0}}, {0, {d, 0, 0}},
          {90, {}}, {90, {0, -d, 0}}, {90, {0, d, 0}},
          {180, {}}, {180, {-d, 0, 0}}, {180, {d, 0, 0}},
          {270, {}}, {270, {0, -d, 0}}, {270, {0, d, 0}}}},
        {"a pair off the board", [](ParticlesFactory& f) { f.ShowFX_Arrow(6, 0, StripeDirection::Vertical); }, {}},
        {"a cross before the first cell", [](ParticlesFactory& f) { f.ShowFX_ArrowCross(-1); }, {}},
        {"a cross past the last cell", [](ParticlesFactory& f) { f.ShowFX_ArrowCross(36); }, {}},
        {"three abreast past the last cell", [](ParticlesFactory& f) { f.ShowFX_TripleArrow(36); }, {}},
    };
    for (const Case& c : cases) {
        BoardWorld w(LevelFromRows(kBoard));
        const FxPool& fx = *w.board().links.fxPool;
        c.show(*w.objects.particlesFactory);
        std::vector<Arrow> expected;
        for (const auto& [angle, offset] : c.arrows) {
            expected.emplace_back(angle, w.CellPosition(2, 3) + offset);
        }
        SortArrows(expected);
        EXPECT_EQ(Arrows(fx), expected) << c.name;
        // 0.05 s before the end the arrows are still out; the next step of 0.1 s carries the clock
        // 0.05 s past it. The cases without arrows must stay at zero both times.
        w.world.Step(ParticlesFactory::kArrowFireTime - 0.05f);
        EXPECT_EQ(fx.arrowFireFxPool->activeCount(), static_cast<int>(expected.size())) << c.name;
        w.world.Step(0.1f);
        EXPECT_EQ(fx.arrowFireFxPool->activeCount(), 0) << c.name;
    }
}

TEST(BoardEffects, LightningComesFromItsPoolUnrotated) {
    BoardWorld w(LevelFromRows(kBoard));
    ParticlesFactory& factory = *w.objects.particlesFactory;
    // An arrow turned by 90 degrees goes first, so a rotation carried over into the next effect
    // would show up in the lightning's.
    engine::GameObject* arrow = factory.CreateParticle_ArrowFire(90, w.CellPosition(0, 0));
    ASSERT_NE(arrow, nullptr);
    engine::GameObject* lightning = factory.ShowFX_LightningProjectile(w.CellPosition(1, 1));
    ASSERT_NE(lightning, nullptr);
    EXPECT_EQ(lightning->transform().rotation(), 0);
    EXPECT_EQ(lightning->transform().position(), w.CellPosition(1, 1));
    EXPECT_EQ(w.board().links.fxPool->lightningProjectileFxPool->activeCount(), 1);
}

TEST(BoardEffects, AnArrowThatWentBackEarlyAndFliesAgainStaysItsWholeNewTime) {
    BoardWorld w(LevelFromRows(kBoard));
    ParticlesFactory& factory = *w.objects.particlesFactory;
    ObjectPool& arrows = *w.board().links.fxPool->arrowFireFxPool;
    engine::GameObject* first = factory.CreateParticle_ArrowFire(0, w.CellPosition(0, 0));
    ASSERT_NE(first, nullptr);
    w.world.Step(1.0f);
    arrows.Reset();  // as a restart does
    w.world.Step(0.5f);
    engine::GameObject* second = factory.CreateParticle_ArrowFire(0, w.CellPosition(1, 1));
    ASSERT_EQ(second, first);  // the pool hands the same object out again
    // The first flight would have ended at 3 s: the second use flies until 4.5 s.
    w.world.Step(2.9f);
    // The clock stands at 1.0 + 0.5 + 2.9 = 4.4 s, past the 3 s at which the first flight was due
    // to end. A return still pending from that flight would have switched the reused object off by
    // now.
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(arrows.activeCount(), 1);
    w.world.Step(0.2f);
    EXPECT_FALSE(second->activeSelf());
}

TEST(BoardEffects, OneOffEffectsStayTheirTimeAndAreThenDestroyed) {
    struct Case {
        const char* name;
        std::function<engine::GameObject*(ParticlesFactory&, engine::Vec3)> show;
        const char* object;
        float seconds;
    };
    const Case cases[] = {
        {"colour bomb", [](ParticlesFactory& f, engine::Vec3 p) { return f.ShowFX_ColorBomb(CandyColor::Purple, p); },
         "purpleColorBombFx", 3.0f},
        {"dynamite", [](ParticlesFactory& f, engine::Vec3 p) { return f.ShowFX_Dynamite(p); }, "dynamiteFx", 3.0f},
        {"mega colour bomb", [](ParticlesFactory& f, engine::Vec3 p) { return f.ShowFX_MegaColorBomb(p); },
         "megaColorBomb", 3.5f},
        {"mega dynamite", [](ParticlesFactory& f, engine::Vec3 p) { return f.ShowFX_MegaTNT(p); }, "megaDynamite",
         2.5f},
        {"star explosion", [](ParticlesFactory& f, engine::Vec3 p) { return f.ShowFX_MagicSoftExplosion(p); },
         "starExplosion", 3.0f},
    };
    for (const Case& c : cases) {
        BoardWorld w(LevelFromRows(kBoard));
        ParticlesFactory& factory = *w.objects.particlesFactory;
        engine::GameObject* effect = c.show(factory, w.CellPosition(4, 1));
        ASSERT_NE(effect, nullptr) << c.name;
        EXPECT_EQ(effect->name(), c.object) << c.name;
        EXPECT_EQ(effect->transform().position(), w.CellPosition(4, 1)) << c.name;
        // From here on the factory's count tells whether the effect is alive; the object pointer
        // is not touched again, as the object may no longer exist.
        w.world.Step(c.seconds - 0.05f);
        EXPECT_EQ(factory.liveEffectCount(), 1) << c.name;
        w.world.Step(0.1f);
        EXPECT_EQ(factory.liveEffectCount(), 0) << c.name;
    }
}

TEST(BoardEffects, TappedSpecialsPlayTheirLargeEffects) {
    struct Case {
        const char* name;
        const char* row;  // the red specials of row 2; the one in column 2 is tapped
        const char* effect;
    };
    // In the row strings column 2 is the third character, so "..o" is a lone bomb under the tap
    // and "..oo" adds a neighbour in column 3 to merge with.
    const Case cases[] = {
        {"a tap colour bomb shows the bomb of its colour", "..o", "redColorBombFx"},
        {"a dynamite", "..@", "dynamiteFx"},
        {"two tap colour bombs merge into the mega bomb", "..oo", "megaColorBomb"},
        {"two dynamites merge into the mega dynamite", "..@@", "megaDynamite"},
    };
    for (const Case& c : cases) {
        BoardWorld w(LevelFromRows(kBoard), /*tapBoosters=*/true);
        GameBoard& b = w.board();
        w.PlaceSpecials({"", "", c.row}, CandyColor::Red);
        const int tapped = 2;
        w.PressCell(tapped, 2);
        w.ReleaseCell(tapped, 2);
        // By 0.7 s the effect must be showing and, with lifetimes of 2.5 s and more, not yet gone.
        // A merge counts as one effect: two separate ones would make liveEffectCount 2.
        w.world.Step(0.7f);
        const engine::GameObject* shown = w.objects.particlesFactory->transform().Find(c.effect);
        ASSERT_NE(shown, nullptr) << c.name;
        EXPECT_EQ(shown->transform().position(), w.CellPosition(tapped, 2)) << c.name;
        EXPECT_EQ(w.objects.particlesFactory->liveEffectCount(), 1) << c.name;
        ASSERT_TRUE(w.world.RunUntil([&] { return !b.inputLocked(); }, 60)) << c.name;
        EXPECT_TRUE(w.world.RunUntil([&] { return w.objects.particlesFactory->liveEffectCount() == 0; }, 10))
            << c.name;
    }
}

TEST(BoardEffects, TheKeyOSlowsTimeDownAndBack) {
    BoardWorld w(LevelFromRows(kBoard));
    engine::World& world = w.engineWorld();
    auto* slowMo = world.Find("SlowMo")->GetComponent<Tandry::GameTools::Effects::SlowMo>();
    ASSERT_NE(slowMo, nullptr);
    world.input().PushKeyDown('o');
    w.world.StepFrames(1);
    EXPECT_TRUE(slowMo->isOn);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 0.2f);
    // The fixed step shrinks with the time scale, 0.02 * 0.2 = 0.004, and returns to 0.02 with it,
    // so a scaled second still holds the same number of steps.
    EXPECT_FLOAT_EQ(slowMo->fixedDeltaTime, 0.004f);
    w.world.StepFrames(1);
    EXPECT_TRUE(slowMo->isOn);  // a held key toggles once
    world.input().PushKeyDown('o');
    w.world.StepFrames(1);
    EXPECT_FALSE(slowMo->isOn);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(slowMo->fixedDeltaTime, 0.02f);
}

}  // namespace
