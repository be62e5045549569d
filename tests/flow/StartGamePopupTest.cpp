/*
 * Checks the popup that opens on the map before a level: its goals, stars and booster slots, and
 * what Close and Play do. Launch builds the map scene over the economy fixture, and Open then adds
 * a small level file with chosen goals and opens the popup for it, so Launch must come first. The
 * tests work on the popup's own fields and read the outcome from the player, the stored record,
 * the temporary data and the banner events the fixture records.
 */
#include <gtest/gtest.h>

#include "core/BaseScene.h"
#include "core/Transition.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/widgets/GoalUiElement.h"
#include "flow/Scenes.h"
#include "flow/economy/BoosterUiElement.h"
#include "flow/economy/EconomySetup.h"
#include "flow/map/LevelScene.h"
#include "flow/map/StartGamePopup.h"
#include "services/GameEvents.h"
#include "tests/flow/EconomyFixture.h"
#include "fixtures/BoardFixture.h"

namespace Gemwick::Testing {
namespace {

using Game::Common::BoosterType;
using Game::Popups::StartGamePopup;
using Game::UI::BoosterUiElement;

// Each of these constants is one goal object in level JSON; Open puts them inside the brackets of
// the goals list, so several are joined with a comma.
constexpr const char* kScore = R"({"$type": "Gemwick.Game.Common.ReachScoreGoal", "score": 1500})";
constexpr const char* kRed = R"({"$type": "Gemwick.Game.Common.CollectCandyGoal", "candyType": "Red", "amount": 5})";
constexpr const char* kBlue = R"({"$type": "Gemwick.Game.Common.CollectCandyGoal", "candyType": "Blue", "amount": 7})";

class StartPopupTest : public EconomyTest {
protected:
    // Hides the base method of the same name and calls it first, since the event hub and manager
    // used below come from the world it launches.
    void Launch(const std::function<void(Tandry::PlayerData&)>& setup = {}) {
        EconomyTest::Launch(nullptr, setup);
        Tandry::GameEvents& hub = world().Get<Tandry::GameEvents>();
        // Handles of an earlier launch are dropped first, so the list belongs to the current hub
        // only.
        subscriptions.clear();
        subscriptions.push_back(hub.cb_ShowBanner.Subscribe([this](std::int32_t level) { shown.push_back(level); }));
        subscriptions.push_back(hub.cb_DestroyBanner.Subscribe([this] { ++destroyed; }));
        // The daily bonus calendar counts as shown in this run, so that it opens over no start popup.
        Tandry::TandryManager::tempData(world()).SetAlreadyOpendDaily(true);
        engine::World& w = world().world();
        Game::Scenes::RegisterScenes(w, {false, nullptr, Game::Common::EconomyOf(manager())});
        map = &Game::Scenes::LevelScene::Create(w, Game::Common::EconomyOf(manager()));
        world().StepFrames(8);
    }
    // The start popup of level `number`, whose file has the given goals.
    StartGamePopup& Open(int number, const std::string& goals) {
        // For level 3 with the score goal, the text gets "id": 3 and a goals list holding that
        // single object. The file is added first, so that it is there when the popup opens.
        world().world().resources().Add(Tandry::PlayerData::GetLevelPath(number),
                                        LevelFromRows({"RGBY", "BYRG"}, "\"id\": " + std::to_string(number) +
                                                                            ", \"goals\": [" + goals + "]"));
        map->OpenStartPopup(number);
        auto* popup = dynamic_cast<StartGamePopup*>(map->baseScene->currentPopup());
        EXPECT_NE(popup, nullptr);
        world().StepFrames(1);
        return *popup;
    }

    Game::Scenes::LevelScene* map = nullptr;
    std::vector<std::int32_t> shown;
    int destroyed = 0;
    std::vector<Tandry::Subscription> subscriptions;
};

// The widgets count covers the goals other than the score. The score shows either in its group
// beside them or alone in its own item, never both in these cases.
struct GoalsCase {
    const char* name;
    std::string goals;
    std::size_t widgets;
    bool scoreBeside;
    bool scoreOnly;
    bool playAtScore;
};

class StartPopupGoals : public StartPopupTest, public ::testing::WithParamInterface<GoalsCase> {};

TEST_P(StartPopupGoals, ShowTheGoalsAndPlacePlayByTheScoreGoal) {
    const GoalsCase& c = GetParam();
    Launch();
    StartGamePopup& popup = Open(3, c.goals);
    EXPECT_EQ(popup.levelText->text, "Level 3");
    EXPECT_EQ(popup.goalGroup->transform().childCount(), static_cast<int>(c.widgets));
    EXPECT_EQ(popup.scoreGoalGroup->activeSelf(), c.scoreBeside);
    EXPECT_EQ(popup.scoreGoalOnlyItem->activeSelf(), c.scoreOnly);
    if (c.scoreBeside) {
        EXPECT_EQ(popup.scoreGoalAmountText->text, "1500");
    }
    if (c.scoreOnly) {
        EXPECT_EQ(popup.scoreGoalOnlyItemText->text, "1500");
    }
    EXPECT_EQ(popup.playButton->GetComponent<engine::ui::RectTransform>()->anchoredPosition,
              c.playAtScore ? popup.playButtonPositionScore : popup.playButtonPositionNoScore);
    EXPECT_EQ(shown, std::vector<std::int32_t>{3});
}

// The score goal gets no widget in the goal group: score plus red leaves one child, the score
// alone none. Play takes the score position only when the score stands beside other goals.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartPopupGoals,
    ::testing::Values(GoalsCase{"NoScoreGoal", std::string(kRed) + "," + kBlue, 2, false, false, false},
                      GoalsCase{"ScoreBesideOthers", std::string(kScore) + "," + kRed, 1, true, false, true},
                      GoalsCase{"OnlyAScore", kScore, 0, false, true, false}),
    [](const ::testing::TestParamInfo<GoalsCase>& info) { return std::string(info.param.name); });

TEST_F(StartPopupTest, LightsTheStoredStars) {
    Launch([](Tandry::PlayerData& record) { record.SetStarsAmount(4, 2); });
    StartGamePopup& popup = Open(4, kScore);
    std::vector<std::string> sprites;
    for (const auto* star : popup.starImages) sprites.push_back(star->sprite);
    EXPECT_EQ(sprites, (std::vector<std::string>{"starOn", "starOn", "starOff"}));
}

TEST_F(StartPopupTest, BoosterSlotsAreLockedBelowLevelSixAndShowTheStockFromThere) {
    Launch([](Tandry::PlayerData& record) {
        // Progress beyond both levels opened here shows that the lock follows the number of the
        // opened level and not how far the player has come. The first slot's type has no entry in
        // the map below.
        record.nextLevel = 9;
        record.boostersToStartWith = std::map<BoosterType, int>{{BoosterType::Bomb, 0}, {BoosterType::ColorBomb, 4}};
    });
    StartGamePopup& early = Open(5, kScore);
    ASSERT_EQ(early.boostersItems.size(), 3u);
    for (const BoosterUiElement* slot : early.boostersItems) {
        EXPECT_EQ(slot->buttonState, BoosterUiElement::ButtonState::lockButton);
    }
    early.OnCloseClicked();
    // Gives the first popup time to close fully before the next one opens; its slots are not
    // touched after this.
    world().Step(0.6f);
    StartGamePopup& later = Open(6, kScore);
    ASSERT_EQ(later.boostersItems.size(), 3u);
    // A type never seen counts as one; none left offers more.
    std::vector<std::string> texts;
    for (const BoosterUiElement* slot : later.boostersItems) texts.push_back(slot->amountText->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "+", "4"}));
    EXPECT_EQ(later.boostersItems[1]->buttonState, BoosterUiElement::ButtonState::buy);
}

TEST_F(StartPopupTest, CloseGivesArmedBoostersBackAndLeavesNothingToStartWith) {
    Launch([](Tandry::PlayerData& record) {
        record.nextLevel = 9;
        record.boostersToStartWith = std::map<BoosterType, int>{{BoosterType::ColorBomb, 4}};
    });
    StartGamePopup& popup = Open(7, kScore);
    // Slot 2 holds the colour bomb. Arming one moves it from the stock to the start list, 4 to 3
    // and 0 to 1, and closing has to move it back, leaving 4 in both the live and the stored
    // record.
    popup.boostersItems[2]->AddMoreButton();
    EXPECT_EQ(player().GetBooster(BoosterType::ColorBomb), 3);
    EXPECT_EQ(Tandry::TandryManager::tempData(world()).GetListToStartWith(BoosterType::ColorBomb), 1);
    popup.OnCloseClicked();
    EXPECT_EQ(player().GetBooster(BoosterType::ColorBomb), 4);
    EXPECT_EQ(Stored()->GetBooster(BoosterType::ColorBomb), 4);
    EXPECT_TRUE(Tandry::TandryManager::tempData(world()).ReturnCountListToStartWith().empty());
    EXPECT_EQ(destroyed, 1);
    world().Step(0.6f);
    EXPECT_EQ(map->baseScene->currentPopup(), nullptr);
}

TEST_F(StartPopupTest, PlayLoadsTheLevelEvenWithoutLives) {
    Launch([](Tandry::PlayerData& record) {
        record.nextLevel = 9;
        record.lives = 0;
    });
    StartGamePopup& popup = Open(8, kScore);
    popup.OnPlayClicked();
    // The selected level is already set by the click, before the fade has brought in the level's
    // scene.
    EXPECT_EQ(manager().lastSelectedLevel, 8);
    EXPECT_EQ(destroyed, 1);
    // A second tap during the fade starts no second one.
    world().Step(0.3f);
    popup.OnPlayClicked();
    EXPECT_EQ(destroyed, 1);
    ASSERT_TRUE(world().RunUntil([this] { return world().world().scenes().activeScene() == "GameScene"; }, 5));
}

}  // namespace
}  // namespace Gemwick::Testing
