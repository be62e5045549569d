/*
 * These tests drive the goal counter and the score bar the way a level would and check what the
 * player would see and hear. The fixture builds a world with a canvas and records the name of each
 * clip played. A test creates its widget on that canvas, calls Fill to set the target, then feeds
 * it a game state or a score and reads the widget's public fields. Fill comes before the updates
 * because it sets the target or thresholds they are measured against, and it also resets a bar
 * that was used before.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "records/GameState.h"
#include "core/SoundManager.h"
#include "engine/Animator.h"
#include "engine/Ui.h"
#include "engine/testing/TestWorld.h"
#include "flow/widgets/GoalUiElement.h"
#include "flow/widgets/ProgressBar.h"
#include "services/PlayerData.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::UI {
namespace {

using Common::CandyColor;
using Common::GameState;

// A canvas with the sound service listening, for widgets to live on.
class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() {
        // The clip arrives as a view, so its text is copied into a string that the tests can still
        // read after the call.
        world.world().audio().onPlay = [this](std::string_view clip) { sounds.emplace_back(clip); };
        world.world().CreateObject("SoundManager").AddComponent<Core::SoundManager>();
        canvas = &world.world().CreateObject("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
    }

    engine::testing::TestWorld world;
    engine::GameObject* canvas = nullptr;
    std::vector<std::string> sounds;
};

TEST_F(WidgetTest, CandyGoalShowsWhatIsMissingAndStopsAtItsTarget) {
    GoalUiElement& goal = GoalUiElement::Create(*canvas);
    goal.Fill(std::make_shared<Common::CollectCandyGoal>(CandyColor::Red, 20));
    EXPECT_EQ(goal.image->sprite, "Game/RedCandy");
    EXPECT_EQ(goal.amountText->text, "20");
    EXPECT_FALSE(goal.tickImage->activeSelf());

    GameState state;
    // The shown number is the target less the collected amount, stopping at zero: 20 - 7 = 13,
    // while 25 collected shows 0 and not -5. The third step goes past a target already reached,
    // which would expose a second sound.
    const struct {
        int collected;
        const char* shown;
        bool ticked;
    } steps[] = {{7, "13", false}, {25, "0", true}, {30, "0", true}};
    for (const auto& step : steps) {
        state.collectedCandies[CandyColor::Red] = step.collected;
        goal.UpdateGoal(state);
        EXPECT_EQ(goal.amountText->text, step.shown) << step.collected;
        EXPECT_EQ(goal.tickImage->activeSelf(), step.ticked) << step.collected;
        EXPECT_EQ(goal.currentAmount, std::min(step.collected, 20));
    }
    // The goal sounds once, when it is reached.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "ReachedGoal"), 1);
}

TEST_F(WidgetTest, ChocolateGoalCompletesOnceTheBoardIsClear) {
    GoalUiElement& goal = GoalUiElement::Create(*canvas);
    auto chocolate = std::make_shared<Common::DestroyAllChocolateGoal>();
    goal.Fill(chocolate);
    EXPECT_EQ(goal.image->sprite, "Game/Chocolate");
    EXPECT_EQ(goal.amountText->text, "All");

    GameState state;
    goal.UpdateGoal(state);
    EXPECT_FALSE(goal.isCompleted());
    state.destroyedAllChocolates = true;
    goal.UpdateGoal(state);
    // The repeated update sends the same finished state again, so the count below proves that
    // completion sounds once and not on each update.
    goal.UpdateGoal(state);
    EXPECT_TRUE(goal.isCompleted());
    EXPECT_TRUE(chocolate->completed);
    EXPECT_TRUE(goal.tickImage->activeSelf());
    EXPECT_FALSE(goal.amountText->gameObject().activeSelf());
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "ReachedGoal"), 1);
}

TEST_F(WidgetTest, MissedGoalShowsTheCross) {
    GoalUiElement& goal = GoalUiElement::Create(*canvas);
    goal.Fill(std::make_shared<Common::CollectCandyGoal>(CandyColor::Blue, 5));
    // No UpdateGoal has run, so the cross and the hidden amount come from this call alone.
    goal.SetCompletedTick(false);
    EXPECT_TRUE(goal.crossImage->activeSelf());
    EXPECT_FALSE(goal.tickImage->activeSelf());
    EXPECT_FALSE(goal.amountText->gameObject().activeSelf());
}

TEST_F(WidgetTest, ScoreOfTheSecondThresholdLightsTwoStarsAtOnce) {
    ProgressBar& bar = ProgressBar::Create(*canvas, 500);
    world.StepFrames(1);
    // The check has to stop the test here, since the next lines dereference the pointer.
    ASSERT_NE(bar.avatarAnimator, nullptr);
    int happy = 0;
    bar.avatarAnimator->onTrigger = [&](std::string_view trigger) { happy += trigger == "Happy"; };
    bar.Fill(1000, 2000, 3000);
    // Drops whatever creating and filling the bar may have played, because the list is compared as
    // a whole below.
    sounds.clear();

    // The score equals the second threshold exactly, so reaching a threshold is enough. Both stars
    // are passed in one call, and each brings its own cheer and sound.
    bar.UpdateProgressBar(2000);
    EXPECT_TRUE(bar.star1Achieved);
    EXPECT_TRUE(bar.star2Achieved);
    EXPECT_FALSE(bar.star3Achieved);
    EXPECT_EQ(happy, 2);
    EXPECT_EQ(sounds, (std::vector<std::string>{"StarProgressBar", "StarProgressBar"}));
    EXPECT_EQ(bar.star2Image->image->sprite, bar.star2Image->onSprite);
    EXPECT_EQ(bar.star3Image->image->sprite, bar.star3Image->offSprite);
}

// The score bar shows the avatar the player chose, as the map and the end popups do, and it
// is the shown one that cheers.
TEST_F(WidgetTest, TheScoreBarShowsTheChosenAvatar) {
    for (const int chosen : {0, 1}) {
        SCOPED_TRACE(chosen);
        // The player data is replaced before the bar is created, so the new bar meets the choice
        // of this round. Both rounds share one world.
        Tandry::TandryManager::playerData(world) =
            Tandry::PlayerData::FromJson(R"({"avatarSelected": )" + std::to_string(chosen) + "}");
        ProgressBar& bar = ProgressBar::Create(*canvas, 500);
        world.StepFrames(1);
        EXPECT_EQ(bar.girlAvatar->activeSelf(), chosen == 0);
        EXPECT_EQ(bar.boyAvatar->activeSelf(), chosen == 1);
        EXPECT_EQ(bar.avatarAnimator, chosen == 0 ? bar.girlAnimator : bar.boyAnimator);
    }
}

TEST_F(WidgetTest, BarFillsInWholePercentAndPlacesTheStars) {
    ProgressBar& bar = ProgressBar::Create(*canvas, 500);
    bar.Fill(1000, 2500, 5000);
    // 2499 of 5000 is 49.98 percent, which must show as 0.49: the fraction is cut, not rounded up
    // to 0.50.
    bar.UpdateProgressBar(2499);
    EXPECT_FLOAT_EQ(bar.progressBarImage->fillAmount, 0.49f);
    auto x = [](ProgressStar* star) {
        return star->gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition.x;
    };
    // A star stands at its threshold's share of the 500 width, with the third threshold as the
    // full length: 1000 / 5000 * 500 = 100 and 2500 / 5000 * 500 = 250.
    EXPECT_FLOAT_EQ(x(bar.star1Image), 100);
    EXPECT_FLOAT_EQ(x(bar.star2Image), 250);
    EXPECT_FLOAT_EQ(x(bar.star3Image), 500);
}

TEST_F(WidgetTest, NewFillClearsTheStarsSoTheyLightAgain) {
    ProgressBar& bar = ProgressBar::Create(*canvas, 500);
    bar.Fill(100, 200, 300);
    bar.UpdateProgressBar(300);
    ASSERT_TRUE(bar.star3Achieved);
    // The thresholds are the same as before, so the reset can't depend on them changing.
    bar.Fill(100, 200, 300);
    EXPECT_FALSE(bar.star1Achieved || bar.star2Achieved || bar.star3Achieved);
    EXPECT_FLOAT_EQ(bar.progressBarImage->fillAmount, 0);
    EXPECT_EQ(bar.star1Image->image->sprite, bar.star1Image->offSprite);
    sounds.clear();
    // 150 lies between the first two thresholds, so exactly one star lights and one sound plays. A
    // star flag left over from the first round would keep it silent.
    bar.UpdateProgressBar(150);
    EXPECT_TRUE(bar.star1Achieved);
    EXPECT_EQ(sounds.size(), 1u);
}

}  // namespace
}  // namespace Gemwick::Game::UI
