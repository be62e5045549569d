/*
 * Checks what the gift, spin wheel and treasure chest popups pay out and when. Each test starts
 * the economy fixture, opens one popup, moves the world's clock past its animation and compares
 * coins, boosters and lives with fixed totals. Start comes first in every test, because it
 * registers these popups with the scene. Results are read from the live player and, in several
 * tests, from the stored record too, while the fixture's coin events show which source the coins
 * were booked under.
 */
#include <gtest/gtest.h>

#include "core/BaseScene.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/widgets/AlertPopup.h"
#include "flow/map/rewards/GiftPopup.h"
#include "flow/map/rewards/RewardPopups.h"
#include "flow/map/rewards/SpinWheelPopup.h"
#include "flow/map/rewards/TreasureChestPopup.h"
#include "services/GameEvents.h"
#include "tests/flow/EconomyFixture.h"

namespace Gemwick::Testing {
namespace {

using Game::Common::BoosterType;
using Game::Common::DailyBonusItem;
using Game::Common::DailyBonusType;
using Game::Common::SpinWheelIType;
using Game::Common::SpinWheelItem;
using Game::Popups::AlertPopup;
using Game::Popups::GiftPopup;
using Game::Popups::SpinWheelPopup;
using Game::Popups::TreasureChestPopup;
using Tandry::CoinSource;

class RewardPopupsTest : public EconomyTest {
protected:
    // The refill cost of 90 is there to be noticed: if a gift's lives were charged for, the
    // LivesRefilled case would end at 250 + 25 - 90 = 185 coins instead of 275.
    void Start() {
        config.livesRefillCost = 90;
        Launch(nullptr, [](Tandry::PlayerData& record) { record.nextLevel = 8; });
        Game::Popups::RegisterRewardPopups(scene());
    }
    // The set-up callback captures the local item list by reference, so it has to run before this
    // method returns. The callback given to Init counts payments in paidCalls, and one frame
    // passes before the test gets the popup.
    GiftPopup* OpenGift(std::vector<DailyBonusItem> items) {
        GiftPopup* gift = scene().OpenPopup<GiftPopup>(GiftPopup::kName, [&](GiftPopup& p) {
            p.Init(items, "giftBox", [this] { ++paidCalls; });
        });
        world().StepFrames(1);
        return gift;
    }
    int Booster(BoosterType type) { return player().GetBoosterAmount(static_cast<int>(type)); }
    int StoredBooster(BoosterType type) { return Stored()->GetBoosterAmount(static_cast<int>(type)); }
    void Reward(Tandry::RewardSourceName name) { world().Get<Tandry::GameEvents>().cb_RewardedGiven.Raise(Tandry::RewardSource{false, name}, {}); }

    int paidCalls = 0;
};

// The coins, bombs and lives are totals expected after the claim, not gains; doubled selects the
// video's path in place of the claim button.
struct GiftCase {
    const char* name;
    std::vector<DailyBonusItem> items;
    bool doubled;
    int coins;
    int bombs;
    int lives;
};

class GiftPays : public RewardPopupsTest, public ::testing::WithParamInterface<GiftCase> {};

// The player starts with 250 coins, 1 life and no bombs.
TEST_P(GiftPays, OnceItsClaimHasPlayed) {
    const GiftCase& c = GetParam();
    Start();
    // One life leaves room for a refill to show: only the case with a lives item may end at 5, the
    // others must still have 1.
    player().lives = 1;
    GiftPopup* gift = OpenGift(c.items);
    ASSERT_NE(gift, nullptr);
    const auto* animator = gift->gameObject().GetComponent<engine::Animator>();
    if (c.doubled) {
        // The video's reward starts the claim without a button press, and the first item's label
        // changes to its doubled amount at once.
        Reward(Tandry::RewardSourceName::RVDailyBonus);
        EXPECT_EQ(gift->textAmountFirst->text, Game::Popups::ItemAmountText(c.items[0], 2));
    } else {
        gift->OnClaimPressed();
    }
    ASSERT_EQ(animator->lastTrigger(), "claim");
    // Nothing is paid while the gift opens; a second claim or a late video changes nothing.
    world().Step(GiftPopup::kClaimSeconds - 0.1f);
    gift->OnClaimPressed();
    Reward(Tandry::RewardSourceName::RVDailyBonus);
    EXPECT_EQ(player().coins, 250);
    EXPECT_EQ(paidCalls, 0);
    // The two steps add up to kClaimSeconds + 0.1, so the payment is now due, counted from the
    // start of the first claim and not from the second press.
    world().Step(0.2f);

    EXPECT_EQ(paidCalls, 1);
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(player().coins, c.coins);
    EXPECT_EQ(Booster(BoosterType::Bomb), c.bombs);
    EXPECT_EQ(player().lives, c.lives);
    EXPECT_EQ(Stored()->coins, c.coins);
    EXPECT_EQ(StoredBooster(BoosterType::Bomb), c.bombs);
    for (const auto& event : received) EXPECT_EQ(event.coinSource, CoinSource::RewardedAd_Daily);
}

// Starting from 250 coins, a 50 coin gift gives 300, or 250 + 2 * 50 = 350 when doubled. A bomb
// item adds one bomb whatever its amount, two when doubled. The names become part of the test
// names, so GoogleTest needs them unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Items, GiftPays,
    ::testing::Values(GiftCase{"Coins", {{DailyBonusType::Coins3, 50, ""}}, false, 300, 0, 1},
                      GiftCase{"CoinsDoubledOfTheSameSource", {{DailyBonusType::Coins3, 50, ""}}, true, 350, 0, 1},
                      GiftCase{"ABombWhateverItsAmount", {{DailyBonusType::Bomb, 3, ""}}, false, 250, 1, 1},
                      GiftCase{"ABombDoubledIsTwo", {{DailyBonusType::Bomb, 3, ""}}, true, 250, 2, 1},
                      // The lives are part of the gift: they cost no coins.
                      GiftCase{"LivesRefilled", {{DailyBonusType::Coins1, 25, ""}, {DailyBonusType::Lives, 1, ""}}, false, 275, 0, 5}),
    [](const ::testing::TestParamInfo<GiftCase>& info) { return std::string(info.param.name); });

TEST_F(RewardPopupsTest, AGiftWithoutItsAnimatorPaysNothing) {
    Start();
    GiftPopup* gift = OpenGift({{DailyBonusType::Coins1, 25, ""}});
    ASSERT_NE(gift, nullptr);
    // Only the popup's pointer is cleared. The claim then never gets going, so even after more
    // than the whole claim time nothing is paid and the popup stays on top.
    gift->animator = nullptr;
    gift->OnClaimPressed();
    world().Step(GiftPopup::kClaimSeconds + 1);
    EXPECT_EQ(player().coins, 250);
    EXPECT_EQ(paidCalls, 0);
    EXPECT_EQ(top(), gift);
}

TEST_F(RewardPopupsTest, AGiftIgnoresTheVideosOfOtherOffers) {
    Start();
    GiftPopup* gift = OpenGift({{DailyBonusType::Coins1, 25, ""}});
    ASSERT_NE(gift, nullptr);
    std::vector<std::optional<Tandry::RewardSource>> asked;
    auto sub = world().Get<Tandry::GameEvents>().cb_RewardedButtonClick.Subscribe(
        [&](std::optional<Tandry::RewardSource> source, const Tandry::EventData_Level&) { asked.push_back(source); });
    // The request must carry this gift's own source name, since the reward that comes back is
    // matched by name: the other offer's reward raised below has to leave the gift unclaimed.
    gift->OnRewardedButtonClick();
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_TRUE(asked[0].has_value());
    EXPECT_EQ(asked[0]->name, Tandry::RewardSourceName::RVDailyBonus);
    Reward(Tandry::RewardSourceName::RVBuyCoinsPopup);
    world().Step(GiftPopup::kClaimSeconds + 1);
    EXPECT_FALSE(gift->claiming());
    EXPECT_EQ(player().coins, 250);
}

struct SpinCase {
    const char* name;
    SpinWheelItem item;
    int coins;
    int switches;
    std::string text;
};

class WheelPays : public RewardPopupsTest, public ::testing::WithParamInterface<SpinCase> {};

// Every segment holds the case's prize, so whatever is drawn pays it.
TEST_P(WheelPays, TheDrawnSegmentAndNamesIt) {
    const SpinCase& c = GetParam();
    Start();
    manager().gameConfigSO.spinWheelItems = std::vector<SpinWheelItem>(8, c.item);
    SpinWheelPopup* wheel = scene().OpenPopup<SpinWheelPopup>(SpinWheelPopup::kName, [](SpinWheelPopup& p) { p.SetInfo(); });
    ASSERT_NE(wheel, nullptr);
    world().StepFrames(1);
    wheel->Spin();
    EXPECT_TRUE(world().RunUntil([this] { return dynamic_cast<AlertPopup*>(top()) != nullptr; }, 10));
    auto* alert = dynamic_cast<AlertPopup*>(top());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->bodyText->text, c.text);
    EXPECT_EQ(alert->image->sprite, c.item.sprite);
    EXPECT_EQ(player().coins, c.coins);
    EXPECT_EQ(Stored()->coins, c.coins);
    EXPECT_EQ(StoredBooster(BoosterType::Switch), c.switches);
    for (const auto& event : received) EXPECT_EQ(event.coinSource, CoinSource::RewardedAd_Spin);
    EXPECT_TRUE(spent.empty());
}

// The expected text is the amount followed by the item's name, so amount 50 with the name "50
// Coins" reads "50 50 Coins". The coins add up as 250 + 50 = 300.
INSTANTIATE_TEST_SUITE_P(
    Prizes, WheelPays,
    ::testing::Values(SpinCase{"ASwitchAddsOneWhateverItsAmount", {SpinWheelIType::Switch, 3, "Switch", "switch"}, 250, 1,
                               "\n\nYou have won 3 Switch"},
                      SpinCase{"CoinsPayTheirAmount", {SpinWheelIType::Coins2, 50, "50 Coins", "coinsMedium"}, 300, 0,
                               "\n\nYou have won 50 50 Coins"}),
    [](const ::testing::TestParamInfo<SpinCase>& info) { return std::string(info.param.name); });

TEST_F(RewardPopupsTest, TheWheelIsFreeDrawsItsSegmentFromTheGamesGeneratorAndSpinsOnce) {
    Start();
    // Starting at 4 proves that opening the wheel writes the 0 read below; without it a key that
    // was never set could give the same result.
    settings.SetInt(SpinWheelPopup::numSpinsKey, 4);
    SpinWheelPopup* wheel = scene().OpenPopup<SpinWheelPopup>(SpinWheelPopup::kName, [](SpinWheelPopup& p) { p.SetInfo(); });
    ASSERT_NE(wheel, nullptr);
    world().StepFrames(1);
    EXPECT_FALSE(wheel->coinImage->activeSelf());
    EXPECT_FALSE(wheel->costText->gameObject().activeSelf());
    EXPECT_EQ(settings.GetInt(SpinWheelPopup::numSpinsKey), 0);
    ASSERT_EQ(wheel->spinWheelItems.size(), 8u);
    EXPECT_EQ(wheel->segments[6].amountText->text, std::to_string(wheel->spinWheelItems[6].amount));

    // A copy of the world's generator predicts the draw without advancing the real one. It has to
    // be taken right before Spin, as any draw in between would move the two apart.
    engine::Random expected = world().world().random();
    const int segment = expected.Range(0, 8);
    wheel->Spin();
    EXPECT_EQ(wheel->selectedItem, segment);
    EXPECT_EQ(wheel->wheelAnimator->lastTrigger(), SpinWheelPopup::kSegmentTriggers[static_cast<std::size_t>(segment)]);
    // A second spin while the wheel turns draws nothing.
    const engine::Random::State after = world().world().random().state();
    wheel->Spin();
    EXPECT_EQ(world().world().random().state(), after);
    EXPECT_TRUE(world().RunUntil([this] { return dynamic_cast<AlertPopup*>(top()) != nullptr; }, 10));
    EXPECT_TRUE(spent.empty());
}

TEST_F(RewardPopupsTest, ATreasureChestPaysTwentyCoinsOneByOneAndClosesAfterTheLast) {
    Start();
    auto* chest = scene().OpenPopup<TreasureChestPopup>(TreasureChestPopup::kName);
    ASSERT_NE(chest, nullptr);
    world().Step(1.5f);
    EXPECT_GT(player().coins, 250);
    EXPECT_LT(player().coins, 270);
    EXPECT_EQ(top(), chest);
    EXPECT_TRUE(world().RunUntil([this] { return top() == nullptr; }, 10));
    EXPECT_EQ(player().coins, 270);
    EXPECT_EQ(Stored()->coins, 270);
    ASSERT_EQ(received.size(), 20u);
    for (const auto& event : received) {
        EXPECT_EQ(event.coinSource, CoinSource::TreasureChest);
        EXPECT_EQ(event.coinsObtained, 1);
    }
}

TEST_F(RewardPopupsTest, ATreasureChestClosedEarlyStillPaysAllItsCoins) {
    Start();
    auto* chest = scene().OpenPopup<TreasureChestPopup>(TreasureChestPopup::kName);
    ASSERT_NE(chest, nullptr);
    // Closing at 1.2 s interrupts the payout; the 5 s that follow give the remaining coins time to
    // arrive, so payment must not depend on the popup staying open.
    world().Step(1.2f);
    chest->Close();
    world().Step(5);
    EXPECT_EQ(player().coins, 270);
    EXPECT_EQ(received.size(), 20u);
}

}  // namespace
}  // namespace Gemwick::Testing
