/*
 * Walks a level exit through its steps by reacting to hub events. LoadScene stores the task and
 * either runs its first action or raises cb_ExitLevel; with a first action, the exit waits for
 * cb_FadeOutComplete. cb_DoLevelTransition then runs the last action of the task stored at that
 * moment.
 */
#include "services/GameFlowManager.h"

#include "services/GameEvents.h"

namespace Tandry {

GameFlowManager& GameFlowManager::Instance() {
    if (!instance_) {
        instance_.reset(new GameFlowManager());
    }
    return *instance_;
}

void GameFlowManager::ResetForTests() { instance_.reset(); }

// The hooks hold a bare this; the tokens are members, so destroying the instance ends the calls.
GameFlowManager::GameFlowManager()
    : menuClick_(GameEvents::cb_MenuClick.Subscribe(this, &GameFlowManager::LoadScene)),
      restartClick_(GameEvents::cb_RestartLevelClick.Subscribe(this, &GameFlowManager::LoadScene)),
      nextLevelClick_(GameEvents::cb_NextLevelClick.Subscribe(this, &GameFlowManager::LoadScene)),
      doLevelTransition_(GameEvents::cb_DoLevelTransition.Subscribe(this, &GameFlowManager::PerformTransition)),
      fadeOutComplete_(GameEvents::cb_FadeOutComplete.Subscribe(this, &GameFlowManager::FadeOutComplete)) {}

void GameFlowManager::LoadScene(const std::shared_ptr<GameFlowTask>& task) {
    task_ = task;
    if (task_ && task_->actionBefore) {
        // Keeps the task alive while its action runs, whatever the action raises.
        const std::shared_ptr<GameFlowTask> running = task_;
        running->actionBefore();
        return;
    }
    if (GameEvents::cb_ExitLevel.HasSubscribers()) {
        // A null task still exits, with a default EventData_Level.
        GameEvents::cb_ExitLevel.Raise(task_ ? task_->levelData : EventData_Level{});
    }
}

void GameFlowManager::FadeOutComplete() {
    if (GameEvents::cb_ExitLevel.HasSubscribers()) {
        GameEvents::cb_ExitLevel.Raise(task_ ? task_->levelData : EventData_Level{});
    }
}

void GameFlowManager::PerformTransition(const EventData_Level&) {
    if (task_ && task_->actionAfter) {
        // The copy keeps the task alive if its action leads to another LoadScene, which replaces
        // task_.
        const std::shared_ptr<GameFlowTask> running = task_;
        running->actionAfter();
    }
}

}  // namespace Tandry
