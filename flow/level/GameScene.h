#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "board/BoardSetup.h"
#include "board/HeadlessGameScene.h"
#include "core/SceneTransition.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "flow/economy/Economy.h"
#include "flow/level/Tutorial.h"
#include "services/EventData.h"
#include "services/FrameworkPlugins.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Core {
class BaseScene;
class Popup;
}  // namespace Gemwick::Core

namespace Gemwick::Game::UI {
class BoosterBar;
class GameUi;
}

namespace Gemwick::Game::Scenes {

// What the rate-us popup hands control back through.
class IPopper {
public:
    virtual ~IPopper() = default;
    virtual void OpenWinPopup() = 0;
    virtual void OpenPopup(std::string_view popupName, std::function<void(Core::Popup&)> onOpened,
                           bool darkenBackground, bool closeOnOverlayClick) = 0;
};

// The level scene on screen. The end-of-level decisions are the headless scene's; this one adds
// the canvas with the in-level display and its popups: the goals popup and the life taken on
// every entry, the start boosters, the back key and the pause button, the faster win sequence on
// a touch, the stars, score and progress stored on a win, and leaving through the level-exit
// flow (replay, next level, the level map).
class GameScene : public Common::HeadlessGameScene, public Core::ILevelSceneInfo, public IPopper {
public:
    static constexpr float kEndSequenceTimeScale = 2.5f;
    static constexpr float kStartBoosterGap = 0.6f;
    static constexpr float kBoosterFadeIn = 0.4f;
    static constexpr float kBoosterFadeOut = 0.2f;

    Core::BaseScene* baseScene = nullptr;
    UI::GameUi* gameUi = nullptr;
    UI::BoosterBar* boosterBar = nullptr;
    Common::FxPool* fxPool = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* topCanvasBar = nullptr;
    // Tells the player during the win sequence that a touch speeds it up.
    engine::GameObject* skipText = nullptr;
    // Darkens the board while an in-level booster waits for its target.
    engine::ui::Image* ingameBoosterPanel = nullptr;
    engine::ui::Text* ingameBoosterText = nullptr;
    engine::TweenHandle ingameBoosterBgTweenId;
    Economy::Economy economy;
    // False for a level from outside the shipped ones: no pass, stars, score, failure, star
    // coins or life of it reach the player's record.
    bool recordsProgress = true;
    // The tutorials of the levels that have one, over the board.
    Tandry::GameTools::TutorialHandler* tutorialHandler = nullptr;

    // The scene around a level's board: its canvas, display and popup templates, linked to the
    // board, and the level tutorials given. The level loads with LoadLevel.
    static GameScene& Create(engine::World& world, const Common::BoardObjects& objects, Economy::Economy economy,
                             std::vector<Tandry::GameTools::TutorialData> tutorials = {});

    // Builds the selected level and opens its goals popup.
    void LoadLevel();
    // Takes a life and opens the goals popup, which starts the start boosters when it closes.
    void OpenLevelGoalsPopup();
    // Applies the boosters armed before the level, 0.6 s apart, then starts play and, on the
    // level's first attempt, its tutorial when it has one.
    engine::Routine AddLevelBoosters();

    void ShowWinRoutine() override;
    void OpenWinPopup() override;
    void OpenNoMovesOrTimePopup();
    void OpenLosePopup();
    // Replays the level through the level-exit flow; a new life is taken.
    void RestartGame() override;
    // Leaves for the level map through the level-exit flow, with a fade.
    void ExitToMap();
    void OnPauseButtonPressed();
    void EnableBoosterMode(Common::IBoosterButton& button);
    void DisableBoosterMode() override;

    void ShowComplimentText(UI::ComplimentType type) override;
    // The board's and the display's popups, by name.
    void OpenPopup(std::string_view name) override;
    void OpenPopup(std::string_view popupName, std::function<void(Core::Popup&)> onOpened, bool darkenBackground,
                   bool closeOnOverlayClick) override;

    // The level on the board; 0 before one is loaded.
    int PlayedLevelNumber() const override;
    void SelectLevel(int level) override;

    // The level's state for the hub's records: level, seconds, steps, score, stars, lives.
    Tandry::EventData_Level LevelEventData() const;
    void SendEventLevelEndSteps();
    void FireEvent_levelComplete();
    void FireEvent_LeveFail();

    // The instruction shown over the board for an armed booster.
    static std::string_view BoosterInstruction(Common::BoosterType type);

protected:
    void OnGoalsComplete() override;
    void Update() override;
    // Tells the ad network that asks for it of every pause and resume; in play, the game in the
    // background opens the pause popup, as a phone's does.
    void OnApplicationPause(bool paused) override;

private:
    // Whether the pause popup or its exit confirmation is open.
    bool PausePopupOpen() const;
    // Stores a win whole: the next level, the stars, the best score and the star coins.
    void RecordWin();
    void RegisterPopups();
    void FitCamera();
    void HandleBackKey();
    bool endSequenceSeen_ = false;
    int wonStars_ = 0;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

// The level being played, as the framework root asks for it (TandryManager::GetLevelData): the
// open level scene's record, none while no level scene is open.
class OpenLevelOfScene final : public Tandry::IOpenLevelSource {
public:
    explicit OpenLevelOfScene(engine::World& world) : world_(world) {}
    std::optional<Tandry::EventData_Level> OpenLevel() const override;

private:
    engine::World& world_;
};

}  // namespace Gemwick::Game::Scenes
