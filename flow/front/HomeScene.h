#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace Gemwick::Core {
class AnimatedButton;
class BaseScene;
class SceneTransition;
class SpriteSwapper;
}  // namespace Gemwick::Core

class GDPR_Prompt;

namespace Gemwick::Game::Scenes {

// The title screen: Play, the sound and music switches, the settings popup and the legal
// links, under the consent prompt until the player accepts. Once the player record exists (and
// half a second more) lives stored above the maximum are lowered to it, without saving. The back
// key closes the top popup, or with none open quits the game.
class HomeScene : public engine::Component {
public:
    static constexpr float kLivesCheckDelay = 0.5f;

    Core::BaseScene* baseScene = nullptr;
    Core::AnimatedButton* soundButton = nullptr;
    Core::AnimatedButton* musicButton = nullptr;
    engine::GameObject* playButton = nullptr;
    GDPR_Prompt* consent = nullptr;
    // The variant of the player's specials, which the help page explains.
    bool tapBoosters = false;

    // The scene's objects: canvas, title, buttons, popups and the consent prompt.
    static HomeScene& Create(engine::World& world, bool tapBoosters = false);

    void OnSettingsButtonPressed();
    void OnSoundButtonPressed();
    void OnMusicButtonPressed();
    // Shows the player's sound and music choices on the two switches.
    void RefreshSoundButtons();

protected:
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Routine ClampLivesWhenLoaded();
};

}  // namespace Gemwick::Game::Scenes

// On the play button: the very first play goes straight into level 1 and marks the first
// session over in the framework's game record; every later play goes to the map through the
// scene transition beside it.
class GoStraightToLevel : public engine::Component {
public:
    static constexpr std::string_view kFirstSessionFlag = "firstSessionOver";

    void GoStraightToLevelIfFirstSession();
};

// On the legal buttons: opens the terms of use or the privacy policy in the system browser.
class GoToPrivacyPolicy : public engine::Component {
public:
    std::string path_terms;
    std::string path_privacy;
    // Where the game's own pages open while no address is set.
    Gemwick::Core::BaseScene* scene = nullptr;

    void OpenLink_Privacy();
    void OpenLink_Terms();
};
