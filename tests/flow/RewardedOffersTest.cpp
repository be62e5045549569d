/*
 * Checks that the win, lives shop and no-moves popups each react to the reward of their own video
 * and leave another offer's reward alone. Each test brings the game to the state in which its
 * popup is open, raises a wrong reward first and compares, then raises the right one. The recorder
 * plugged in as interstitial manager shows whether the win popup asked for ads to be paused.
 */
#include <gtest/gtest.h>

#include "board/GameBoard.h"
#include "core/BaseScene.h"
#include "flow/economy/BuyLivesPopup.h"
#include "flow/level/GameScene.h"
#include "services/GameEvents.h"
#include "services/TandryManager.h"
#include "tests/flow/EconomyFixture.h"

namespace Gemwick::Testing {
namespace {

using Tandry::RewardSourceName;

// The interstitial manager as the popups see it: whether the next level exit skips its ad.
class PauseRecorder : public Tandry::IAdsManager {
public:
    void SetPauseAds(bool pause) override { paused = pause; }
    bool paused = false;
};

class RewardedOfferTest : public EconomyTest {
protected:
    // Plugged in by the constructor so that the recorder is in place before a test calls Launch.
    RewardedOfferTest() { plugins.interstitialAdsManager = &interstitial; }

    void Reward(RewardSourceName name) { world().Get<Tandry::GameEvents>().cb_RewardedGiven.Raise(Tandry::RewardSource{false, name}, {}); }
    bool TopIs(const std::string& name) const { return top() != nullptr && top()->popupName == name; }
    // A won level (three stars) with its win popup open.
    Game::Scenes::GameScene& Win() {
        Game::Scenes::GameScene& level = OpenLevel(20);
        Gemwick::Testing::AddScore(*level.gameBoard, 3000);
        level.CheckEndGame();
        // A failed wait is reported with EXPECT and not ASSERT, because ASSERT returns without a
        // value and this method returns a reference.
        EXPECT_TRUE(world().RunUntil([this] { return TopIs("Popups/WinPopup"); }, 10));
        world().StepFrames(1);
        return level;
    }

    PauseRecorder interstitial;
};

// Each offer pays for its own video only: another offer's video leaves everything as it was.
TEST_F(RewardedOfferTest, TheWinPopupsVideoDoublesTheCoinsOnTheMapAndTakesTheExitsInterstitial) {
    Launch();
    Win();
    Reward(RewardSourceName::RVGetLife);
    EXPECT_EQ(Tandry::TandryManager::tempData(world()).getRvCoinsInLevelScreen(), 0);
    EXPECT_FALSE(interstitial.paused);
    Reward(RewardSourceName::RVExtraCoins);
    EXPECT_EQ(Tandry::TandryManager::tempData(world()).getRvCoinsInLevelScreen(), 3);
    EXPECT_TRUE(interstitial.paused);
    Tandry::TandryManager::tempData(world()).SetRvCoinsInLevelScreen(0);
}

TEST_F(RewardedOfferTest, TheLivesShopsVideoGivesOneLife) {
    Launch(nullptr, [](Tandry::PlayerData& record) { record.nextLevel = 5; });
    // Two lives are taken so that there is room for one more: 5 - 2 = 3, and the video's life
    // makes 4.
    lives().RemoveLife();
    lives().RemoveLife();
    auto* popup = scene().OpenPopup<Game::Popups::BuyLivesPopup>("Popups/BuyLivesPopup");
    ASSERT_NE(popup, nullptr);
    Reward(RewardSourceName::RVExtraCoins);
    EXPECT_EQ(player().lives, 3);
    Reward(RewardSourceName::RVGetLife);
    EXPECT_EQ(player().lives, 4);
    EXPECT_EQ(Stored()->lives, 4);
    EXPECT_TRUE(popup->closing());
}

TEST_F(RewardedOfferTest, TheNoMovesPopupsVideoContinuesTheLevelWithTheConfiguredMoves) {
    Launch();
    Game::Scenes::GameScene& level = OpenLevel(20);
    Gemwick::Testing::SetLimit(*level.gameBoard, 0);
    level.CheckEndGame();
    ASSERT_TRUE(world().RunUntil([this] { return TopIs("Popups/NoMovesOrTimePopup"); }, 5));
    Reward(RewardSourceName::RVExtraCoins);
    EXPECT_TRUE(level.gameFinished);
    Reward(RewardSourceName::RVOutOfMoves);
    EXPECT_FALSE(level.gameFinished);
    // The limit was 0 when the level ended, so the limit afterwards equals the extra moves alone.
    EXPECT_EQ(level.gameBoard->currentLimit(), manager().gameConfig.numExtraMoves);
}

}  // namespace
}  // namespace Gemwick::Testing
