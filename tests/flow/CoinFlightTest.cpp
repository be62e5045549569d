/*
 * Follows coins that fly across the screen to a counter while they are paid into the balance.
 * SetUp launches with 100 coins and keeps the canvas, whose sortingOrder is raised during a flight
 * and has to return to 0. Counter places the bar, Flight builds the animation with fixed timings,
 * and Pay starts it; the tests then step the world and compare balance, counter and coins. The bar
 * must exist before the flight, for without one the coins are paid but do not fly.
 */
#include <gtest/gtest.h>

#include "core/BaseScene.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "flow/economy/BuyCoinsBar.h"
#include "flow/economy/CoinsHolderAnim.h"
#include "tests/flow/EconomyFixture.h"

namespace Gemwick::Testing {
namespace {

using Game::UI::BuyCoinsBar;
using Game::UI::CoinsHolderAnim;
using Tandry::CoinSource;

class CoinFlightTest : public EconomyTest {
protected:
    void SetUp() override {
        Launch(nullptr, [](Tandry::PlayerData& record) { record.coins = 100; });
        canvas = scene().canvas->GetComponent<engine::ui::Canvas>();
    }

    // A counter at the top of the screen and a flight from the middle.
    BuyCoinsBar& Counter() {
        BuyCoinsBar& bar = BuyCoinsBar::Create(*scene().canvas, scene());
        bar.gameObject().GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, -80}, {360, 100});
        world().StepFrames(1);
        return bar;
    }
    CoinsHolderAnim& Flight() {
        CoinsHolderAnim& flight = CoinsHolderAnim::Create(*scene().canvas, {0.5f, 0.5f}, {0, 0});
        // Short fixed timings let the steps in the tests be worked out by hand: a lead of 0.5
        // seconds, then 0.05 between coins.
        flight.timeBeforePlaying = 0.5f;
        flight.waitbetweenCoins = 0.05f;
        flight.waitTillFinish = 0.3f;
        return flight;
    }
    // stoi stops at the first character that is not a digit, and the counter writes thousands with
    // a comma, so this works only for balances below 1,000.
    int Shown(const BuyCoinsBar& bar) const { return std::stoi(bar.numCoinsText->text); }

    engine::ui::Canvas* canvas = nullptr;
};

TEST_F(CoinFlightTest, TwentyCoinsArePaidOneByOneAndShowOnTheCounterAsTheyLand) {
    BuyCoinsBar& bar = Counter();
    CoinsHolderAnim& flight = Flight();
    int finished = 0;
    flight.Pay(20, &coins(), CoinSource::TreasureChest, [&] { ++finished; });
    EXPECT_EQ(canvas->sortingOrder, CoinsHolderAnim::kFlightCanvasOrder);
    // Still inside the lead of 0.5 seconds, so no coin may have been paid yet.
    world().Step(0.45f);
    EXPECT_TRUE(received.empty());

    // While coins fly the counter lags behind the balance, never ahead of it, and moves on as
    // coins land; its shop waits.
    bool lagged = false;
    int lastShown = Shown(bar);
    while (finished == 0) {
        world().StepFrames(1);
        ASSERT_LE(Shown(bar), player().coins);
        ASSERT_GE(Shown(bar), lastShown);
        lagged = lagged || Shown(bar) < player().coins;
        lastShown = Shown(bar);
        // The loop also runs through the frames before the first coin leaves, when the shop need
        // not be blocked, so the check is tied to coins in flight.
        if (flight.coinsInFlight() > 0) {
            ASSERT_TRUE(bar.isDisabled) << world().world().time().time();
            bar.OnButtonPressed();
            ASSERT_EQ(top(), nullptr);
        }
        // Ends the loop with a failure if the finish callback never comes.
        ASSERT_LT(world().world().time().time(), 10.0f);
    }
    // A counter that simply matched the balance would pass both bounds in the loop; this shows
    // that it really fell behind.
    EXPECT_TRUE(lagged);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(player().coins, 120);
    EXPECT_EQ(Stored()->coins, 120);
    EXPECT_EQ(bar.numCoinsText->text, "120");
    // Each coin is its own payment, so 20 coins raise 20 events of 1 and not one event of 20.
    ASSERT_EQ(received.size(), 20u);
    EXPECT_EQ(Heard("Coin"), 20);
    for (const auto& event : received) {
        EXPECT_EQ(event.coinSource, CoinSource::TreasureChest);
        EXPECT_EQ(event.coinsObtained, 1);
    }
    // The counter is back as it was: under the popups, its shop open again.
    EXPECT_EQ(canvas->sortingOrder, 0);
    EXPECT_EQ(flight.coinsInFlight(), 0);
    bar.OnButtonPressed();
    EXPECT_NE(top(), nullptr);
}

TEST_F(CoinFlightTest, ACoinCurvesToTheCounterAndComesBackToItsPlace) {
    Counter();
    CoinsHolderAnim& flight = Flight();
    auto* coin = flight.coins[0]->gameObject().GetComponent<engine::ui::RectTransform>();
    // Kept because the coin object has to be back in this place after its flight.
    const engine::Vec2 start = coin->anchoredPosition;
    flight.Pay(1, &coins(), CoinSource::TreasureChest);
    world().Step(0.5f);
    ASSERT_TRUE(coin->gameObject().activeSelf());
    const engine::Vec2 target = flight.coins[0]->destination;
    // The counter's coin picture, above the start point.
    EXPECT_GT(target.y, 500.0f);
    // Both start outside the scales expected, 2 above and 0 below, so the first frame measured
    // replaces them.
    float smallest = 2.0f;
    float largest = 0.0f;
    while (coin->gameObject().activeSelf()) {
        world().StepFrames(1);
        smallest = std::min(smallest, coin->transform().localScale().x);
        largest = std::max(largest, coin->transform().localScale().x);
        ASSERT_LT(world().world().time().time(), 5.0f);
    }
    // It grows on its way and shrinks as it arrives, and is ready where it began.
    EXPECT_FLOAT_EQ(largest, 1.0f);
    EXPECT_LE(smallest, 0.3f);
    EXPECT_EQ(coin->anchoredPosition, start);
    EXPECT_EQ(flight.coinsInFlight(), 0);
}

TEST_F(CoinFlightTest, WithoutACounterTheCoinsArePaidWithoutFlying) {
    CoinsHolderAnim& flight = Flight();
    flight.Pay(3, &coins(), CoinSource::WinpopupCoins);
    world().Step(0.5f);
    for (const auto* coin : flight.coins) EXPECT_FALSE(coin->gameObject().activeSelf());
    world().Step(1.0f);
    EXPECT_EQ(player().coins, 103);
}

TEST_F(CoinFlightTest, AFlightCutShortShowsEveryPaidCoinAndFreesTheCounter) {
    BuyCoinsBar& bar = Counter();
    CoinsHolderAnim& flight = Flight();
    flight.Pay(20, &coins(), CoinSource::TreasureChest);
    // This is 0.12 seconds past the lead. With 0.05 between coins only the first few have left, so
    // the flight is cut with most of the 20 still to come.
    world().Step(0.62f);
    ASSERT_GT(flight.coinsInFlight(), 0);
    // Taken before the flight is destroyed: the counter has to catch up with the coins already
    // paid, not with the 20 asked for.
    const int paid = player().coins;
    world().world().Destroy(flight.gameObject());
    world().StepFrames(1);
    EXPECT_EQ(Shown(bar), paid);
    EXPECT_EQ(canvas->sortingOrder, 0);
    bar.OnButtonPressed();
    EXPECT_NE(top(), nullptr);
}

}  // namespace
}  // namespace Gemwick::Testing
