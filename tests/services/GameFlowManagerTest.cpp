#include "services/GameEvents.h"
#include "engine/World.h"
#include "services/GameFlowManager.h"
#include "services/QaManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Tandry;

// Plays the interstitial manager's part: answers each exit with the transition at once.
struct LevelExitChain : testing::Test {
    std::vector<std::string> steps;
    Subscription exitLevel;

    void SetUp() override {
        GameFlowManager::Instance();
        exitLevel = world().Get<GameEvents>().cb_ExitLevel.Subscribe([this](const EventData_Level& data) {
            steps.push_back("exit " + std::to_string(data.levelID));
            world().Get<GameEvents>().cb_DoLevelTransition.Raise(data);
        });
    }
    void TearDown() override {
        exitLevel.Unsubscribe();
        GameFlowManager::ResetForTests();
        GameEvents::ResetForTests();
    }

    std::shared_ptr<GameFlowTask> Task(int levelID, bool withFade) {
        auto task = std::make_shared<GameFlowTask>();
        task->levelData.levelID = levelID;
        if (withFade) {
            task->actionBefore = [this] { steps.push_back("fade"); };
        }
        task->actionAfter = [this] { steps.push_back("load"); };
        return task;
    }
};

TEST_F(LevelExitChain, TaskWithoutActionBeforeExitsAtOnce) {
    world().Get<GameEvents>().cb_RestartLevelClick.Raise(Task(4, false));
    EXPECT_EQ(steps, (std::vector<std::string>{"exit 4", "load"}));
}

TEST_F(LevelExitChain, TaskWithActionBeforeWaitsForTheFade) {
    for (auto* hook : {&world().Get<GameEvents>().cb_NextLevelClick, &world().Get<GameEvents>().cb_MenuClick}) {
        steps.clear();
        hook->Raise(Task(9, true));
        EXPECT_EQ(steps, (std::vector<std::string>{"fade"}));
        world().Get<GameEvents>().cb_FadeOutComplete.Raise();
        EXPECT_EQ(steps, (std::vector<std::string>{"fade", "exit 9", "load"}));
    }
}

TEST_F(LevelExitChain, TheLatestTaskIsTheOneCarriedOut) {
    world().Get<GameEvents>().cb_MenuClick.Raise(Task(2, true));
    auto restart = Task(3, false);
    restart->actionAfter = nullptr;
    world().Get<GameEvents>().cb_RestartLevelClick.Raise(restart);
    EXPECT_EQ(steps, (std::vector<std::string>{"fade", "exit 3"}));
    EXPECT_EQ(GameFlowManager::Instance().task(), restart);
}

TEST(QaManager, ListIsHonouredOnlyForTestUsers) {
    QaManager::ResetForTests();
    QaManager::QaProvider(false, "Admob");
    QaManager::QaProvider(false, "Admob");
    QaManager::QaProvider(false, "MoPub");
    EXPECT_EQ(QaManager::disabledProviders, (std::vector<std::string>{"Admob", "MoPub"}));
    EXPECT_FALSE(QaManager::IsProviderDisabled("Admob"));

    QaManager::isEnabled = true;
    EXPECT_TRUE(QaManager::IsProviderDisabled("Admob"));
    EXPECT_FALSE(QaManager::IsProviderDisabled("Facebook"));
    QaManager::QaProvider(true, "Admob");
    EXPECT_FALSE(QaManager::IsProviderDisabled("Admob"));
    EXPECT_TRUE(QaManager::IsProviderDisabled("MoPub"));
    QaManager::ResetForTests();
}

}  // namespace
