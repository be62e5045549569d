/*
 * Changes scene either directly or by raising cb_NextLevelClick with a task that listeners may
 * run. The task holds two closures, actionBefore to fade the old scene out and actionAfter to fade
 * the new one in, and raising it is all that happens here. Start finds the level scene's
 * controller, from which both tasks take their level number.
 */
#include "core/SceneTransition.h"

#include <memory>

#include "core/Transition.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "services/GameEvents.h"
#include "services/PlayerData.h"
#include "services/TandryManager.h"

namespace Gemwick::Core {

void SceneTransition::Start() {
    // The first object with the interface wins. The cast goes across from the interface to
    // Component, the type the Ref holds.
    for (const auto& object : world().objects()) {
        if (auto* info = object->GetComponent<ILevelSceneInfo>()) {
            gameScene = dynamic_cast<engine::Component*>(info);
            break;
        }
    }
}

int SceneTransition::LevelNumber() const {
    const auto* info = dynamic_cast<const ILevelSceneInfo*>(gameScene.get());
    // Without a controller the level is 0, so GoToNextLevel would take 1 as the next.
    return info != nullptr ? info->PlayedLevelNumber() : 0;
}

void SceneTransition::PerformTransition() { Transition::LoadLevel(world(), scene, duration, color); }

void SceneTransition::GoToNextLevel() {
    auto task = std::make_shared<Tandry::GameFlowTask>();
    task->levelData.levelID = LevelNumber();
    const int next = LevelNumber() + 1;
    engine::World* w = &world();
    const float fade = duration;
    const engine::Color fadeColor = color;
    task->actionBefore = [w, next, fade, fadeColor, levelScene = gameScene] {
        // After level 7, `next` is 8. If level 8 has no file, the start popup and the selected
        // level stay as they were and only the fade runs.
        if (w->resources().LoadText(Tandry::PlayerData::GetLevelPath(next)).has_value()) {
            if (Tandry::TandryManager* root = Tandry::TandryManager::Instance(*w)) {
                root->gameData()->showStartPopupOnLevelMap = next;
            }
            if (auto* info = dynamic_cast<ILevelSceneInfo*>(levelScene.get())) {
                info->SelectLevel(next);
            }
        }
        Transition::FadeOutScene(*w, fade, fadeColor);
    };
    task->actionAfter = [&world = world(), fade] { Transition::FadeInScene(world, "LevelScene", fade); };
    world().Get<Tandry::GameEvents>().cb_NextLevelClick.Raise(task);
}

void SceneTransition::NextLevel() {
    auto task = std::make_shared<Tandry::GameFlowTask>();
    task->levelData.levelID = LevelNumber();
    engine::World* w = &world();
    const float fade = duration;
    const engine::Color fadeColor = color;
    task->actionBefore = [w, fade, fadeColor] { Transition::FadeOutScene(*w, fade, fadeColor); };
    task->actionAfter = [&world = world(), fade, target = scene] { Transition::FadeInScene(world, target, fade); };
    world().Get<Tandry::GameEvents>().cb_NextLevelClick.Raise(task);
}

}  // namespace Gemwick::Core
