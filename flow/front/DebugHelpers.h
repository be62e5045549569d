#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Gemwick::Core {
class AnimatedButton;
class BaseScene;
}  // namespace Gemwick::Core

namespace Gemwick::Game::Popups {

// A debug button that plays one level at once: the level scene loads without a fade or the
// level-exit flow.
class GoToLevel : public engine::Component {
public:
    // The level to play, as its resource name ("Levels/7"); empty plays nothing.
    std::string levelJson;
    // The screen's controller, found when the button starts.
    engine::Ref<Core::BaseScene> scene;
    Core::AnimatedButton* button = nullptr;

    void OnClick();

protected:
    void Start() override;
};

// Sets the player's next level once, a second after it starts, in the development environment
// only; then it removes itself.
class SetLevelReached : public engine::Component {
public:
    static constexpr float kDelaySeconds = 1.0f;

    int levelReached = 0;

protected:
    void Start() override;

private:
    engine::Routine Apply();
};

}  // namespace Gemwick::Game::Popups
