#pragma once

#include <string_view>

#include "board/BoardSetup.h"
#include "board/HeadlessGameScene.h"
#include "core/SceneTransition.h"

namespace engine {
class GameObject;
}

namespace Gemwick::Core {
class BaseScene;
}

namespace Gemwick::Game::UI {
class GameUi;
}

namespace Gemwick::Game::Scenes {

// The level scene on screen. The end-of-level decisions are the headless scene's; this one adds
// the canvas with the in-level display, the popups the board and the decisions open, the back
// key, the faster win sequence on a touch, and the praise after cascades.
class GameScene : public Common::HeadlessGameScene, public Core::ILevelSceneInfo {
public:
    static constexpr float kEndSequenceTimeScale = 2.5f;

    Core::BaseScene* baseScene = nullptr;
    UI::GameUi* gameUi = nullptr;
    Common::FxPool* fxPool = nullptr;
    engine::GameObject* canvas = nullptr;
    // Tells the player during the win sequence that a touch speeds it up.
    engine::GameObject* skipText = nullptr;

    // The scene around a level's board: its canvas, display and popup templates, linked to the
    // board. The level loads with LoadLevel.
    static GameScene& Create(engine::World& world, const Common::BoardObjects& objects);

    // Builds the selected level and starts play.
    void LoadLevel();

    void ShowWinRoutine() override;
    void ShowComplimentText(UI::ComplimentType type) override;
    void OpenPopup(std::string_view name) override;
    void OnPauseButtonPressed();
    // The level on the board; 0 before one is loaded.
    int PlayedLevelNumber() const override;
    void SelectLevel(int level) override;

protected:
    void Update() override;

private:
    void RegisterPopups();
    void FitCamera();
    bool endSequenceSeen_ = false;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

}  // namespace Gemwick::Game::Scenes
