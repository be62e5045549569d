/*
 * Drives the purchase of boosters and extra moves, from the press that opens an offer to the
 * coins, stock and labels it leaves behind. The tests call Launch first, mostly with a callback
 * that seeds the player record, then open a popup directly or through a level's booster bar and
 * press its buttons. Results are read from the live player, from the stored copy and from the
 * fixture's event lists such as spent and boosterClicks. The parameterised part at the end taps
 * one slot of the start popup and follows a booster between the player's stock and the data a run
 * starts with.
 */
#include <gtest/gtest.h>

#include "board/GameBoard.h"
#include "core/BaseScene.h"
#include "engine/Ui.h"
#include "flow/widgets/AlertPopup.h"
#include "flow/level/GameScene.h"
#include "flow/level/GameUi.h"
#include "flow/economy/BoosterBar.h"
#include "flow/economy/BoosterUiElement.h"
#include "flow/economy/BuyBoosterButton.h"
#include "flow/economy/BuyBoostersPopup.h"
#include "flow/economy/BuyCoinsPopup.h"
#include "tests/flow/EconomyFixture.h"

namespace Gemwick::Testing {
namespace {

using Game::Common::BoosterType;
using Game::Popups::AlertPopup;
using Game::Popups::BuyBoostersPopup;
using Game::Popups::BuyCoinsPopup;
using Game::UI::BoosterUiElement;
using State = BoosterUiElement::ButtonState;

class BoosterShopTest : public EconomyTest {
protected:
    // The cast gives null both when nothing is open and when the top popup is of another type, so
    // a caller asserts on the result before using it.
    BuyBoostersPopup* Shop() const { return dynamic_cast<BuyBoostersPopup*>(top()); }
    int Limit(Game::Scenes::GameScene& level) const { return level.gameBoard->currentLimit(); }
};

TEST_F(BoosterShopTest, ABalanceOfExactlySixteenBuysABoosterToStartWith) {
    // The balance equals the price asserted below, so a check that asked for more coins than the
    // price would refuse this purchase.
    Launch(nullptr, [](Tandry::PlayerData& record) { record.coins = 16; });
    std::vector<int> shown;
    auto* popup = scene().OpenPopup<BuyBoostersPopup>("Popups/BuyBoostersPopup", [&](BuyBoostersPopup& p) {
        // The offer is set up inside the open callback. The last argument is told the new stock
        // after a purchase, which is how shown comes to hold a single 2.
        p.SetBooster(nullptr, BoosterType::Bomb, [&](int n) { shown.push_back(n); });
    });
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->prize, 16);
    EXPECT_EQ(popup->amount, 1);
    EXPECT_EQ(popup->boosterNameText->text, "Bomb");
    EXPECT_EQ(popup->boosterDescriptionText->text, "Destroy all the adjacent candies.");
    EXPECT_EQ(popup->boosterCostText->text, "16");
    popup->OnBuyButtonPressed();
    EXPECT_EQ(player().coins, 0);
    // A type never bought counts 1; the purchase adds one.
    EXPECT_EQ(player().GetBooster(BoosterType::Bomb), 2);
    EXPECT_EQ(shown, std::vector<int>{2});
    ASSERT_EQ(spent.size(), 1u);
    // The numbers are the balance before, the coins spent and the coins gained: 16 held, 16 spent,
    // 0 gained.
    EXPECT_EQ(spent[0], (Tandry::EventData_Coins{16, 16, 0, Tandry::CoinSource::Internal, Tandry::CoinTarget::Booster}));
}

TEST_F(BoosterShopTest, TooFewCoinsDetourThroughTheCoinShopBackToTheSameOffer) {
    // One coin short of the price of 16, so the press must take nothing and open the coin shop
    // instead.
    Launch(nullptr, [](Tandry::PlayerData& record) { record.coins = 15; });
    int calls = 0;
    auto* popup = scene().OpenPopup<BuyBoostersPopup>("Popups/BuyBoostersPopup", [&](BuyBoostersPopup& p) {
        p.SetBooster(nullptr, BoosterType::Switch, [&](int) { ++calls; });
    });
    ASSERT_NE(popup, nullptr);
    popup->OnBuyButtonPressed();
    EXPECT_EQ(player().coins, 15);
    EXPECT_TRUE(spent.empty());
    auto* coinShop = dynamic_cast<BuyCoinsPopup*>(top());
    ASSERT_NE(coinShop, nullptr);
    // The tag joins the popup's name to the booster type, so a visit to the coin shop can be told
    // apart by the offer that led to it.
    EXPECT_EQ(coinShop->openingSourceTag, "BuyBoostersPopup-Switch");
    // 15 + 100 makes 115, and the purchase at 16 further down leaves the 99 checked at the end.
    coins().BuyCoins(100, Tandry::CoinSource::Popup);
    coinShop->Close();
    BuyBoostersPopup* again = Shop();
    ASSERT_NE(again, nullptr);
    // The offer that comes back is a new popup, so a pointer kept from before the detour is not
    // the one on screen.
    EXPECT_NE(again, popup);
    EXPECT_EQ(again->boosterType, BoosterType::Switch);
    EXPECT_EQ(again->prize, 16);
    again->OnBuyButtonPressed();
    // The callback given to the first popup is carried over to the second. It runs once, for the
    // purchase that went through and not for the refused press.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(player().coins, 99);
}

// The button over the limit, the offer it opens and the alert all name the moves granted.
TEST_F(BoosterShopTest, ExtraMovesArriveHalfASecondAfterThePurchaseWithTheirAlert) {
    Launch(nullptr, [](Tandry::PlayerData& record) { record.coins = 100; });
    Game::Scenes::GameScene& level = OpenLevel(10);
    const int before = Limit(level);
    auto* popup = scene().OpenPopup<BuyBoostersPopup>("Popups/BuyBoostersPopup", [](BuyBoostersPopup& p) { p.SetMoves(); });
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->buyPopupType, Game::Popups::BuyPopupType::moves);
    EXPECT_EQ(popup->prize, manager().gameConfigSO.ExtraLifeWhileYouPlayPrice);
    EXPECT_EQ(level.gameUi->extraMovesText->text, "+3 moves");
    EXPECT_EQ(popup->boosterNameText->text, "3 extra moves!");
    EXPECT_EQ(popup->boosterDescriptionText->text, "Almost out of moves? Get more while you can!");
    EXPECT_EQ(popup->boosterAmountText->text, "+3");
    popup->OnBuyButtonPressed();
    EXPECT_EQ(player().coins, 100 - popup->prize);
    EXPECT_EQ(spent.at(0).coinTarget, Tandry::CoinTarget::Moves);
    // The coins go at once but the moves wait. At 60 frames a second half a second is 30 frames,
    // so 27 fall short of it and 27 + 5 = 32 go past it.
    world().StepFrames(27);
    EXPECT_EQ(Limit(level), before);
    // Nothing is on screen during the wait: the offer has closed and the alert comes only with the
    // moves.
    EXPECT_EQ(top(), nullptr);
    world().StepFrames(5);
    EXPECT_EQ(Limit(level), before + 3);
    EXPECT_EQ(level.gameUi->limitText->text, std::to_string(before + 3));
    auto* alert = dynamic_cast<AlertPopup*>(top());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->bodyText->text, "You got 3 extra moves!");
}

TEST_F(BoosterShopTest, TheBarButtonArmsABoosterInStockAndSellsOneOtherwise) {
    Launch(nullptr, [](Tandry::PlayerData& record) { record.coins = 100; });
    // Values unlike the 16 and 1 of the offers above show that this offer reads the configuration:
    // 30 coins for a pack of 3.
    manager().gameConfig.ingameBoosterCost[BoosterType::Bomb] = 30;
    manager().gameConfig.ingameBoosterAmount[BoosterType::Bomb] = 3;
    // The 0 has to be written, because a type never bought counts 1 and the bomb would then be in
    // stock instead of for sale.
    player().SetBoosterAmount(static_cast<int>(BoosterType::Bomb), 0);
    player().SetBoosterAmount(static_cast<int>(BoosterType::Lollipop), 2);
    Game::Scenes::GameScene& level = OpenLevel();
    Game::UI::BuyBoosterButton& bomb = *level.boosterBar->ButtonOf(BoosterType::Bomb);
    Game::UI::BuyBoosterButton& lollipop = *level.boosterBar->ButtonOf(BoosterType::Lollipop);
    EXPECT_EQ(lollipop.shownAmount, 2);
    EXPECT_TRUE(lollipop.amountGroup->activeSelf());
    EXPECT_FALSE(bomb.amountGroup->activeSelf());
    EXPECT_TRUE(bomb.moreGroup->activeSelf());

    lollipop.OnButtonPressed();
    EXPECT_TRUE(level.boosterMode);
    EXPECT_EQ(level.boosterButton, &lollipop);
    ASSERT_EQ(boosterClicks.size(), 1u);
    EXPECT_EQ(boosterClicks[0], (Tandry::EventData_BoosterButtons{static_cast<int>(BoosterType::Lollipop), 1, 100}));
    // Without this the level could still be in booster mode from the lollipop when the bomb's
    // press is checked below.
    level.DisableBoosterMode();

    bomb.OnButtonPressed();
    EXPECT_FALSE(level.boosterMode);
    BuyBoostersPopup* popup = Shop();
    ASSERT_NE(popup, nullptr);
    // The offer keeps hold of the button that opened it, and after the purchase that same button
    // shows the new count of 3 while the level stays open.
    EXPECT_EQ(popup->buyButton.get(), &bomb);
    EXPECT_EQ(popup->prize, 30);
    EXPECT_EQ(popup->amount, 3);
    popup->OnBuyButtonPressed();
    EXPECT_EQ(player().coins, 70);
    EXPECT_EQ(player().GetBoosterAmount(static_cast<int>(BoosterType::Bomb)), 3);
    EXPECT_EQ(Stored()->GetBoosterAmount(static_cast<int>(BoosterType::Bomb)), 3);
    EXPECT_EQ(bomb.amountText->text, "3");
    EXPECT_TRUE(bomb.amountGroup->activeSelf());

    // While the moves left are awarded the bar does nothing.
    const std::size_t clicks = boosterClicks.size();
    level.gameBoard->AwardSpecialCandies();
    world().StepFrames(1);
    // The press below proves something only while the award is running, so the test stops here if
    // it has not begun or is already over.
    ASSERT_TRUE(level.gameBoard->CurrentlyAwarding());
    lollipop.OnButtonPressed();
    EXPECT_FALSE(level.boosterMode);
    EXPECT_EQ(boosterClicks.size(), clicks);
}

// An armed booster shows: its button lit and larger, the board darkened under the instruction.
// A second tap on it puts it back unspent (the press is the button's, not a tap off the board
// that gives the booster up only for the button to arm it again); a tap on another booster arms
// that one instead.
TEST_F(BoosterShopTest, TheArmedBoosterShowsAndASecondPressDisarmsIt) {
    Launch();
    player().SetBoosterAmount(static_cast<int>(BoosterType::Lollipop), 2);
    player().SetBoosterAmount(static_cast<int>(BoosterType::Bomb), 1);
    Game::Scenes::GameScene& level = OpenLevel();
    Game::UI::BuyBoosterButton& lollipop = *level.boosterBar->ButtonOf(BoosterType::Lollipop);
    Game::UI::BuyBoosterButton& bomb = *level.boosterBar->ButtonOf(BoosterType::Bomb);
    // Read before the first tap, because the armed size is checked as a multiple of this resting
    // size.
    const float unarmed = lollipop.transform().localScale().x;
    // Checks the armed state as a whole, for the given button or for none when passed null: both
    // buttons, the panel and the level's mode have to agree. Half a second passes first, so that a
    // scale still on its way is not measured.
    const auto shows = [&](const Game::UI::BuyBoosterButton* armed) {
        world().Step(0.5f);
        for (const auto* button : {&lollipop, &bomb}) {
            EXPECT_EQ(button->armed(), button == armed) << button->gameObject().name();
            EXPECT_FLOAT_EQ(button->transform().localScale().x,
                            button == armed ? unarmed * Game::UI::BuyBoosterButton::kArmedScale : unarmed);
        }
        EXPECT_EQ(level.ingameBoosterPanel->gameObject().activeSelf(), armed != nullptr);
        EXPECT_EQ(level.boosterMode, armed != nullptr);
    };
    // These are taps on the screen and not direct calls to OnButtonPressed, so whatever else
    // reacts to a tap gets its turn too.
    TapOnScreen(lollipop.gameObject());
    shows(&lollipop);
    EXPECT_EQ(level.ingameBoosterText->text, "Select a tile for the lollipop:");
    EXPECT_EQ(level.ingameBoosterHint->text, Game::Scenes::GameScene::kDisarmHint);
    TapOnScreen(lollipop.gameObject());
    shows(nullptr);
    EXPECT_EQ(player().GetBoosterAmount(static_cast<int>(BoosterType::Lollipop)), 2);
    TapOnScreen(lollipop.gameObject());
    TapOnScreen(bomb.gameObject());
    // This also proves the lollipop was let go, since the check expects the button not passed in
    // to be unarmed and at its resting size.
    shows(&bomb);
    EXPECT_EQ(level.ingameBoosterText->text, "Select a tile for the bomb:");
    TapOnScreen(bomb.gameObject());
    shows(nullptr);
}

// The start popup's slot in each of its states, tapped once and twice.
struct SlotCase {
    // Becomes the name of the test instance, so it must be unique and hold no spaces or
    // punctuation.
    const char* name;
    // "+" for a slot that sells, "" for a locked one, otherwise the count shown.
    const char* text;
    int coins;
    State afterOneTap;
    int stockAfterOneTap;
    int armedAfterOneTap;
    // Taps add up: these values are read from the same slot after one more tap, not from a fresh
    // one.
    State afterTwoTaps;
    int stockAfterTwoTaps;
    int armedAfterTwoTaps;
};

// The parameter comes in through WithParamInterface, because EconomyTest already brings the
// googletest base class that TestWithParam would add a second time.
class BoosterSlot : public EconomyTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(BoosterSlot, MovesTheStockBetweenTheRecordAndTheRun) {
    const SlotCase& c = GetParam();
    Launch(nullptr, [&](Tandry::PlayerData& record) { record.coins = c.coins; });
    BoosterUiElement& slot = BoosterUiElement::Create(*scene().canvas, &scene());
    const std::string text = c.text;
    // An empty text selects the locked slot, which is set up without a booster type or a count and
    // shows a faded lock.
    if (text.empty()) {
        slot.InitializeEmpty();
        EXPECT_FLOAT_EQ(slot.bubbleImage->color.a, 0.4f);
        EXPECT_EQ(slot.bubbleImage->sprite, "lock");
    } else {
        slot.Initialize("colorBombCandy", BoosterType::ColorBomb, text);
    }
    // armed reads the temporary data for the coming run and stock reads the player's record. The
    // test follows the booster between these two.
    const auto armed = [this] { return Tandry::TandryManager::tempData(world()).GetListToStartWith(BoosterType::ColorBomb); };
    const auto stock = [this] { return player().GetBooster(BoosterType::ColorBomb); };

    // One handler serves each state of the slot, so the same call arms a booster, puts it back,
    // opens the shop or does nothing.
    slot.AddMoreButton();
    // A slot that sells opens the shop; buying there shows the new count.
    if (auto* shop = dynamic_cast<BuyBoostersPopup*>(top())) shop->OnBuyButtonPressed();
    EXPECT_EQ(slot.buttonState, c.afterOneTap);
    EXPECT_EQ(stock(), c.stockAfterOneTap);
    EXPECT_EQ(armed(), c.armedAfterOneTap);
    EXPECT_EQ(slot.tickImage->activeSelf(), c.afterOneTap == State::tick);

    slot.AddMoreButton();
    EXPECT_EQ(slot.buttonState, c.afterTwoTaps);
    EXPECT_EQ(stock(), c.stockAfterTwoTaps);
    EXPECT_EQ(armed(), c.armedAfterTwoTaps);

    // Closing the start popup puts an armed booster back, once.
    slot.CloseItem();
    // The second call must change nothing, or the player would gain a booster. In the case that
    // sells, 1 in stock and 1 armed become 2 and 0, and stay so.
    slot.CloseItem();
    EXPECT_EQ(armed(), 0);
    EXPECT_EQ(stock(), c.stockAfterTwoTaps + c.armedAfterTwoTaps);
}

// In the first case a stock of 1 goes to 0 with 1 armed, then back. In the second, 16 coins turn
// the starting 1 into 2, and the next tap arms one of them. The locked slot has 100 coins at hand,
// so its refusal is not for want of money.
INSTANTIATE_TEST_SUITE_P(
    States, BoosterSlot,
    ::testing::Values(SlotCase{"ACountArmsAndDisarms", "1", 0, State::tick, 0, 1, State::number, 1, 0},
                      SlotCase{"APlusSellsOneThenArmsIt", "+", 16, State::number, 2, 0, State::tick, 1, 1},
                      SlotCase{"ALockDoesNothing", "", 100, State::lockButton, 1, 0, State::lockButton, 1, 0}),
    [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Gemwick::Testing
