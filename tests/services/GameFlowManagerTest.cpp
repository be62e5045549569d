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
    engine::World world;
    GameEvents& hub = world.Get<GameEvents>();
    GameFlowManager& flow = world.Get<GameFlowManager>();
    std::vector<std::string> steps;
    Subscription exitLevel = hub.cb_ExitLevel.Subscribe([this](const EventData_Level& data) {
        steps.push_back("exit " + std::to_string(data.levelID));
        hub.cb_DoLevelTransition.Raise(data);
    });

    // Without a fade the action before stays empty, and that alone is what makes the manager exit
    // at once.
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
    hub.cb_RestartLevelClick.Raise(Task(4, false));
    EXPECT_EQ(steps, (std::vector<std::string>{"exit 4", "load"}));
}

TEST_F(LevelExitChain, TaskWithActionBeforeWaitsForTheFade) {
    for (auto* hook : {&hub.cb_NextLevelClick, &hub.cb_MenuClick}) {
        steps.clear();
        hook->Raise(Task(9, true));
        EXPECT_EQ(steps, (std::vector<std::string>{"fade"}));
        hub.cb_FadeOutComplete.Raise();
        EXPECT_EQ(steps, (std::vector<std::string>{"fade", "exit 9", "load"}));
    }
}

TEST_F(LevelExitChain, TheLatestTaskIsTheOneCarriedOut) {
    hub.cb_MenuClick.Raise(Task(2, true));
    auto restart = Task(3, false);
    restart->actionAfter = nullptr;
    hub.cb_RestartLevelClick.Raise(restart);
    EXPECT_EQ(steps, (std::vector<std::string>{"fade", "exit 3"}));
    EXPECT_EQ(flow.task(), restart);
}

TEST(QaManager, ListIsHonouredOnlyForTestUsers) {
    QaManager qa;
    qa.QaProvider(false, "Admob");
    qa.QaProvider(false, "Admob");
    qa.QaProvider(false, "MoPub");
    EXPECT_EQ(qa.disabledProviders, (std::vector<std::string>{"Admob", "MoPub"}));
    EXPECT_FALSE(qa.IsProviderDisabled("Admob"));

    qa.isEnabled = true;
    EXPECT_TRUE(qa.IsProviderDisabled("Admob"));
    EXPECT_FALSE(qa.IsProviderDisabled("Facebook"));
    qa.QaProvider(true, "Admob");
    EXPECT_FALSE(qa.IsProviderDisabled("Admob"));
    EXPECT_TRUE(qa.IsProviderDisabled("MoPub"));
}

}  // namespace
