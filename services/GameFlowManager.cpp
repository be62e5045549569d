#include "services/GameFlowManager.h"

#include "engine/World.h"
#include "services/GameEvents.h"

namespace Tandry {

GameFlowManager::GameFlowManager(engine::World& world)
    : hub_(world.Get<GameEvents>()),
      menuClick_(hub_.cb_MenuClick.Subscribe(this, &GameFlowManager::LoadScene)),
      restartClick_(hub_.cb_RestartLevelClick.Subscribe(this, &GameFlowManager::LoadScene)),
      nextLevelClick_(hub_.cb_NextLevelClick.Subscribe(this, &GameFlowManager::LoadScene)),
      doLevelTransition_(hub_.cb_DoLevelTransition.Subscribe(this, &GameFlowManager::PerformTransition)),
      fadeOutComplete_(hub_.cb_FadeOutComplete.Subscribe(this, &GameFlowManager::FadeOutComplete)) {}

void GameFlowManager::LoadScene(const std::shared_ptr<GameFlowTask>& task) {
    task_ = task;
    if (task_ && task_->actionBefore) {
        // Keeps the task alive while its action runs, whatever the action raises.
        const std::shared_ptr<GameFlowTask> running = task_;
        running->actionBefore();
        return;
    }
    if (hub_.cb_ExitLevel.HasSubscribers()) {
        hub_.cb_ExitLevel.Raise(task_ ? task_->levelData : EventData_Level{});
    }
}

void GameFlowManager::FadeOutComplete() {
    if (hub_.cb_ExitLevel.HasSubscribers()) {
        hub_.cb_ExitLevel.Raise(task_ ? task_->levelData : EventData_Level{});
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
