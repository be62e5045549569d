/*
 * Checks how a popup offers a rewarded video and how it learns that a reward was given. An offer
 * passes from InitializeRewardedButton to the framework's rewarded option source, which decides
 * whether the button shows; a click then reaches the popup's override. Rewards travel the other
 * way, raised on the world's GameEvents and heard by each living popup. Tests of the offer or the
 * request need a booted framework, while the reward event works in a bare world.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/AnimatedButton.h"
#include "core/Popup.h"
#include "engine/World.h"
#include "services/GameEvents.h"
#include "tests/support/BootFixture.h"

namespace Gemwick::Core {
namespace {

using Tandry::RewardSource;
using Tandry::RewardSourceName;

class OffersOutOfMoves final : public Tandry::IRewardedOptionSource {
public:
    bool ShouldShowRewardedOption(const RewardSource& rewardSource) const override {
        return rewardSource.name == RewardSourceName::RVOutOfMoves;
    }
};

// A popup that writes down its rewarded hooks.
class OfferPopup : public Popup {
public:
    int clicks = 0;
    std::vector<std::optional<RewardSource>> rewards;

    // Neither override calls the base class, so a click or a reward ends in these records and sets
    // off nothing else.
    void OnRewardedButtonClick() override { ++clicks; }
    void OnRewardGiven(std::optional<RewardSource> rewardSource, const Tandry::EventData_Level&) override {
        rewards.push_back(rewardSource);
    }
};

class PopupRewards : public Testing::FrameworkTest {
protected:
    // With a button, it is made as a child of the popup's object; without one, the popup's
    // rewardedAdButton is left as it was.
    OfferPopup& MakePopup(engine::World& world, bool withButton) {
        engine::GameObject& object = world.CreateObject("OfferPopup");
        auto& popup = object.AddComponent<OfferPopup>();
        if (withButton) popup.rewardedAdButton = &world.CreateObject("WatchButton", &object);
        return popup;
    }

    OffersOutOfMoves offers;
    const RewardSource outOfMoves{false, RewardSourceName::RVOutOfMoves};
    const RewardSource shop{false, RewardSourceName::RVShop};
};

TEST_F(PopupRewards, WithoutAButtonOrARootNoOfferIsShown) {
    engine::World world;
    EXPECT_FALSE(MakePopup(world, false).InitializeRewardedButton(outOfMoves));
    // This popup has a button, but its world was never booted, so no framework can approve the
    // offer. The button must end up inactive, not merely report false.
    OfferPopup& popup = MakePopup(world, true);
    EXPECT_FALSE(popup.InitializeRewardedButton(outOfMoves));
    EXPECT_FALSE(popup.rewardedAdButton->activeSelf());
}

TEST_F(PopupRewards, TheFrameworkDecidesAndTheButtonCallsTheOverride) {
    Tandry::TandrySetup plugins;
    plugins.rewardedOption = &offers;
    Testing::FrameworkLaunch launch(settings, clock, config, 1, plugins);
    ASSERT_TRUE(launch.RunBoot());
    OfferPopup& popup = MakePopup(launch.world(), true);

    EXPECT_FALSE(popup.InitializeRewardedButton(shop));
    EXPECT_FALSE(popup.rewardedAdButton->activeSelf());
    EXPECT_TRUE(popup.InitializeRewardedButton(outOfMoves));
    EXPECT_TRUE(popup.rewardedAdButton->activeSelf());
    // A second call for the same offer must not attach the click handler again: the single click
    // below has to count as 1, not 2.
    EXPECT_TRUE(popup.InitializeRewardedButton(outOfMoves));

    popup.rewardedAdButton->GetComponent<AnimatedButton>()->OnPointerClick();
    // Gives the button 0.2 s of world time before the click is counted.
    launch.world().Step(0.2f);
    EXPECT_EQ(popup.clicks, 1);
}

TEST_F(PopupRewards, TheClickAsksForAVideoWithTheLevelRecord) {
    Testing::FrameworkLaunch launch(settings, clock, config);
    ASSERT_TRUE(launch.RunBoot());
    std::vector<std::pair<std::optional<RewardSource>, int>> asked;
    // The token is kept in a local so that the subscription lasts until both clicks are made.
    auto token = launch.hub().cb_RewardedButtonClick.Subscribe(
        [&](std::optional<RewardSource> source, const Tandry::EventData_Level& level) {
            asked.emplace_back(source, level.coins);
        });
    OfferPopup& popup = MakePopup(launch.world(), true);
    popup.OnRewardedAdButtonClick(outOfMoves);
    // A click without a source is still passed on, as an empty optional, and not swallowed.
    popup.OnRewardedAdButtonClick(std::nullopt);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, outOfMoves);
    EXPECT_EQ(asked[0].second, 250);
    EXPECT_EQ(asked[1].first, std::nullopt);
}

TEST_F(PopupRewards, EveryOpenPopupHearsEveryRewardUntilItIsDestroyed) {
    engine::World world;
    OfferPopup& first = MakePopup(world, false);
    OfferPopup& second = MakePopup(world, false);
    world.Get<Tandry::GameEvents>().cb_RewardedGiven.Raise(shop, {});
    world.Destroy(first.gameObject());
    // Runs a frame so that the destruction is complete before the next reward is raised. The first
    // popup must not be touched after this.
    world.Tick(16'000);
    world.Get<Tandry::GameEvents>().cb_RewardedGiven.Raise(outOfMoves, {});
    EXPECT_EQ(second.rewards, (std::vector<std::optional<RewardSource>>{shop, outOfMoves}));
    world.Destroy(second.gameObject());
    world.Tick(16'000);
    // With both popups gone, a remaining subscriber would be a callback into a destroyed popup.
    EXPECT_FALSE(world.Get<Tandry::GameEvents>().cb_RewardedGiven.HasSubscribers());
}

}  // namespace
}  // namespace Gemwick::Core
