/*
 * Checks that the manager component is unique within a world. A second one added to the same world
 * takes its own object down, while the first stays reachable through Find across a scene load and
 * is gone from Find once its object is destroyed. The tests step a frame before such lookups, so
 * that pending destruction has been carried out. The last test needs no world and reads the
 * shipped configuration directly.
 */
#include <gtest/gtest.h>

#include "board/PuzzleMatchManager.h"
#include "engine/testing/TestWorld.h"

namespace {

using Gemwick::Game::Common::PuzzleMatchManager;

TEST(PuzzleMatchManager, OneInstanceThatSurvivesSceneLoads) {
    engine::testing::TestWorld world;
    auto& w = world.world();
    // The scene builds one plain object and no manager, so a manager found after the load must be
    // the one made before it.
    w.scenes().Register("Map", [](engine::World& scene) { scene.CreateObject("map"); });
    auto& first = w.CreateObject("app").AddComponent<PuzzleMatchManager>();
    EXPECT_EQ(w.Find<PuzzleMatchManager>(), &first);
    EXPECT_EQ(first.gameConfig.maxLives, 5);  // read from the shipped configuration

    // Held as a game object, not as the component, because adding the component destroys this
    // whole object and not just the duplicate.
    engine::GameObject& copy = w.CreateObject("app again");
    copy.AddComponent<PuzzleMatchManager>();
    EXPECT_TRUE(copy.destroyed());
    w.scenes().LoadScene("Map");
    world.StepFrames(1);
    EXPECT_EQ(w.Find<PuzzleMatchManager>(), &first);
    EXPECT_EQ(w.Find("app"), &first.gameObject());
    EXPECT_EQ(w.Find("app again"), nullptr);

    const auto offer = first.gameConfigSO.GetRewardSource(Tandry::RewardSourceName::RVOutOfMoves);
    ASSERT_TRUE(offer.has_value());
    EXPECT_TRUE(offer->shouldConsiderInterstitial);
    EXPECT_EQ(first.gameConfigSO.spinWheelItems.size(), 8u);
}

TEST(PuzzleMatchManager, InstanceGoesWithItsObjectAndEachWorldHasItsOwn) {
    engine::testing::TestWorld world;
    // Both worlds are alive together, so an instance shared between them would show up in the
    // lookup that expects null.
    engine::testing::TestWorld other;
    engine::GameObject& app = world.world().CreateObject("app");
    app.AddComponent<PuzzleMatchManager>();
    EXPECT_NE(world.Find<PuzzleMatchManager>(), nullptr);
    EXPECT_EQ(other.Find<PuzzleMatchManager>(), nullptr);
    auto& second = other.world().CreateObject("app").AddComponent<PuzzleMatchManager>();
    EXPECT_EQ(other.Find<PuzzleMatchManager>(), &second);
    world.world().Destroy(app);
    world.StepFrames(1);
    EXPECT_EQ(world.Find<PuzzleMatchManager>(), nullptr);
    EXPECT_EQ(other.Find<PuzzleMatchManager>(), &second);
}

// A popup passes on an offer that is not configured as none, and the ad framework then shows
// nothing: every source the game asks for must be in the shipped list.
TEST(PuzzleMatchManager, EveryRewardedOfferTheGameMakesIsShipped) {
    using Tandry::RewardSourceName;
    const auto shipped = Gemwick::Game::Common::GameConfigurationSO::Shipped();
    for (const RewardSourceName name :
         {RewardSourceName::RVOutOfMoves, RewardSourceName::RVExtraMovesBooster, RewardSourceName::RVExtraBooster,
          RewardSourceName::RVExtraCoins, RewardSourceName::RVDailyBonus, RewardSourceName::RVBuyCoinsPopup,
          RewardSourceName::RVGetLife}) {
        const auto offer = shipped.GetRewardSource(name);
        // Stops at the first missing source, since the next line dereferences the optional; the
        // message names it.
        ASSERT_TRUE(offer.has_value()) << Tandry::EnumName(name);
        EXPECT_EQ(offer->name, name);
    }
}

}  // namespace
