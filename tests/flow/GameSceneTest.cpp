/*
 * Plays level attempts from entry to win, loss or exit in a simulated world, and checks the
 * popups, the board, the player record, the events and the clocks. Load builds a level from text
 * rows and enters it, PastGoals waits until play begins, and WinWith or RunOutOfMoves force an
 * ending by setting the score or the limit and asking the scene to check. Most tests follow that
 * order, then tap their way on by button name. The record belongs to the world, while the fake
 * player counts saves and retries. The parameterised fixtures derive from LevelFlowTest and run
 * one scenario over several cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/GameBoard.h"
#include "board/GameplayConstants.h"
#include "board/PuzzleMatchManager.h"
#include "core/BaseScene.h"
#include "core/ObjectPool.h"
#include "core/SceneTransition.h"
#include "core/SoundManager.h"
#include "core/Transition.h"
#include "engine/ParticleSystem.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/widgets/GoalUiElement.h"
#include "flow/Scenes.h"
#include "flow/economy/BuyCoinsBar.h"
#include "flow/economy/BuyCoinsPopup.h"
#include "flow/economy/EconomySetup.h"
#include "flow/economy/PlayerProgress.h"
#include "flow/level/EndGamePopups.h"
#include "flow/level/GameScene.h"
#include "flow/level/GameUi.h"
#include "flow/level/LevelGoalsPopup.h"
#include "flow/level/NoMovesOrTimePopup.h"
#include "flow/level/NoticePopups.h"
#include "flow/map/LevelScene.h"
#include "flow/map/StartGamePopup.h"
#include "services/DefaultAdSteps.h"
#include "services/GameEvents.h"
#include "services/GameFlowManager.h"
#include "services/TandryManager.h"
#include "fixtures/BoardFixture.h"

namespace Gemwick::Game::Scenes {
namespace {

// One swap short of a match: exchanging the last two tiles of the first row turns RRGR into RRRG.
constexpr const char* kRows2x4[] = {"RRGR", "GBYB"};

// A whole attempt through the window's scenes, without a window: the level flow with its
// popups, the level-exit flow answered by the default interstitial step, the player record and
// the economy of the application root over it.
class LevelFlowTest : public ::testing::Test {
protected:
    // The record is put in place before the flow manager is fetched, so that the manager does not
    // meet a world without a player. The fetched reference is dropped; the call is made for its
    // effect.
    LevelFlowTest() {
        Tandry::TandryManager::playerData(world) = Tandry::PlayerData::FromJson(R"({"coins": 250, "lives": 5})");
        world.Get<Tandry::GameFlowManager>();
        interstitial.Initialize();
    }
    // Runs before the members are destroyed, so the record and the temporary data are cleared
    // while the world still exists.
    ~LevelFlowTest() override {
        Tandry::TandryManager::playerData(world).reset();
        Tandry::TandryManager::tempData(world) = TempData{};
    }

    // Loads the level through the scene manager; the goals popup is open.
    void Load(const std::string& extra, int number = 1, std::vector<std::string> rows = {kRows2x4[0], kRows2x4[1]}) {
        engine::World& w = world.world();
        w.screen() = {1080, 1920};
        std::string json = Testing::LevelFromRows(rows, extra);
        // The resource name has to agree with lastSelectedLevel below, which tells the game scene
        // which level to open.
        w.resources().Add("Levels/" + std::to_string(number), json);
        // A fixed seed makes the board's random draws the same in every run.
        w.random().Seed(7);
        // Both managers are created just once per world, so calling Load again reuses them along
        // with the state they hold.
        if (world.world().Find<Core::SoundManager>() == nullptr) w.CreateObject("SoundManager").AddComponent<Core::SoundManager>();
        if (world.world().Find<Common::PuzzleMatchManager>() == nullptr) w.CreateObject("PuzzleMatchManager").AddComponent<Common::PuzzleMatchManager>();
        Common::PuzzleMatchManager& manager = *world.world().Find<Common::PuzzleMatchManager>();
        manager.lastSelectedLevel = number;
        // Every level counts a life here.
        manager.gameConfig.maxLives = 5;
        manager.gameConfig.levelToStartCountLives = 1;
        // Runs after the fixture's own values, so a test can override them, and before the economy
        // and the scenes are set up with this manager.
        if (configure) configure(manager.gameConfig);
        Common::InstallEconomy(manager);
        RegisterScenes(w, {false, &player, Common::EconomyOf(manager), false, recordsProgress});
        w.scenes().LoadScene("GameScene");
        world.StepFrames(1);
        scene = Find<GameScene>();
        // A failed ASSERT leaves Load but not the calling test, which would then go on with a null
        // scene.
        ASSERT_NE(scene, nullptr);
    }

    // Returns the first live match in object order. Destroyed objects can remain listed for a
    // while, and skipping them keeps a scene that was just left from being found.
    template <class T>
    T* Find() {
        for (const auto& object : world.world().objects()) {
            if (object->destroyed()) continue;
            if (auto* found = object->template GetComponent<T>()) return found;
        }
        return nullptr;
    }
    // Reads the popups of the scene that Load stored, so it has to follow Load and does not notice
    // a change of scene.
    Core::Popup* Top() const { return scene->baseScene->currentPopup(); }

    // Changes the configuration of the next Load.
    std::function<void(Common::GameConfiguration&)> configure;
    std::string TopName() const { return Top() != nullptr ? Top()->popupName : ""; }
    // Lets the goals popup close itself and play begin.
    void PastGoals() {
        // The goals popup stays for about three seconds; the larger bound leaves room for start
        // boosters, which are played before the game counts as started.
        ASSERT_TRUE(world.RunUntil([this] { return scene->gameStarted; }, 10));
    }
    // Taps the topmost shown button of that name on the scene's canvas (a popup that closes
    // may still show under the next) and lets its action run.
    void Tap(const std::string& name) {
        engine::GameObject* canvas = scene->baseScene->canvas;
        std::vector<engine::GameObject*> order = canvas->GetComponent<engine::ui::Canvas>()->DrawOrder();
        // Widgets come in the order they are drawn, the topmost last. Reversed, the search meets
        // the uppermost popup first, which matters for names such as "ExitButton" that several
        // popups share.
        std::reverse(order.begin(), order.end());
        for (engine::GameObject* widget : order) {
            if (widget->name() == name) {
                if (auto* button = widget->GetComponent<engine::ui::Button>()) {
                    button->Click();
                    // A button's action runs a moment after the click, so callers can check the
                    // result as soon as Tap returns.
                    world.Step(0.15f);
                    return;
                }
            }
        }
        FAIL() << "no button " << name << " on the screen";
    }
    Tandry::PlayerData& record() { return *Tandry::TandryManager::playerData(world); }
    // Ends the attempt with the goals met at `score`.
    void WinWith(int score) {
        PastGoals();
        // The score has to satisfy the level's goals or no win follows. Tests that want a win at a
        // low score load the level with an empty goal list.
        Gemwick::Testing::AddScore(*scene->gameBoard, score);
        scene->CheckEndGame();
        ASSERT_TRUE(world.RunUntil([this] { return TopName() == "Popups/WinPopup"; }, 10));
        // The popup starts on its first frame.
        world.StepFrames(1);
    }
    void RunOutOfMoves() {
        PastGoals();
        // With the limit at zero and the goals unmet, the check ends the attempt. In a level
        // without goals the same step would be a win.
        Gemwick::Testing::SetLimit(*scene->gameBoard, 0);
        scene->CheckEndGame();
        ASSERT_TRUE(world.RunUntil([this] { return TopName() == "Popups/NoMovesOrTimePopup"; }, 5));
        // The low-limit notice that opened with it closes itself.
        world.Step(FastAlertSeconds());
        // Later checks read the top popup and count the open ones, so the helper returns with the
        // offer alone on the screen.
        ASSERT_EQ(scene->baseScene->currentPopups.size(), 1u);
    }
    static float FastAlertSeconds() { return Popups::FastAlertPopup::kSeconds; }

    // False plays the level as a level file from outside the shipped ones.
    bool recordsProgress = true;
    // Declared before the world, whose popups pay into them as they go.
    Testing::FakePlayer player;
    engine::testing::TestWorld world;
    // Built from the world's events, so it has to be declared after the world; it is also
    // destroyed before it.
    Tandry::DefaultInterstitialStep interstitial{world.Get<Tandry::GameEvents>()};
    // Not owned. Load sets it, and a test that leaves the level and enters another has to look the
    // new scene up itself.
    GameScene* scene = nullptr;
};

TEST_F(LevelFlowTest, EntryTakesALifeShowsTheGoalsAndStartsPlayWhenTheyClose) {
    Load(R"("limit": 20)");
    EXPECT_EQ(TopName(), "Popups/LevelGoalsPopup");
    EXPECT_EQ(record().lives, 4);
    EXPECT_FALSE(scene->gameStarted);
    EXPECT_EQ(scene->gameUi->levelText->text, "Level 1");
    // The popup lasts three seconds: at 2.9 play has not begun, at 3.1 it has.
    world.Step(2.9f);
    EXPECT_FALSE(scene->gameStarted);
    world.Step(0.2f);
    EXPECT_TRUE(scene->gameStarted);
    EXPECT_EQ(Top(), nullptr);
}

// The player's next level before and after winning levelWon, and whether that win counts as
// unlocking something.
struct UnlockCase {
    int nextLevelBefore;
    int levelWon;
    int nextLevelAfter;
    bool unlocked;
};

class UnlockTest : public LevelFlowTest, public ::testing::WithParamInterface<UnlockCase> {};

// A win without stars: the record is saved once, whether it unlocked a level or not.
TEST_P(UnlockTest, WinningTheNextLevelUnlocksTheOneAfterAndSaves) {
    const UnlockCase c = GetParam();
    record().nextLevel = c.nextLevelBefore;
    // The id inside the level matches the number it is loaded under, because the record is updated
    // by level.
    Load(R"("goals": [], "awardSpecialCandies": false, "id": )" + std::to_string(c.levelWon), c.levelWon);
    // Ten points are below the first star's threshold, so the single save counted below does not
    // come from stars.
    WinWith(10);
    EXPECT_EQ(record().nextLevel, c.nextLevelAfter);
    EXPECT_EQ(player.saves, 1);
    EXPECT_EQ(world.world().Find<Common::PuzzleMatchManager>()->unlockedNextLevel, c.unlocked);
}

// Winning the newest level, 12, moves the record on to 13. Winning the old level 5 leaves 13
// alone. A new player stands at 0, and winning level 1 gives 2, not 1.
INSTANTIATE_TEST_SUITE_P(LevelFlow, UnlockTest,
                         ::testing::Values(UnlockCase{12, 12, 13, true}, UnlockCase{13, 5, 13, false},
                                           UnlockCase{0, 1, 2, true}));

// What the popup shows depends on the score alone, while the stored stars never drop. With
// thresholds at 1000 and 2000, a score of 2000 over three stored stars shows 2 and keeps 3, and
// 1500 over none shows 1 and stores 1.
struct StarCase {
    int score;
    int storedBefore;
    int shown;
    int storedAfter;
};

class StarStorageTest : public LevelFlowTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarStorageTest, TheWinPopupShowsTheStarsOfTheScoreAndStoresOnlyAnImprovement) {
    const StarCase c = GetParam();
    // Stored before the level is loaded, as if left by an earlier win.
    record().SetStarsAmount(1, c.storedBefore);
    Load(R"("goals": [], "awardSpecialCandies": false)");
    WinWith(c.score);
    auto* win = dynamic_cast<Popups::WinPopup*>(Top());
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->stars, c.shown);
    // Each star won sparkles.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(win->starParticles[static_cast<std::size_t>(i)]->isPlaying(), i < c.shown) << i;
        EXPECT_EQ(win->starWhiteParticles[static_cast<std::size_t>(i)]->isPlaying(), i < c.shown) << i;
    }
    EXPECT_EQ(record().GetStarsAmount(1), c.storedAfter);
    EXPECT_EQ(record().GetLevelScore(1), c.score);
    EXPECT_EQ(win->levelText->text, "Level 1");
    EXPECT_EQ(win->scoreText->text, std::to_string(c.score));
}

// Thresholds 1000, 2000, 3000.
INSTANTIATE_TEST_SUITE_P(LevelFlow, StarStorageTest,
                         ::testing::Values(StarCase{2000, 3, 2, 3}, StarCase{500, 0, 0, 0}, StarCase{500, 2, 0, 2},
                                           StarCase{1500, 2, 1, 2}, StarCase{1500, 0, 1, 1}, StarCase{3000, 1, 3, 3}));

TEST_F(LevelFlowTest, GoalsMetOnTheLastMoveWinWithoutAnAward) {
    Load(R"("awardSpecialCandies": true)");
    PastGoals();
    Gemwick::Testing::AddScore(*scene->gameBoard, 1000);
    // With no move left there is nothing to turn into an award, so the win popup comes directly
    // even though the level enables awards. It opens between 0.25 and 0.35 s after the check.
    Gemwick::Testing::SetLimit(*scene->gameBoard, 0);
    scene->CheckEndGame();
    world.Step(0.25f);
    EXPECT_EQ(Top(), nullptr);
    world.Step(0.1f);
    EXPECT_EQ(TopName(), "Popups/WinPopup");
    // The scene's list names the popups it has opened so far, including those already closed, so
    // an award popup that came and went would be found here.
    EXPECT_EQ(std::count(scene->popups.begin(), scene->popups.end(), "Popups/SpecialCandiesAwardPopup"), 0);
}

class WinBannerTest : public LevelFlowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WinBannerTest, TheWinPopupAsksForABannerAndEveryWayOutTakesItAway) {
    Load(R"("awardSpecialCandies": false)");
    int shown = 0;
    int destroyed = 0;
    Tandry::Subscription show = world.world().Get<Tandry::GameEvents>().cb_ShowBanner.Subscribe([&shown](std::int32_t) { ++shown; });
    Tandry::Subscription hide = world.world().Get<Tandry::GameEvents>().cb_DestroyBanner.Subscribe([&destroyed] { ++destroyed; });
    WinWith(1000);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(destroyed, 0);
    Tap(GetParam());
    // At least once, not exactly once: a way out may take the banner away in more than one step.
    EXPECT_GE(destroyed, 1);
}

INSTANTIATE_TEST_SUITE_P(LevelFlow, WinBannerTest, ::testing::Values("ReplayButton", "ExitButton", "NextLevelButton"));

TEST_F(LevelFlowTest, TheBackKeyLeavesTheWinPopupAndClosesThePausePopup) {
    Load(R"("awardSpecialCandies": false)");
    // On the goals popup it does nothing either.
    world.world().input().PushBackKey();
    world.StepFrames(2);
    EXPECT_EQ(TopName(), "Popups/LevelGoalsPopup");
    PastGoals();

    world.world().input().PushBackKey();
    world.StepFrames(2);
    EXPECT_EQ(TopName(), "Popups/InGameSettingsPopup");
    // During play the key works as a toggle: the first press opened the pause popup, this one
    // closes it.
    world.world().input().PushBackKey();
    world.StepFrames(2);
    EXPECT_EQ(Top(), nullptr);

    // The pause button does what the back key does.
    Tap("SettingsButton");
    EXPECT_EQ(TopName(), "Popups/InGameSettingsPopup");
    Tap("ContinueButton");
    EXPECT_EQ(Top(), nullptr) << TopName();

    Gemwick::Testing::AddScore(*scene->gameBoard, 1000);
    scene->CheckEndGame();
    world.Step(0.4f);
    ASSERT_EQ(TopName(), "Popups/WinPopup");
    // The win popup has to be left through its own buttons, so the key must change nothing here.
    world.world().input().PushBackKey();
    world.StepFrames(2);
    EXPECT_EQ(TopName(), "Popups/WinPopup");
}

// The back key on the no-moves popup asks before it gives the level up; asked again, it goes
// back to the offer.
TEST_F(LevelFlowTest, TheBackKeyOnTheNoMovesPopupAsksBeforeItGivesUp) {
    Load(R"("limit": 20)");
    RunOutOfMoves();
    // Two frames handle the key, and the half second lets one popup close and the other open
    // before its name is read.
    const auto back = [this] {
        world.world().input().PushBackKey();
        world.StepFrames(2);
        world.Step(0.5f);
    };
    back();
    EXPECT_EQ(TopName(), "Popups/GiveUpPopup");
    back();
    EXPECT_EQ(TopName(), "Popups/NoMovesOrTimePopup");
    // Each press switches between the offer and the question. From the question, "keep playing"
    // returns to the offer as the key does, and just "give up" ends in the lose popup.
    back();
    Tap("KeepPlayingButton");
    world.Step(0.5f);
    EXPECT_EQ(TopName(), "Popups/NoMovesOrTimePopup");
    back();
    Tap("GiveUpButton");
    world.Step(0.5f);
    EXPECT_EQ(TopName(), "Popups/LosePopup");
}

TEST_F(LevelFlowTest, TwoStartLollipopsArePlayedInTurnAndLeaveTheArmedList) {
    // Armed before the level is loaded, because the start boosters are used up between the goals
    // popup and the start of play.
    Tandry::TandryManager::tempData(world).AddToListToStartWith(Common::BoosterType::Lollipop, 2);
    Load(R"("limit": 20)", 1, {"RRGBYP", "GBRPYG", "BYPGBR", "YPBRGY"});
    // Just past the popup's three seconds. It has closed, but the boosters still hold the start
    // back.
    world.Step(3.05f);
    EXPECT_EQ(Top(), nullptr);
    EXPECT_FALSE(scene->gameStarted);
    const float closed = world.world().time().time();
    ASSERT_TRUE(world.RunUntil([this] { return scene->gameStarted; }, 20));
    // Each of the two boosters takes one gap. The 0.02 s allows for the time being read on frame
    // boundaries.
    EXPECT_GE(world.world().time().time() - closed, 2 * GameScene::kStartBoosterGap - 0.02f);
    EXPECT_EQ(Tandry::TandryManager::tempData(world).GetListToStartWith(Common::BoosterType::Lollipop), 0);
}

TEST_F(LevelFlowTest, TheStarCoinsArePaidWithTheWinAndTheCounterCountsThemAsTheyLand) {
    Load(R"("goals": [], "awardSpecialCandies": false)");
    EXPECT_EQ(record().lives, 4);
    WinWith(3000);
    // Entering took the fifth life and the win gives it back.
    EXPECT_EQ(record().lives, 5);
    // Three stars at one coin each on top of 250. The record has them at once, while the counter
    // still shows 250 because it follows the flying coins.
    EXPECT_EQ(record().coins, 253);
    auto* win = dynamic_cast<Popups::WinPopup*>(Top());
    ASSERT_NE(win, nullptr);
    ASSERT_NE(win->coinsBar.get(), nullptr);
    EXPECT_EQ(win->coinsBar->numCoinsText->text, "250");
    // One gap more than the three coins need, plus a second for the last one to land.
    world.Step(Popups::WinPopup::kTimeBeforePlaying + 4 * Popups::WinPopup::kWaitBetweenCoins + 1.0f);
    EXPECT_EQ(win->coinsBar->numCoinsText->text, "253");
    // Leaving at once changes nothing: the coins were the player's with the win.
    Tap("NextLevelButton");
    world.Step(1.0f);
    EXPECT_EQ(record().coins, 253);
}

TEST_F(LevelFlowTest, ALevelFromOutsideTheShippedOnesLeavesThePlayersRecordAsItWas) {
    recordsProgress = false;
    record().SetStarsAmount(3, 1);
    record().SetLevelScore(3, 700);
    // Taken before the level is entered, so it would also reveal a life taken on entry, besides
    // stars, score and coins.
    const std::string before = record().ToJson();
    // A file whose id is a shipped level's, won with three stars, then lost.
    Load(R"("awardSpecialCandies": false, "id": 3)", 3);
    WinWith(3000);
    Tap("ReplayButton");
    RunOutOfMoves();
    Tap("ExitButton");
    EXPECT_EQ(record().ToJson(), before);
    EXPECT_EQ(player.saves, 0);

    // Its attempts are counted apart from the record's.
    Common::PlayerProgress progress(world);
    // In this mode the attempts are counted by the progress object, so its count goes to 1 while
    // the record's stays at 0.
    progress.recordsLevels = false;
    EXPECT_EQ(progress.IncrementLevelRetries(3), 1);
    EXPECT_EQ(progress.GetLevelRetries(3), 1);
    EXPECT_EQ(record().GetLevelRetries(3), 0);
}

TEST_F(LevelFlowTest, AWinPaysTheConfiguredCoinsForEachStar) {
    configure = [](Common::GameConfiguration& config) { config.coinsPerStar = 2; };
    Load(R"("goals": [], "awardSpecialCandies": false)");
    WinWith(3000);
    auto* win = dynamic_cast<Popups::WinPopup*>(Top());
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->coinsText->text, "6");
    // Three stars at two coins each make 6, and 250 becomes 256. The wait below covers seven gaps,
    // again one more than there are coins.
    EXPECT_EQ(record().coins, 256);
    ASSERT_NE(win->coinsBar.get(), nullptr);
    world.Step(Popups::WinPopup::kTimeBeforePlaying + 7 * Popups::WinPopup::kWaitBetweenCoins + 1.0f);
    EXPECT_EQ(win->coinsBar->numCoinsText->text, "256");
    Tap("NextLevelButton");
    world.Step(1.0f);
    EXPECT_EQ(record().coins, 256);
}

TEST_F(LevelFlowTest, NextLeavesForTheMapWithTheNextLevelSelected) {
    // Winning level 1 selects level 2, so that level gets data of its own before the game leaves
    // for the map.
    world.world().resources().Add("Levels/2", Testing::LevelFromRows({"RGBY", "BYRG"}, R"("id": 2)"));
    Load(R"("goals": [], "awardSpecialCandies": false)");
    WinWith(3000);
    Tap("NextLevelButton");
    ASSERT_TRUE(world.RunUntil([this] { return Find<LevelScene>() != nullptr; }, 10));
    EXPECT_EQ(world.world().Find<Common::PuzzleMatchManager>()->lastSelectedLevel, 2);
    EXPECT_EQ(Find<GameScene>(), nullptr);
    EXPECT_EQ(record().nextLevel, 2);
}

TEST_F(LevelFlowTest, ReplayWithoutALifeOpensTheLivesShopAndKeepsTheLosePopup) {
    Load(R"("limit": 20)");
    // Emptied after Load, because entering a level takes a life itself.
    record().lives = 0;
    RunOutOfMoves();
    Tap("ExitButton");
    ASSERT_EQ(TopName(), "Popups/LosePopup");
    const int retries = player.GetLevelRetries(1);
    Tap("ReplayButton");
    EXPECT_EQ(TopName(), "Popups/BuyLivesPopup");
    EXPECT_EQ(scene->baseScene->currentPopups.size(), 2u);
    // A replay refused for lack of lives is not an attempt, so the count stays.
    EXPECT_EQ(player.GetLevelRetries(1), retries);
}

TEST_F(LevelFlowTest, ReplayFromTheLosePopupStartsANewAttemptWithItsGoalsAndALife) {
    Load(R"("limit": 20)");
    // The rain is looked for among playing sounds, so sound has to be on.
    record().soundOn = true;
    RunOutOfMoves();
    Tap("ExitButton");
    // The lose popup rains for as long as it stays open.
    const auto raining = [this] {
        // A looping sound keeps its pooled object active, so the pool's active objects show what
        // is playing at this moment.
        for (engine::GameObject* object : world.world().Find<Core::SoundManager>()->soundPool->ActiveObjects()) {
            if (object->GetComponent<Core::SoundFx>()->audioSource.clip.name == "Rain") return true;
        }
        return false;
    };
    // Long enough to tell a rain that goes on from one that plays through once.
    world.Step(5.0f);
    EXPECT_TRUE(raining());
    Tap("ReplayButton");
    EXPECT_EQ(TopName(), "Popups/LevelGoalsPopup");
    EXPECT_EQ(scene->baseScene->currentPopups.size(), 1u);
    // Five lives at the start, one for the first entry and one for the replay. The loss returned
    // none.
    EXPECT_EQ(record().lives, 3);
    EXPECT_EQ(player.GetLevelRetries(1), 2);
    PastGoals();
    // The limit had been forced to zero, so 20 shows that the board was set up anew.
    EXPECT_EQ(scene->gameBoard->currentLimit(), 20);
    EXPECT_FALSE(raining());
}

TEST_F(LevelFlowTest, UniqueEventsCountOnlyTheFirstWinAndTheFirstLoss) {
    std::vector<std::string> raised;
    // Both subscriptions write to one list in order, so a single comparison at the end covers the
    // whole run of loss, loss and win.
    auto complete = world.world().Get<Tandry::GameEvents>().cb_UniqueLevelComplete.Subscribe(
        [&](const Tandry::EventData_Level& d) { raised.push_back("complete " + std::to_string(d.levelID)); });
    auto fail = world.world().Get<Tandry::GameEvents>().cb_UniqueLevelFail.Subscribe(
        [&](const Tandry::EventData_Level& d) { raised.push_back("fail " + std::to_string(d.initialMoves)); });
    Load(R"("limit": 20)");
    RunOutOfMoves();
    Tap("ExitButton");
    EXPECT_TRUE(record().GetLevelFailed(1));
    // The first loss is stored, so that later ones can be told apart from it.
    EXPECT_EQ(player.saves, 1);
    Tap("ReplayButton");
    RunOutOfMoves();
    Tap("ExitButton");
    Tap("ReplayButton");
    PastGoals();
    Gemwick::Testing::AddScore(*scene->gameBoard, 1000);
    scene->CheckEndGame();
    // Of the three attempts just the first loss is reported, with the level's 20 initial moves.
    world.Step(0.4f);
    // The win came at the third attempt: no first-attempt completion.
    EXPECT_EQ(raised, (std::vector<std::string>{"fail 20"}));
}

TEST_F(LevelFlowTest, AFirstAttemptWinIsAUniqueCompletion) {
    int unique = 0;
    int all = 0;
    auto a = world.world().Get<Tandry::GameEvents>().cb_UniqueLevelComplete.Subscribe([&](const Tandry::EventData_Level&) { ++unique; });
    // The general event comes with any win, and its data is checked inside the callback; the
    // counter proves that the callback ran at all.
    auto b = world.world().Get<Tandry::GameEvents>().cb_LevelComplete.Subscribe([&](const Tandry::EventData_Level& d) {
        ++all;
        EXPECT_FLOAT_EQ(d.goalsProgress, 1.0f);
        EXPECT_EQ(d.score, 1000);
    });
    Load(R"("awardSpecialCandies": false)");
    WinWith(1000);
    EXPECT_EQ(unique, 1);
    EXPECT_EQ(all, 1);
}

TEST_F(LevelFlowTest, TheNoMovesPopupsFormsAndTexts) {
    // Five digits, so that the thousands separator in "12,345" is checked too.
    record().coins = 12345;
    Load(R"("limit": 20)");
    RunOutOfMoves();
    auto* moves = dynamic_cast<Popups::NoMovesOrTimePopup*>(Top());
    ASSERT_NE(moves, nullptr);
    const Common::GameConfiguration& config = world.world().Find<Common::PuzzleMatchManager>()->gameConfig;
    struct Text {
        const engine::ui::Text* text;
        std::string expected;
    };
    // The expected texts are built from the configuration, so a change to the prices or the extra
    // moves does not break them.
    for (const Text& t : {Text{moves->title1Text, "Out of moves!"},
                          Text{moves->title2Text, "Add +" + std::to_string(config.numExtraMoves) + " extra moves to continue."},
                          Text{moves->numExtraMovesText, "+" + std::to_string(config.numExtraMoves)},
                          Text{moves->costText, std::to_string(config.extraMovesCost)},
                          Text{moves->numCoinsText, "12,345"}}) {
        EXPECT_EQ(t.text->text, t.expected);
    }
    EXPECT_FALSE(moves->timeGroup->activeSelf());
    // No video is offered without the ad framework: the coin button shows.
    EXPECT_TRUE(moves->buyButton->activeSelf());
    EXPECT_FALSE(moves->rewardedAdButton->activeSelf());

    // Paying continues with the extra moves, with sparks over the coins.
    const engine::Ref<engine::ParticleSystem> sparks = moves->coinParticles;
    EXPECT_FALSE(sparks->isPlaying());
    Tap("BuyButton");
    // The popup has closed with the purchase, yet the sparks must still exist and play. The
    // reference taken before the tap reads null if they went with it.
    ASSERT_NE(sparks.get(), nullptr);
    EXPECT_TRUE(sparks->isPlaying());
    EXPECT_EQ(Top(), nullptr);
    EXPECT_EQ(record().coins, 12345 - config.extraMovesCost);
    // The limit stood at zero, so it now equals the extra moves exactly.
    EXPECT_EQ(scene->gameBoard->currentLimit(), config.numExtraMoves);
    EXPECT_FALSE(scene->gameFinished);
}

TEST_F(LevelFlowTest, ShortOfCoinsTheShopOpensAndClosingItReopensTheNoMovesPopup) {
    // One coin is less than the offer costs, which sends the buy button to the shop.
    record().coins = 1;
    Load(R"("limitType": "Time", "limit": 30)");
    RunOutOfMoves();
    Tap("BuyButton");
    EXPECT_EQ(TopName(), "Popups/BuyCoinsPopup");
    // The tag names the popup that led to the shop. After closing, that popup is opened again, so
    // the test fetches it anew instead of keeping the first pointer.
    EXPECT_EQ(dynamic_cast<Popups::BuyCoinsPopup*>(Top())->openingSourceTag, "NoMovesOrTimePopup");
    Tap("CloseButton");
    auto* again = dynamic_cast<Popups::NoMovesOrTimePopup*>(Top());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->title1Text->text, "Out of time!");
    EXPECT_EQ(again->title2Text->text,
              "Add +" + std::to_string(world.world().Find<Common::PuzzleMatchManager>()->gameConfig.numExtraTime) +
                  " extra seconds to continue.");
    EXPECT_FALSE(again->movesGroup->activeSelf());
}

TEST_F(LevelFlowTest, ShortOfCoinsTheGoalsPopupsOfferOpensTheShopWithItsTag) {
    record().coins = 1;
    Load(R"("limit": 20)");
    auto* goals = dynamic_cast<Popups::LevelGoalsPopup*>(Top());
    ASSERT_NE(goals, nullptr);
    // Calls the handler directly, without the delay of a tap, so the shop is on top as soon as it
    // returns.
    goals->OnBuyClicked();
    auto* shop = dynamic_cast<Popups::BuyCoinsPopup*>(Top());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->openingSourceTag, "LevelGoalsPopup");
}

// Needs no level: a canvas, a base scene and one registered popup template are enough for the
// notice.
TEST(LevelFlowTexts, NoticesAndBoosterInstructions) {
    engine::testing::TestWorld world;
    world.world().screen() = {1080, 1920};
    engine::GameObject& canvas = world.world().CreateObject("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    auto& scene = world.world().CreateObject("Scene").AddComponent<Core::BaseScene>();
    scene.canvas = &canvas;
    // The scene opens popups by name through these factories, so a popup has to be registered
    // before it is opened.
    scene.popupTemplates["Popups/RegenLevelPopup"] = [](engine::GameObject& parent) -> Core::Popup& {
        return Popups::RegenLevelPopup::Create(parent);
    };
    auto* regen = dynamic_cast<Popups::RegenLevelPopup*>(scene.OpenPopup<Core::Popup>("Popups/RegenLevelPopup"));
    ASSERT_NE(regen, nullptr);
    world.StepFrames(1);
    std::vector<std::string> seen;
    // The text is read before each step, so four readings show one, two, three and again one dot.
    for (int i = 0; i < 4; ++i) {
        seen.push_back(regen->text->text);
        world.Step(Popups::RegenLevelPopup::kDotSeconds);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Regenerating level.", "Regenerating level..", "Regenerating level...",
                                              "Regenerating level."}));
    // Together with the four steps above this comes to 3.05 s, just past the three seconds the
    // notice stays.
    world.Step(3.0f - 4 * Popups::RegenLevelPopup::kDotSeconds + 0.05f);
    EXPECT_TRUE(scene.currentPopups.empty());

    using Common::BoosterType;
    EXPECT_EQ(GameScene::BoosterInstruction(BoosterType::Lollipop), "Select a tile for the lollipop:");
    EXPECT_EQ(GameScene::BoosterInstruction(BoosterType::Bomb), "Select a tile for the bomb:");
    EXPECT_EQ(GameScene::BoosterInstruction(BoosterType::Switch), "Swap two tiles:");
    EXPECT_EQ(GameScene::BoosterInstruction(BoosterType::ColorBomb), "Select a tile for the color bomb:");
}

TEST_F(LevelFlowTest, ATimeLevelAlertsOnceAtFiveSecondsAndOffersSeconds) {
    Load(R"("limitType": "Time", "limit": 8)");
    PastGoals();
    EXPECT_EQ(scene->gameUi->limitTitleText->text, "Time");
    EXPECT_EQ(scene->gameUi->extraMovesText->text,
              "+" + std::to_string(world.world().Find<Common::PuzzleMatchManager>()->gameConfig.numExtraTime) + " s");
    // The countdown takes its first second at once: 6 seconds are left after 1.5.
    world.Step(1.5f);
    EXPECT_EQ(scene->gameBoard->currentLimit(), 6);
    EXPECT_FALSE(scene->gameUi->extraMovesGO->activeSelf());
    // The time is now 2.1 s: one second taken at the start and two since leave 5 of the 8.
    world.Step(0.6f);
    EXPECT_EQ(scene->gameBoard->currentLimit(), 5);
    EXPECT_EQ(TopName(), "Popups/FastAlertPopup");
    EXPECT_TRUE(scene->gameUi->extraMovesGO->activeSelf());
    // The alert stays for about a second and closes itself while the clock runs on.
    world.Step(1.1f);
    EXPECT_EQ(Top(), nullptr);
    world.Step(1.0f);
    // At 4.2 s the clock is already below five, so an alert repeated on later seconds would have
    // raised this count.
    EXPECT_EQ(std::count(scene->popups.begin(), scene->popups.end(), "Popups/FastAlertPopup"), 1);
}

// The three ways play is paused: the pause button, the back key and the window going to the
// background (which opens the pause popup itself).
enum class PauseWay { Button, BackKey, Window };

class PausedClockTest : public LevelFlowTest, public ::testing::WithParamInterface<PauseWay> {};

TEST_P(PausedClockTest, ATimeLevelsClockStandsWhilePausedAndRunsAgainAfter) {
    Load(R"("limitType": "Time", "limit": 20)");
    PastGoals();
    world.Step(1.5f);
    const int before = scene->gameBoard->currentLimit();
    // The button and the window open the pause popup directly. The key is queued and needs frames
    // to be handled.
    switch (GetParam()) {
        case PauseWay::Button: Tap("SettingsButton"); break;
        case PauseWay::BackKey:
            world.world().input().PushBackKey();
            world.StepFrames(2);
            break;
        case PauseWay::Window: world.world().SetApplicationPaused(true); break;
    }
    EXPECT_EQ(TopName(), "Popups/InGameSettingsPopup");
    // Longer than the level's 20 seconds, so a clock that kept running would have ended the
    // attempt.
    world.Step(25.0f);
    // At most the second under way when the pause came is gone, and the time never ran out.
    EXPECT_GE(scene->gameBoard->currentLimit(), before - 1);
    EXPECT_FALSE(scene->gameFinished);
    // The application has to be running again before the popup's button can be used.
    if (GetParam() == PauseWay::Window) world.world().SetApplicationPaused(false);
    Tap("ContinueButton");
    EXPECT_EQ(Top(), nullptr);
    const int resumed = scene->gameBoard->currentLimit();
    world.Step(2.0f);
    // Two seconds must take at least two off the limit, which shows that the clock resumed.
    EXPECT_LE(scene->gameBoard->currentLimit(), resumed - 2);
}

INSTANTIATE_TEST_SUITE_P(LevelFlow, PausedClockTest,
                         ::testing::Values(PauseWay::Button, PauseWay::BackKey, PauseWay::Window));

TEST_F(LevelFlowTest, SecondsPlayedAreWallSecondsThoughTheWinSequenceIsSpedUp) {
    std::optional<Tandry::EventData_Level> complete;
    engine::Micros at = 0;
    engine::Micros gameAt = 0;
    // Both clocks are read inside the callback, because the test's own loop notices the event
    // later.
    auto sub = world.Get<Tandry::GameEvents>().cb_LevelComplete.Subscribe([&](const Tandry::EventData_Level& d) {
        complete = d;
        at = world.world().time().unscaledNow();
        gameAt = world.world().time().now();
    });
    // A larger board, with moves left over, gives an award sequence long enough to be sped up.
    Load(R"("limit": 20, "awardSpecialCandies": true)", 1, {"RRGBYP", "GBRPYG", "BYPGBR", "YPBRGY"});
    const engine::Micros loaded = world.world().time().unscaledNow();
    const engine::Micros gameLoaded = world.world().time().now();
    PastGoals();
    Gemwick::Testing::AddScore(*scene->gameBoard, 1000);
    scene->CheckEndGame();
    world.StepFrames(2);
    // A tap speeds the award sequence up.
    world.world().input().PushPointerDown({540, 960});
    world.StepFrames(1);
    ASSERT_TRUE(world.RunUntil([&] { return complete.has_value(); }, 60));
    const double wall = engine::ToSeconds(at - loaded);
    // Makes sure the case is a real one: game time has to run more than two seconds ahead of wall
    // time. Only then does the tolerance of one second below tell the two clocks apart.
    ASSERT_GT(engine::ToSeconds(gameAt - gameLoaded) - wall, 2.0) << "the sequence was not sped up";
    EXPECT_NEAR(complete->totalSecondsPlayed, wall, 1.0);
}

// Candies kept apart by unbreakable blocks never make a move, however the board draws them.
TEST_F(LevelFlowTest, ABoardWhoseDrawsGiveNoMoveEndsTheAttemptWithTheNoMovesPopup) {
    // The three candies in the lower row have a block between them and a full row of blocks above,
    // so no two are neighbours and no draw of colours can give a swap.
    Load(R"("limit": 20)", 1, {"UUUUU", "RUGUB"});
    PastGoals();
    const int regenerations = Common::GameplayConstants::RegenerationsWithoutAMove;
    // Each round waits for a suggestion and then for a regeneration. One round more than the
    // allowed regenerations has to pass before the board gives up, plus a second of margin.
    const float patience = (regenerations + 1) * (Common::GameplayConstants::TimeBetweenRandomMatchSuggestions +
                                                  Common::GameplayConstants::RegenerationDelay) + 1;
    ASSERT_TRUE(world.RunUntil([this] { return TopName() == "Popups/NoMovesOrTimePopup"; }, patience)) << TopName();
    EXPECT_EQ(std::count(scene->popups.begin(), scene->popups.end(), "Popups/RegenLevelPopup"), regenerations);
    // The attempt ended without the player making a step.
    EXPECT_EQ(scene->gameBoard->gameState().stepsTaken, 0);
}

TEST_F(LevelFlowTest, TheScoreGoalAloneOrBesideOthers) {
    Load(R"("goals": [{"$type": "Gemwick.Game.Common.ReachScoreGoal", "score": 1500},
                      {"$type": "Gemwick.Game.Common.CollectCandyGoal", "candyType": "Red", "amount": 5}])");
    EXPECT_TRUE(scene->gameUi->scoreGoalItem->activeSelf());
    EXPECT_FALSE(scene->gameUi->scoreGoalOnlyItem->activeSelf());
    EXPECT_EQ(scene->gameUi->scoreGoalItemText->text, "1500");
    // The score goal has an item of its own, so the list holds just the candy goal.
    EXPECT_EQ(scene->gameUi->goals().size(), 1u);
    // The item is as large as the goal beside it.
    EXPECT_FLOAT_EQ(scene->gameUi->scoreGoalItem->transform().localScale().x,
                    scene->gameUi->goals()[0]->transform().localScale().x);
}

// Leaving an attempt while the board still works: the next attempt sits still without input.
TEST_F(LevelFlowTest, QuittingDuringASettleLeavesTheNextAttemptStill) {
    Load(R"("limit": 20)");
    PastGoals();
    auto cell = [this](int x, int y) {
        return Gemwick::Testing::CellCentre(*scene->gameBoard, x, y);
    };
    // Swaps the third and fourth tiles of the first row: RRGR becomes RRRG, a match that sets the
    // board working.
    world.Press(cell(2, 0));
    world.DragTo(cell(3, 0));
    world.Release(cell(3, 0));
    world.Step(0.2f);
    // The move has been counted, 20 to 19, and 0.2 s later the board is still settling, which is
    // the moment the test wants to leave at.
    ASSERT_EQ(scene->gameBoard->currentLimit(), 19);
    Tap("SettingsButton");
    Tap("ExitButton");
    ASSERT_EQ(TopName(), "Popups/ExitGamePopup");
    // The second tap on the same name: the first was the pause popup's exit, this one confirms it
    // in the popup above.
    Tap("ExitButton");
    // Waits for the end of the transition too, not just for the map to exist, before the map is
    // used.
    ASSERT_TRUE(world.RunUntil([this] { return Find<LevelScene>() != nullptr && world.Get<Core::TransitionOverlay>().canvasObject.get() == nullptr; }, 10));
    LevelScene* map = Find<LevelScene>();
    ASSERT_NE(map, nullptr);
    map->OpenStartPopup(1);
    auto* start = dynamic_cast<Popups::StartGamePopup*>(map->baseScene->currentPopup());
    ASSERT_NE(start, nullptr);
    start->OnPlayClicked();
    ASSERT_TRUE(world.RunUntil([this] { return Find<GameScene>() != nullptr; }, 10));
    // The pointer that Load stored belonged to the scene that was left, and the helpers below read
    // this member.
    scene = Find<GameScene>();
    PastGoals();
    const int score = scene->gameBoard->gameState().score;
    const int limit = scene->gameBoard->currentLimit();
    const std::vector<std::string> grid = Testing::BoardRows(*scene->gameBoard);
    // Nothing is touched for five seconds. Work left over from the abandoned attempt would change
    // the score, the limit or the tiles.
    world.Step(5.0f);
    EXPECT_EQ(scene->gameBoard->gameState().score, score);
    EXPECT_EQ(scene->gameBoard->currentLimit(), limit);
    EXPECT_EQ(Testing::BoardRows(*scene->gameBoard), grid);
    EXPECT_EQ(limit, 20);
}

TEST_F(LevelFlowTest, ReplayDuringTheAwardLeavesTheNextAttemptStill) {
    Load(R"("limit": 20, "awardSpecialCandies": true)", 1, {"RRGBYP", "GBRPYG", "BYPGBR", "YPBRGY"});
    PastGoals();
    Gemwick::Testing::AddScore(*scene->gameBoard, 1000);
    scene->CheckEndGame();
    world.Step(1.5f);
    // Guards the scenario: if the award had not begun or were already over, the restart would
    // prove nothing.
    ASSERT_TRUE(scene->gameBoard->CurrentlyAwarding());
    // What Replay does.
    scene->RestartGame();
    PastGoals();
    const int score = scene->gameBoard->gameState().score;
    const std::vector<std::string> grid = Testing::BoardRows(*scene->gameBoard);
    world.Step(5.0f);
    // The earlier attempt had 1000 points, so zero shows that the restart cleared them. The later
    // checks show that the interrupted award adds nothing to the new board.
    EXPECT_EQ(score, 0);
    EXPECT_EQ(scene->gameBoard->gameState().score, 0);
    EXPECT_EQ(scene->gameBoard->currentLimit(), 20);
    EXPECT_EQ(Testing::BoardRows(*scene->gameBoard), grid);
    EXPECT_EQ(Top(), nullptr) << TopName();
}

}  // namespace
}  // namespace Gemwick::Game::Scenes
