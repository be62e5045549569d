#pragma once

#include "core/Popup.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace Gemwick::Game::Scenes {
class GameScene;
}

namespace Gemwick::Game::Popups {

// The pause popup: sound and music switches, Continue, and Quit, which asks first.
class InGameSettingsPopup : public Core::Popup {
public:
    engine::Ref<Scenes::GameScene> gameScene;
    engine::ui::Text* soundText = nullptr;
    engine::ui::Text* musicText = nullptr;

    void OnSoundClicked();
    void OnMusicClicked();
    void OnExitClicked();

    static InGameSettingsPopup& Create(engine::GameObject& canvas);

protected:
    void Start() override;

private:
    void ShowSwitches();
};

// Asks whether to leave the level: Quit goes to the level map (the life taken on entry stays
// spent); Continue and the close button only close.
class ExitGamePopup : public Core::Popup {
public:
    engine::Ref<Scenes::GameScene> gameScene;

    void OnExitClicked();

    static ExitGamePopup& Create(engine::GameObject& canvas);
};

}  // namespace Gemwick::Game::Popups
