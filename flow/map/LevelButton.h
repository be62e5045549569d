#pragma once

#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Game::Scenes {
class LevelScene;
}

namespace Gemwick::Game::UI {

// A level's button on the map: played (pink, with its stars), current (blue, shining) or locked.
// At multiples of 20 not yet opened a treasure chest takes the place of the current or a locked
// button; at multiples of 30 with a wheel slot the wheel of fortune stands beside it until used.
class LevelButton : public engine::Component {
public:
    static constexpr float kChestScale = 2.5f;

    int numLevel = 0;
    std::string currentButtonSprite = "mapButtonCurrent";
    std::string playedButtonSprite = "mapButtonPlayed";
    std::string lockedButtonSprite = "mapButtonLocked";
    std::string yellowStarSprite = "starOn";
    std::string greyStarSprite = "starOff";
    engine::ui::Image* buttonImage = nullptr;
    engine::ui::Text* numLevelTextBlue = nullptr;
    engine::ui::Text* numLevelTextPink = nullptr;
    std::array<engine::ui::Image*, 3> stars{};
    engine::GameObject* shineAnimation = nullptr;
    Scenes::LevelScene* scene = nullptr;
    engine::GameObject* button = nullptr;
    engine::GameObject* treasureChest = nullptr;
    engine::GameObject* wheelSpin = nullptr;
    // The wheel's place beside the button; the zero point means the slot has none.
    engine::Vec2 sidePos;
    bool changeChestScale = false;
    bool changeWheelScale = false;
    // The wheel's turn about the vertical axis, in degrees: 180 shows it mirrored.
    float wheelRotationY = 0;

    // Shows the button for `levelId` as the player's progress makes it.
    void StartLevel(int levelId);
    void OnButtonClick();
    void OnChestClick();
    void OnWheelClick();

    bool locked() const;

    // The button's widgets under `parent`: the level buttons' pool template.
    static LevelButton& Create(engine::GameObject& parent);

private:
    void ShowAsCurrent();
};

// The player's avatar standing beside the current level, floating up and down: a few bobs, then
// it rests where it stands until the next touch, so that a still map stands still.
class LevelAvatar : public engine::Component {
public:
    // A world unit is this many map units.
    static constexpr float kUnit = 100.0f;
    static constexpr int kBobsBeforeRest = 3;
    // How far the avatar floats above and below where it stands.
    static constexpr float kFloatHeight = 0.06f * kUnit;

    std::string girlAvatarSprite = "girlAvatar";
    std::string boyAvatarSprite = "boyAvatar";
    engine::ui::Image* avatarImage = nullptr;
    bool floating = false;
    float phase = 0;
    // Where it stands, which it floats about.
    engine::Vec2 rest;

    void ShowChosenAvatar();
    // Whether it is floating now rather than resting.
    bool bobbing() const;

    static LevelAvatar& Create(engine::GameObject& parent);

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace Gemwick::Game::UI
