#pragma once

#include <memory>

#include "services/EventData.h"
#include "services/Hook.h"

namespace Tandry {

// Carries one level-exit request through the hub: the menu, restart and next-level clicks
// start it, the screen fade (when the task has one) ends in cb_ExitLevel, the interstitial
// manager answers with cb_DoLevelTransition, and the task's last action loads the next scene.
class GameFlowManager {
public:
    // Created on first use; subscribes to the hub then.
    static GameFlowManager& Instance();
    static bool Exists() { return instance_ != nullptr; }
    // Drops the instance and its subscriptions.
    static void ResetForTests();

    GameFlowManager(const GameFlowManager&) = delete;
    GameFlowManager& operator=(const GameFlowManager&) = delete;

    // Stores the task; runs its actionBefore when it has one (the fade), else exits at once.
    void LoadScene(const std::shared_ptr<GameFlowTask>& task);
    void FadeOutComplete();
    // Runs the stored task's actionAfter; the level data is not used.
    void PerformTransition(const EventData_Level& levelData);

    const std::shared_ptr<GameFlowTask>& task() const { return task_; }

private:
    GameFlowManager();

    static inline std::unique_ptr<GameFlowManager> instance_;

    std::shared_ptr<GameFlowTask> task_;
    Subscription menuClick_;
    Subscription restartClick_;
    Subscription nextLevelClick_;
    Subscription doLevelTransition_;
    Subscription fadeOutComplete_;
};

}  // namespace Tandry
