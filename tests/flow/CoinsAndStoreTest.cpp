/*
 * Follows coins as they are spent, gained, bought in the shop or paid for a video, and checks that
 * balance, stored record, labels and events agree. A purchase starts with a press on a row and is
 * answered by the store some frames later, so the tests step the world and look at both sides of
 * that wait. The settings outlive Quit and Launch, which is how a purchase left unanswered reaches
 * the next launch. The fixture gathers the events in lists such as received, completed and failed.
 * One further test checks when a win is written to storage.
 */
#include <gtest/gtest.h>

#include "core/BaseScene.h"
#include "engine/Ui.h"
#include "board/GameBoard.h"
#include "engine/World.h"
#include "flow/widgets/AlertPopup.h"
#include "flow/level/GameScene.h"
#include "flow/economy/BuyCoinsBar.h"
#include "flow/economy/BuyCoinsPopup.h"
#include "flow/economy/BuyLivesPopup.h"
#include "flow/economy/IapManager.h"
#include "flow/economy/IapRow.h"
#include "services/GameEvents.h"
#include "tests/flow/EconomyFixture.h"

namespace Gemwick::Testing {
namespace {

using Game::Popups::AlertPopup;
using Game::Popups::BuyCoinsPopup;
using Game::Popups::IapRow;
using Tandry::CoinSource;
using Tandry::CoinTarget;
using Tandry::EventData_Coins;

// One change of the balance. A spend uses only target and a gain uses only source; the event
// carries both, with Internal as the source of a spend and Booster as the target of a gain.
struct CoinsCase {
    const char* name;
    int balance;
    bool spend;
    int amount;
    CoinSource source;
    CoinTarget target;
    int expectedBalance;
    // The event on the hub; none for a gain of the game's own.
    std::optional<EventData_Coins> event;
};

class CoinsChange : public EconomyTest, public ::testing::WithParamInterface<CoinsCase> {};

TEST_P(CoinsChange, MovesTheBalanceSavesAndTells) {
    const CoinsCase& c = GetParam();
    Launch(nullptr, [&](Tandry::PlayerData& record) { record.coins = c.balance; });
    std::vector<int> heard;
    auto listener = coins().Subscribe([&](int n) { heard.push_back(n); });
    if (c.spend) {
        coins().SpendCoins(c.amount, c.target);
    } else {
        coins().BuyCoins(c.amount, c.source);
    }
    EXPECT_EQ(player().coins, c.expectedBalance);
    EXPECT_EQ(Stored()->coins, c.expectedBalance);
    // The listener is told the new balance, not the change, and once per call.
    EXPECT_EQ(heard, std::vector<int>{c.expectedBalance});
    const auto& events = c.spend ? spent : received;
    // The opposite list must stay empty, so that a spend is not also reported as a gain or the
    // other way round.
    EXPECT_TRUE((c.spend ? received : spent).empty());
    if (c.event) {
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], *c.event);
    } else {
        EXPECT_TRUE(events.empty());
    }
}

// The internal gain, 30 + 100 = 130, is still saved and told to the listener; only the event is
// left out.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoinsChange,
    ::testing::Values(
        // Spending above the balance leaves 0, and the event still tells the whole amount.
        CoinsCase{"SpendingAboveTheBalanceFloorsAtZero", 30, true, 50, CoinSource::Internal, CoinTarget::Moves, 0,
                  EventData_Coins{30, 50, 0, CoinSource::Internal, CoinTarget::Moves}},
        CoinsCase{"SpendingTheWholeBalance", 16, true, 16, CoinSource::Internal, CoinTarget::Booster, 0,
                  EventData_Coins{16, 16, 0, CoinSource::Internal, CoinTarget::Booster}},
        CoinsCase{"AnInternalGainRaisesNothing", 30, false, 100, CoinSource::Internal, CoinTarget::Booster, 130,
                  std::nullopt},
        CoinsCase{"AStoreGainIsReported", 30, false, 500, CoinSource::Store, CoinTarget::Booster, 530,
                  EventData_Coins{30, 0, 500, CoinSource::Store, CoinTarget::Booster}}),
    [](const ::testing::TestParamInfo<CoinsCase>& info) { return std::string(info.param.name); });

TEST_F(EconomyTest, TheCoinCounterFollowsTheBalanceAndOpensTheShop) {
    Launch(nullptr, [](Tandry::PlayerData& record) { record.coins = 1250; });
    auto& bar = Game::UI::BuyCoinsBar::Create(*scene().canvas, scene());
    world().StepFrames(1);
    EXPECT_EQ(bar.numCoinsText->text, "1,250");
    coins().BuyCoins(1000000, CoinSource::Internal);
    // No frame runs between the gain and this check, so the label has to change within the call
    // itself.
    EXPECT_EQ(bar.numCoinsText->text, "1,001,250");
    // Passing true blocks the button and false frees it again, as the two presses show.
    bar.ActiveButton(true);
    bar.OnButtonPressed();
    EXPECT_EQ(top(), nullptr);
    bar.ActiveButton(false);
    bar.OnButtonPressed();
    auto* shop = dynamic_cast<BuyCoinsPopup*>(top());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->openingSourceTag, "LevelMap");
    EXPECT_EQ(storeOpenTags, std::vector<std::string>{"LevelMap"});
}

TEST_F(EconomyTest, TheShopOverALevelReportsTheLevelAndElsewhereNothing) {
    Launch();
    scene().OpenPopup<BuyCoinsPopup>("Popups/BuyCoinsPopup");
    ASSERT_EQ(storeOpenRecords.size(), 1u);
    // With no level open the shop still reports, but with a default record.
    EXPECT_EQ(storeOpenRecords[0], Tandry::EventData_Level{});

    Game::Scenes::GameScene& level = OpenLevel(20);
    Gemwick::Testing::Counters(*level.gameBoard).stepsTaken = 4;
    // The tag is set in the open callback, in time for the report that the shop makes on opening.
    scene().OpenPopup<BuyCoinsPopup>("Popups/BuyCoinsPopup",
                                     [](BuyCoinsPopup& shop) { shop.openingSourceTag = "LevelGoalsPopup"; });
    ASSERT_EQ(storeOpenRecords.size(), 2u);
    const Tandry::EventData_Level& record = storeOpenRecords[1];
    EXPECT_EQ(record.levelID, 1);
    EXPECT_EQ(record.stepsTaken, 4);
    // 250 coins and 5 lives are what a launch without a seeding callback gives; several tests
    // below count from this 250.
    EXPECT_EQ(record.coins, 250);
    EXPECT_EQ(record.lives, 5);
    // The moves the level began with, which the 4 steps taken do not lower.
    EXPECT_EQ(record.initialMoves, 20);
    EXPECT_EQ(record.score, 0);
    EXPECT_EQ(storeOpenTags.back(), "LevelGoalsPopup");
}

// The win's sequence turns the moves left into specials before the win popup; a kill in the
// middle of it stores nothing of the win, and its end stores all of it together.
TEST_F(EconomyTest, AWinIsStoredWholeOnceItsSequenceHasEnded) {
    Launch();
    Game::Scenes::GameScene& level = OpenLevel(20, true);
    // May be null when nothing has been stored yet, so the comparison further down reads a missing
    // record as level 0.
    const auto before = Stored();
    // The points are given directly instead of being played for, and CheckEndGame is then called
    // by hand to set off the win.
    Gemwick::Testing::AddScore(*level.gameBoard, 1000);
    level.CheckEndGame();
    world().Step(2.0f);
    // If the sequence had not begun or were already over, the stored record read next would say
    // nothing about its middle.
    ASSERT_TRUE(level.isPlayingEndGameSequence);
    const auto during = Stored();
    EXPECT_EQ(during == nullptr ? 0 : during->nextLevel, before == nullptr ? 0 : before->nextLevel);
    // The limit makes a win popup that never appears fail the test instead of holding it forever.
    ASSERT_TRUE(world().RunUntil([&] { return top() != nullptr && top()->popupName == "Popups/WinPopup"; }, 120));
    const auto after = Stored();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->nextLevel, 2);
    // The number of stars is read back and not fixed, since the sequence can still add to the
    // score. The coins then follow from it: one for each star on top of 250.
    const int stars = after->GetStarsAmount(1);
    EXPECT_GE(stars, 1);
    EXPECT_EQ(after->GetLevelScore(1), level.gameBoard->gameState().score);
    EXPECT_EQ(after->coins, 250 + stars);
}

class StoreTest : public EconomyTest {
protected:
    BuyCoinsPopup& OpenShop() {
        auto* shop = scene().OpenPopup<BuyCoinsPopup>("Popups/BuyCoinsPopup",
                                                       [](BuyCoinsPopup& s) { s.openingSourceTag = "LevelMap"; });
        // A failing ASSERT returns without a value and so cannot stand in a function that returns
        // a reference, which is why this is an EXPECT.
        EXPECT_NE(shop, nullptr);
        return *shop;
    }
    // Counts rows and not children: a child without an IapRow is passed over, and the rest keep
    // the order in which they hang under the parent.
    IapRow& Row(BuyCoinsPopup& shop, std::size_t i) {
        std::vector<IapRow*> rows;
        for (engine::GameObject* child : shop.iapItemsParent->transform().children()) {
            if (auto* row = child->GetComponent<IapRow>()) rows.push_back(row);
        }
        EXPECT_GT(rows.size(), i);
        // at throws when the shop has too few rows, where a plain index would read past the end.
        return *rows.at(i);
    }
    AlertPopup* Alert() const { return dynamic_cast<AlertPopup*>(top()); }
};

TEST_F(StoreTest, TheShopShowsThePacksWithTheConfiguredPrices) {
    Launch();
    BuyCoinsPopup& shop = OpenShop();
    const auto& items = manager().gameConfig.iapItems;
    // Asserted first because the rows are looked up by position below, as far as index 5.
    ASSERT_EQ(items.size(), 6u);
    IapRow& first = Row(shop, 0);
    EXPECT_EQ(first.numCoinsText->text, "500");
    EXPECT_EQ(first.priceText->text, "$0.99");
    EXPECT_FALSE(first.discount->activeSelf());
    IapRow& large = Row(shop, 2);
    EXPECT_EQ(large.priceText->text, "$4.99");
    EXPECT_EQ(large.discountText->text, "40%");
    EXPECT_TRUE(large.mostPopular->activeSelf());
    EXPECT_FALSE(large.bestValue->activeSelf());
    EXPECT_EQ(large.coinsImage->sprite, "coinsMediumSmall");
    EXPECT_TRUE(Row(shop, 5).bestValue->activeSelf());
    EXPECT_EQ(shop.numCoinsText->text, "250");
}

TEST_F(StoreTest, ACompletedPurchasePaysTheCoinsAndMarksThePlayer) {
    Launch();
    BuyCoinsPopup& shop = OpenShop();
    Row(shop, 0).OnPressed();
    ASSERT_EQ(purchaseClicks.size(), 1u);
    EXPECT_EQ(purchaseClicks[0].source, "LevelMap");
    EXPECT_EQ(purchaseClicks[0].id, "com.gemwick.coins.small");
    EXPECT_FLOAT_EQ(purchaseClicks[0].price, 0.99f);
    // Nothing is paid before the store answers.
    world().StepFrames(20);
    EXPECT_EQ(player().coins, 250);

    // The store answers between frame 20 and frame 40 after the press, and 250 + 500 = 750 arrives
    // with the answer.
    world().StepFrames(20);
    EXPECT_EQ(player().coins, 750);
    EXPECT_EQ(shop.numCoinsText->text, "750");
    EXPECT_EQ(Heard("CoinsPopButton"), 1);
    EXPECT_TRUE(player().IsIapMade());
    EXPECT_TRUE(Stored()->IsIapMade());
    EXPECT_EQ(Stored()->coins, 750);
    ASSERT_NE(Alert(), nullptr);
    EXPECT_EQ(Alert()->titleText->text, "Purchase");
    EXPECT_EQ(Alert()->bodyText->text, "You purchased 500 coins!");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].source, "LevelMap");
    EXPECT_EQ(completed[0].id, "com.gemwick.coins.small");
    EXPECT_EQ(completed[0].error, std::nullopt);
    ASSERT_EQ(received.size(), 1u);
    // Balance before, spent and gained: the event tells the 250 held before the purchase, not the
    // 750 after it.
    EXPECT_EQ(received[0], (EventData_Coins{250, 0, 500, CoinSource::Store, CoinTarget::Booster}));
    // The order is part of the check. Confirm comes after Purchased, and a purchase not yet
    // confirmed is taken up again at the next launch, so confirming too early would give up that
    // second chance. The 6 is the number of packs on offer.
    EXPECT_EQ(store().calls, (std::vector<std::string>{"Initialize 6", "InitiatePurchase com.gemwick.coins.small",
                                                        "Purchased com.gemwick.coins.small",
                                                        "Confirm com.gemwick.coins.small"}));
}

// The price is what a player taps to buy; while the store works on the purchase the price says
// so and the row takes no second tap, and the price comes back with the answer.
TEST_F(StoreTest, ThePriceBuysAndAPendingRowSaysSoAndTakesNoSecondTap) {
    Launch();
    BuyCoinsPopup& shop = OpenShop();
    IapRow& row = Row(shop, 0);
    TapOnScreen(*row.priceButton);
    ASSERT_EQ(purchaseClicks.size(), 1u);
    EXPECT_EQ(purchaseClicks[0].id, "com.gemwick.coins.small");
    EXPECT_EQ(row.priceText->text, IapRow::kPendingText);
    // Only the pressed row changes its text; its neighbour keeps its price.
    EXPECT_EQ(Row(shop, 1).priceText->text, "$1.99");
    TapOnScreen(*row.priceButton);
    // Both the price and the row itself are tried, since a tap on either might start a purchase.
    TapOnScreen(row.gameObject());
    EXPECT_EQ(purchaseClicks.size(), 1u);
    world().StepFrames(40);
    EXPECT_EQ(player().coins, 750);
    EXPECT_EQ(row.priceText->text, "$0.99");
    // An empty list shows that the extra taps never reached the store, which would have refused
    // them with an error.
    EXPECT_TRUE(failed.empty());
    // An alert left on top could catch the next tap, so it is closed and given a second to go.
    if (Alert() != nullptr) Alert()->Close();
    world().Step(1);
    TapOnScreen(*row.priceButton);
    EXPECT_EQ(purchaseClicks.size(), 2u);
}

// Answers for the plugin that decides whether a video is offered. The test flips one flag, and the
// answer is the same for whichever source asks.
struct VideosOffered final : Tandry::IRewardedOptionSource {
    bool offered = false;
    bool ShouldShowRewardedOption(const Tandry::RewardSource&) const override { return offered; }
};

float CentreX(const engine::GameObject* widget) {
    return widget->GetComponent<engine::ui::RectTransform>()->anchoredPosition.x;
}
// Added to or taken from CentreX, this gives the outer edges of a button.
float HalfWidth(const engine::GameObject* widget) {
    return widget->GetComponent<engine::ui::RectTransform>()->sizeDelta.x / 2;
}

// Without a video to offer the coin and lives shops stand their other button in the middle; with
// one, the two stand apart, centred together.
class ShopButtonsTest : public StoreTest {
protected:
    // Put in place by the constructor, before a test can call Launch. The source is a member, so
    // the pointer holds for as long as the fixture does.
    ShopButtonsTest() { plugins.rewardedOption = &videos; }
    VideosOffered videos;
};

TEST_F(ShopButtonsTest, TheShopsLayTheirButtonsOutWithOrWithoutTheVideo) {
    // Each answer gets a launch of its own, ended by Quit at the bottom of the loop, so the popups
    // of the first pass are not around in the second.
    for (const bool offered : {false, true}) {
        videos.offered = offered;
        Launch(nullptr, [](Tandry::PlayerData& record) {
            record.nextLevel = 8;
            // Fewer than the 5 lives of a plain launch, so there is something to refill.
            record.lives = 2;
        });
        BuyCoinsPopup& shop = OpenShop();
        auto* lives = scene().OpenPopup<Game::Popups::BuyLivesPopup>("Popups/BuyLivesPopup");
        ASSERT_NE(lives, nullptr);
        // Each pair runs from left to right. The video button is on the left in the coin shop and
        // on the right in the lives popup, so the loop first works out which of the two it is.
        const std::pair<engine::GameObject*, engine::GameObject*> rows[] = {
            {shop.rewardedAdButton.get(), shop.closeButton}, {lives->refillButton, lives->rewardedAdButton.get()}};
        for (const auto& [left, right] : rows) {
            engine::GameObject* video = left == shop.rewardedAdButton.get() ? left : right;
            engine::GameObject* other = video == left ? right : left;
            EXPECT_EQ(video->activeSelf(), offered);
            if (!offered) {
                EXPECT_FLOAT_EQ(CentreX(other), 0) << other->name() << " leaves a hole where the video was";
                continue;
            }
            EXPECT_GE(CentreX(right) - HalfWidth(right), CentreX(left) + HalfWidth(left)) << other->name();
            // The outer edges must mirror each other around 0. For example, two buttons 200 wide
            // at -110 and 110 reach from -210 to 210.
            EXPECT_FLOAT_EQ(CentreX(left) - HalfWidth(left), -(CentreX(right) + HalfWidth(right))) << other->name();
        }
        Quit();
    }
}

TEST_F(StoreTest, APurchaseCompletedAfterTheShopClosedPaysWithoutAnAlert) {
    Launch();
    BuyCoinsPopup& shop = OpenShop();
    Row(shop, 1).OnPressed();
    shop.Close();
    world().StepFrames(40);
    // The second pack adds 1,200 coins to the 250, although the shop that started the purchase is
    // closed.
    EXPECT_EQ(player().coins, 1450);
    EXPECT_EQ(top(), nullptr);
    ASSERT_EQ(completed.size(), 1u);
    // The source is the tag of the open shop, so once the shop has closed the event carries none.
    EXPECT_EQ(completed[0].source, std::nullopt);
}

// Each failure reason of the store, read from the settings as a player's machine would be
// set up, grants nothing and tells why.
class StoreFailure : public StoreTest, public ::testing::WithParamInterface<std::pair<int, const char*>> {};

TEST_P(StoreFailure, GrantsNothingAndTellsWhy) {
    const auto [reason, text] = GetParam();
    // Written before Launch, so that the store finds the reason in the settings from the start.
    settings.SetInt(Game::Common::DesktopStore::kFailureKey, reason);
    Launch();
    BuyCoinsPopup& shop = OpenShop();
    Row(shop, 0).OnPressed();
    world().StepFrames(40);
    EXPECT_EQ(player().coins, 250);
    EXPECT_FALSE(player().IsIapMade());
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(completed.empty());
    ASSERT_NE(Alert(), nullptr);
    EXPECT_EQ(Alert()->titleText->text, "Error");
    EXPECT_EQ(Alert()->bodyText->text, std::string("There was an error when purchasing 500 Coins: ") + text);
    ASSERT_EQ(failed.size(), 1u);
    // The event carries the same reason as the alert, but without the sentence around it.
    EXPECT_EQ(failed[0].error, text);
    EXPECT_EQ(failed[0].id, "com.gemwick.coins.small");
    EXPECT_EQ(failed[0].source, "LevelMap");
}

// 42 lies outside the known reasons and has to fall back to the same text as 7.
INSTANTIATE_TEST_SUITE_P(Reasons, StoreFailure,
                         ::testing::Values(std::pair{0, "Purchasing is not available."},
                                           std::pair{1, "Existing purchase pending."},
                                           std::pair{2, "Product is not available."}, std::pair{3, "Invalid signature."},
                                           std::pair{4, "User cancelled."}, std::pair{5, "Payment was declined."},
                                           std::pair{6, "Duplicate transaction."}, std::pair{7, "Unknown error."},
                                           std::pair{42, "Unknown error."}),
                         [](const ::testing::TestParamInfo<std::pair<int, const char*>>& info) {
                             // The number names the instance, because the texts contain spaces and
                             // two of them are equal.
                             return "Reason" + std::to_string(info.param.first);
                         });

TEST_F(StoreTest, ASecondPurchaseWhileOneIsPendingIsRefused) {
    Launch();
    BuyCoinsPopup& shop = OpenShop();
    Row(shop, 0).OnPressed();
    // A direct call gets past the block that stops a tap on a pending row, so here the purchase
    // itself has to be refused.
    Row(shop, 0).OnPressed();
    world().StepFrames(40);
    // The refusal leaves the first purchase alone: it still pays its 500, once.
    EXPECT_EQ(player().coins, 750);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].error, "Existing purchase pending.");
}

TEST_F(StoreTest, APurchaseThatTheGameNeverConfirmedIsDeliveredAtTheNextLaunchOnce) {
    Launch();
    Row(OpenShop(), 0).OnPressed();
    // Killed before the store answered: paid for, never delivered.
    world().StepFrames(5);
    Quit();
    Launch();
    // Launching does not pay at once; the purchase goes through the store's wait again and arrives
    // within the next 40 frames.
    EXPECT_EQ(player().coins, 250);
    world().StepFrames(40);
    EXPECT_EQ(player().coins, 750);
    EXPECT_EQ(Stored()->coins, 750);
    EXPECT_EQ(completed.size(), 1u);
    // The key marks a purchase that is still open, so it has to be gone once the coins are
    // delivered.
    EXPECT_FALSE(settings.HasKey(Game::Common::DesktopStore::kPendingKey));
    // Confirmed now: a third launch delivers nothing more.
    Quit();
    Launch();
    world().StepFrames(40);
    EXPECT_EQ(player().coins, 750);
    // The list keeps its entries from one launch to the next. The single entry is from the second
    // launch, and a repeated delivery would make it 2.
    EXPECT_EQ(completed.size(), 1u);
}

TEST_F(StoreTest, AnUnconfirmedPurchaseThatFailsAtTheNextLaunchEndsWithoutCoins) {
    Launch();
    Row(OpenShop(), 0).OnPressed();
    world().StepFrames(5);
    Quit();
    // Set only after the first session has ended, so the purchase starts normally and just the
    // answer at the next launch fails, with payment declined.
    settings.SetInt(Game::Common::DesktopStore::kFailureKey, 5);
    Launch();
    world().StepFrames(40);
    EXPECT_EQ(player().coins, 250);
    EXPECT_EQ(failed.size(), 1u);
    // A failure also closes the purchase. If the key stayed, the following launch would take it up
    // once more.
    EXPECT_FALSE(settings.HasKey(Game::Common::DesktopStore::kPendingKey));
}

TEST_F(StoreTest, TheRewardedVideoOfTheShopPaysAHundredCoinsOnlyForItsOwnSource) {
    Launch();
    BuyCoinsPopup& shop = OpenShop();
    std::vector<std::optional<Tandry::RewardSource>> asked;
    auto sub = world().Get<Tandry::GameEvents>().cb_RewardedButtonClick.Subscribe(
        [&](std::optional<Tandry::RewardSource> source, const Tandry::EventData_Level&) { asked.push_back(source); });
    // The press only asks for a video. Coins come later, when the reward is reported as given.
    shop.OnRewardedButtonClick();
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_TRUE(asked[0].has_value());
    EXPECT_EQ(asked[0]->name, Tandry::RewardSourceName::RVBuyCoinsPopup);

    // The same event also serves other videos, so a reward for another source comes first and must
    // neither pay nor close the shop.
    world().Get<Tandry::GameEvents>().cb_RewardedGiven.Raise(Tandry::RewardSource{false, Tandry::RewardSourceName::RVGetLife}, {});
    EXPECT_EQ(player().coins, 250);
    EXPECT_FALSE(shop.closing());
    // Hands back the very source the shop asked with, which makes the reward its own: 250 + 100 =
    // 350, and the shop closes itself.
    world().Get<Tandry::GameEvents>().cb_RewardedGiven.Raise(*asked[0], {});
    EXPECT_EQ(player().coins, 350);
    EXPECT_TRUE(shop.closing());
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].coinSource, CoinSource::RVBuyCoinsPopup);
}

}  // namespace
}  // namespace Gemwick::Testing
