#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"
#include "flow/economy/Economy.h"

namespace engine {
class GameObject;
class World;
namespace ui {
class Canvas;
}
}  // namespace engine

namespace Gemwick::Core {
class BaseScene;
}

namespace Gemwick::Game::UI {
class BuyCoinsBar;
class BuyLivesBar;
class CoinsHolderAnim;
class LevelAvatar;
class MapBuilder;
class NewScrollRect;
}  // namespace Gemwick::Game::UI

namespace Gemwick::Game::Scenes {

// The level map: an endless path of level buttons over repeating sections, scrolled by dragging,
// with the avatar at the current level, the lives and coins counters in the top bar and a slot
// beside them for the daily bonus button. A level's button opens its start popup; a chest every
// 20 levels and a wheel every 30 open their popups. Coins a video earned on the win popup fly
// into the counter on arrival.
class LevelScene : public engine::Component {
public:
    static constexpr const char* Name = "LevelScene";
    static constexpr const char* kTitleScene = "HomeScene";
    // The map is this many units wide on any screen.
    static constexpr float kMapWidth = 1176.0f;
    // A screen at least this many widths tall shows the map from side to side; a wider one
    // shows it at the scale of this shape.
    static constexpr float kWidestMapShape = 1.5f;

    Core::BaseScene* baseScene = nullptr;
    UI::NewScrollRect* scrollRect = nullptr;
    engine::GameObject* scrollView = nullptr;
    engine::GameObject* rewardedAdButton = nullptr;
    engine::GameObject* backButton = nullptr;
    UI::CoinsHolderAnim* coinsHolderAnim = nullptr;
    UI::MapBuilder* mapBuilder = nullptr;
    UI::LevelAvatar* avatar = nullptr;
    UI::BuyLivesBar* livesBar = nullptr;
    UI::BuyCoinsBar* coinsBar = nullptr;
    engine::GameObject* topBar = nullptr;
    // Where the daily bonus button goes: an empty box in the top bar, between the counters.
    engine::GameObject* dailyBonusButtonSlot = nullptr;
    // Set by the daily bonus button, which then decides when the start popup of
    // CheckIfShouldShowStartLevelPopup opens; without one the map asks itself on arrival.
    bool startPopupLeftToDailyButton = false;
    engine::ui::Canvas* mapCanvas = nullptr;
    engine::ui::Canvas* topCanvas = nullptr;
    Economy::Economy economy;

    static LevelScene& Create(engine::World& world, Economy::Economy economy);

    // Opens the start popup of the level that the win popup's Next asked for, unless that level
    // is the current one at a multiple of 20: its chest waits on the map.
    void CheckIfShouldShowStartLevelPopup();
    void OnSpinWheelButtonPressed();
    void OpenStartPopup(int level);
    // Whether the tap being handled is one on the map: not the end of a drag, not on the top bar
    // or a popup, no popup open and no fade under way.
    bool TapAllowed() const;
    void OnBackKey();

protected:
    void Start() override;
    void Update() override;

private:
    engine::Routine AfterFadeIn();
    void FitCamera();
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    // What the sections' sides were last set for: a wide screen, and the recycles by then.
    bool sidesWide_ = false;
    int sidesRecycles_ = 0;
};

}  // namespace Gemwick::Game::Scenes
