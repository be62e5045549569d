#pragma once

#include <memory>

#include "services/EventData.h"
#include "services/Hook.h"

namespace engine {
class World;
}

namespace Tandry {

class GameEvents;

// Carries one level-exit request through its world's hub (one in each world,
// `world.Get<GameFlowManager>()`, subscribed when made): the menu, restart and next-level clicks
// start it, the screen fade (when the task has one) ends in cb_ExitLevel, the interstitial
// manager answers with cb_DoLevelTransition, and the task's last action loads the next scene.
class GameFlowManager {
public:
    explicit GameFlowManager(engine::World& world);
    GameFlowManager(const GameFlowManager&) = delete;
    GameFlowManager& operator=(const GameFlowManager&) = delete;

    // Stores the task; runs its actionBefore when it has one (the fade), else exits at once.
    void LoadScene(const std::shared_ptr<GameFlowTask>& task);
    void FadeOutComplete();
    // Runs the stored task's actionAfter; the level data is not used.
    void PerformTransition(const EventData_Level& levelData);

    const std::shared_ptr<GameFlowTask>& task() const { return task_; }

private:
    GameEvents& hub_;
    std::shared_ptr<GameFlowTask> task_;
    Subscription menuClick_;
    Subscription restartClick_;
    Subscription nextLevelClick_;
    Subscription doLevelTransition_;
    Subscription fadeOutComplete_;
};

}  // namespace Tandry
