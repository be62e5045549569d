#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Gemwick::Core {

// What a scene change needs of the level scene's controller: the number of the level on screen,
// and where the level for the map to open next is chosen (the level manager's last selected
// level, which lives above this library).
class ILevelSceneInfo {
public:
    virtual ~ILevelSceneInfo() = default;
    virtual int PlayedLevelNumber() const = 0;
    virtual void SelectLevel(int level) = 0;
};

// Placed on buttons and popups that change scene: the scene to go to and the look of the fade.
class SceneTransition : public engine::Component {
public:
    std::string scene = "<Insert scene name>";
    float duration = 1.0f;
    engine::Color color{0, 0, 0, 1};
    // The level scene's controller, when the scene has one.
    engine::Ref<engine::Component> gameScene;

    // Fades straight to `scene`.
    void PerformTransition();
    // Through the level-exit flow: fade out, let it run its step, then fade into the map with
    // the next level's start popup asked for.
    void GoToNextLevel();
    // Through the level-exit flow: fade out, then fade into `scene`.
    void NextLevel();

protected:
    void Start() override;

private:
    int LevelNumber() const;
};

}  // namespace Gemwick::Core
