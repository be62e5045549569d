#pragma once

#include <array>
#include <string>

#include "core/Popup.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Core {
class AnimatedButton;
}

namespace Gemwick::Game::Popups {

// A two-position switch (0 or 1) drawn as a sliding knob; a tap moves it and runs onValueChanged.
class TwoPositionSlider : public engine::Component {
public:
    int value = 0;
    std::function<void(int)> onValueChanged;
    engine::ui::Image* knob = nullptr;
    engine::ui::Image* track = nullptr;

    void SetValue(int newValue);
    void Flip() { SetValue(1 - value); }
};

// The settings of the home scene: avatar, sound and music, a progress reset, help, about, a
// problem report and a hidden entry to the test popup for test users. The choices are pending until Save; Close
// drops them.
class SettingsPopup : public Core::Popup {
public:
    static constexpr int kQaTapsToOpen = 5;
    static constexpr std::string_view kTestPopupName = "Popups/QAPopup";

    std::array<engine::GameObject*, 2> avatarToggleGroup{};
    TwoPositionSlider* soundSlider = nullptr;
    TwoPositionSlider* musicSlider = nullptr;
    engine::GameObject* resetProgressButton = nullptr;
    engine::ui::Image* resetProgressImage = nullptr;
    std::string resetProgressDisabledSprite = "buttonDisabled";
    engine::GameObject* qaSettingsButton = nullptr;
    int currentAvatar = 0;
    int currentSound = 0;
    int currentMusic = 0;
    int currentNotifications = 1;
    int qaCount = 0;

    void OnSaveButtonPressed();
    void OnCloseButtonPressed();
    // Asks first; only Yes resets, and the reset is stored at once.
    void OnResetProgressButtonPressed();
    // Level 1 becomes the next level and every star is gone; scores, coins and lives stay.
    void ResetProgress();
    void OnHelpButtonPressed();
    // The page of the rules: the swap, the player's specials, boosters, goals and lives.
    void OnHowToPlayButtonPressed();
    void OnInfoButtonPressed();
    // Writes a problem report and says where it went.
    void OnReportProblemButtonPressed();
    void OnGirlAvatarSelected();
    void OnBoyAvatarSelected();
    void OnSoundSliderValueChanged(int value);
    void OnMusicSliderValueChanged(int value);
    void CountQaSettingsClick();

    // The About box's text: the credits, then "Version: " and the application's version.
    static std::string AboutText();

    static SettingsPopup& Create(engine::GameObject& canvas);

protected:
    void Start() override;

private:
    void ShowAvatar(int avatar);
};

}  // namespace Gemwick::Game::Popups
