/*
 * Opens the map for a player at a chosen level, taps the chest or the wheel beside a level button,
 * and checks the reward in both the live player and the saved record. Start launches the framework
 * and builds the first map; each further EnterMap destroys that map and builds another over the
 * same launch, which is how a later visit is played. A button pointer belongs to the map it came
 * from, so it has to be fetched again after EnterMap. Popups are read from the top of the scene's
 * stack, and animations advance as the test steps the world.
 */
#include <gtest/gtest.h>

#include "core/BaseScene.h"
#include "engine/GameObject.h"
#include "flow/widgets/AlertPopup.h"
#include "flow/economy/EconomySetup.h"
#include "flow/map/LevelButton.h"
#include "flow/map/LevelScene.h"
#include "flow/map/MapBuilder.h"
#include "flow/map/rewards/SpinWheelPopup.h"
#include "flow/map/rewards/TreasureChestPopup.h"
#include "tests/flow/EconomyFixture.h"

namespace Gemwick::Testing {
namespace {

using Game::Popups::AlertPopup;
using Game::Popups::SpinWheelPopup;
using Game::Popups::TreasureChestPopup;
using Game::Scenes::LevelScene;

// The map over the economy of a booted framework, for a player whose daily gift was claimed a
// moment ago (so that no calendar opens by itself).
class MapRewardsTest : public EconomyTest {
protected:
    // The level is written into the record during the launch, before the map is built, so the
    // buttons already reflect it.
    void Start(int nextLevel) {
        Launch(nullptr, [&](Tandry::PlayerData& record) {
            record.nextLevel = nextLevel;
            record.dateLastPlayed = Tandry::FormatInvariant(clock.LocalNow());
        });
        EnterMap();
    }
    // The old map goes first, so two maps do not stand in the world together. The wait for `built`
    // has to come before Button walks the sections. Configuration changed between two calls takes
    // effect on the second.
    void EnterMap() {
        if (map != nullptr) world().world().Destroy(map->gameObject());
        map = &LevelScene::Create(world().world(), Game::Common::EconomyOf(manager()));
        ASSERT_TRUE(world().RunUntil([this] { return map->mapBuilder->built(); }, 5));
        world().StepFrames(2);
    }
    // Returns the first button with this number, or null when no section holds it.
    Game::UI::LevelButton* Button(int level) const {
        for (const auto* section : map->mapBuilder->Sections()) {
            for (Game::UI::LevelButton* button : section->buttons) {
                if (button->numLevel == level) return button;
            }
        }
        return nullptr;
    }
    Core::Popup* Top() const { return map->baseScene->currentPopup(); }
    // Taps the wheel beside `level`, whose every segment holds two bombs, and spins it.
    SpinWheelPopup* SpinTheWheel(int level) {
        // All eight segments are alike, so the prize is the same wherever the wheel stops. They
        // are set before the tap that opens the popup.
        manager().gameConfigSO.spinWheelItems = std::vector<Game::Common::SpinWheelItem>(
            8, {Game::Common::SpinWheelIType::Bomb, 2, "Bomb", "bomb"});
        Button(level)->OnWheelClick();
        auto* wheel = dynamic_cast<SpinWheelPopup*>(Top());
        if (wheel == nullptr) return nullptr;
        world().StepFrames(1);
        wheel->Spin();
        return wheel;
    }
    // The prize is announced by an AlertPopup above the wheel, so waiting for one also waits out
    // the spin. False means that none came within the limit.
    bool PrizeShown() {
        return world().RunUntil([this] { return dynamic_cast<AlertPopup*>(Top()) != nullptr; }, 10);
    }

    LevelScene* map = nullptr;
};

// The player starts with 250 coins and the chest pays 20, hence 270 in memory and in the saved
// record.
TEST_F(MapRewardsTest, TheChestAtLevelTwentyPaysOnceAndIsGoneOnTheNextVisit) {
    Start(20);
    Game::UI::LevelButton* button = Button(20);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->treasureChest->activeSelf());
    button->OnChestClick();
    ASSERT_NE(dynamic_cast<TreasureChestPopup*>(Top()), nullptr);
    // Nothing here closes the popup: it pays and leaves the stack by itself.
    EXPECT_TRUE(world().RunUntil([this] { return Top() == nullptr; }, 10));
    EXPECT_EQ(player().coins, 270);
    EXPECT_EQ(Stored()->lastLevelChestOpened, 20);
    EXPECT_EQ(Stored()->coins, 270);

    // The second visit reads the saved chest level, 20, so the chest stays hidden, the plain level
    // button shows and the coins remain at 270.
    EnterMap();
    button = Button(20);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->treasureChest->activeSelf());
    EXPECT_TRUE(button->button->activeSelf());
    EXPECT_EQ(player().coins, 270);
}

// The chest's and the wheel's levels and the chest's coins are the configuration's.
TEST_F(MapRewardsTest, TheChestAndTheWheelStandWhereTheConfigurationPutsThem) {
    Start(10);
    // Start has already built a map with the default intervals, so these values need the second
    // EnterMap to show.
    manager().gameConfig.treasureChestInterval = 10;
    manager().gameConfig.treasureChestCoins = 5;
    manager().gameConfig.spinWheelInterval = 7;
    EnterMap();
    Game::UI::LevelButton* button = Button(10);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->treasureChest->activeSelf());
    ASSERT_NE(Button(30), nullptr);
    // With an interval of 7 the wheel leaves level 30, as 30 is not a multiple of 7.
    EXPECT_FALSE(Button(30)->wheelSpin->activeSelf());
    button->OnChestClick();
    EXPECT_TRUE(world().RunUntil([this] { return Top() == nullptr; }, 10));
    // 250 coins at the start and 5 from the chest.
    EXPECT_EQ(player().coins, 255);
}

TEST_F(MapRewardsTest, TheWheelAtLevelThirtyPaysItsPrizeAndIsUsedUp) {
    Start(31);
    manager().gameConfigSO.spinWheelItems = std::vector<Game::Common::SpinWheelItem>(
        8, {Game::Common::SpinWheelIType::Bomb, 2, "Bomb", "bomb"});
    Game::UI::LevelButton* button = Button(30);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->wheelSpin->activeSelf());
    button->OnWheelClick();
    auto* wheel = dynamic_cast<SpinWheelPopup*>(Top());
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->spinWheelItems.size(), 8u);
    world().StepFrames(1);
    wheel->Spin();
    EXPECT_TRUE(world().RunUntil([this] { return dynamic_cast<AlertPopup*>(Top()) != nullptr; }, 10));
    const auto stored = Stored();
    EXPECT_EQ(stored->GetBoosterAmount(static_cast<int>(Game::Common::BoosterType::Bomb)), 1);
    EXPECT_EQ(stored->GetFromlevelNumWithSpecialFeature(30), Tandry::SpecialButton::SpinWheel);

    // A second is longer than the closing animation, so the alert is gone before the map is
    // rebuilt.
    Top()->Close();
    world().Step(1);
    EnterMap();
    ASSERT_NE(Button(30), nullptr);
    EXPECT_FALSE(Button(30)->wheelSpin->activeSelf());
}

// Level 60 carries both rewards, so a record shared between them would show here: using the wheel
// must leave the last opened chest at 0, or the chest would be gone on the next visit.
TEST_F(MapRewardsTest, TheWheelKeepsItsOwnRecordAndTheChestBesideItStillPaysOnce) {
    Start(60);
    ASSERT_NE(SpinTheWheel(60), nullptr);
    ASSERT_TRUE(PrizeShown());
    Top()->Close();
    world().Step(1);
    EXPECT_EQ(Stored()->lastLevelChestOpened, 0);

    EnterMap();
    ASSERT_TRUE(Button(60)->treasureChest->activeSelf());
    Button(60)->OnChestClick();
    ASSERT_TRUE(world().RunUntil([this] { return Top() == nullptr; }, 10));
    EXPECT_EQ(Stored()->coins, 270);
    EXPECT_EQ(Stored()->lastLevelChestOpened, 60);
}

TEST_F(MapRewardsTest, TheBackKeyWaitsWhileTheWheelTurnsAndThePrizeIsPaid) {
    Start(31);
    SpinWheelPopup* wheel = SpinTheWheel(30);
    ASSERT_NE(wheel, nullptr);
    // Half a second into the spin the wheel is still turning, so the back key must leave the popup
    // on top.
    world().Step(0.5f);
    world().world().input().PushBackKey();
    world().StepFrames(2);
    EXPECT_EQ(Top(), wheel);
    ASSERT_TRUE(PrizeShown());
    EXPECT_EQ(Stored()->GetBoosterAmount(static_cast<int>(Game::Common::BoosterType::Bomb)), 1);
}

}  // namespace
}  // namespace Gemwick::Testing
