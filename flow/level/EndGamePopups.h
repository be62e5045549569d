#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/Popup.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class ParticleSystem;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class ShareToFacebook;

namespace Gemwick::Core {
class SceneTransition;
}

namespace Gemwick::Game::Economy {
class ICoinsSystem;
}

namespace Gemwick::Game::UI {
class BuyCoinsBar;
class CoinsHolderAnim;
class GameUi;
}

namespace Gemwick::Game::Scenes {
class GameScene;
}

namespace Gemwick::Game::Popups {

// The end of an attempt: the level, the score, the goals ticked or crossed, Replay and Exit.
class EndGamePopup : public Core::Popup {
public:
    engine::Ref<Scenes::GameScene> gameScene;
    engine::ui::Text* titleText = nullptr;
    engine::ui::Text* levelText = nullptr;
    engine::ui::Text* scoreText = nullptr;
    engine::GameObject* goalGroup = nullptr;
    engine::GameObject* scoreOnlyReachedText = nullptr;
    engine::GameObject* girl = nullptr;
    engine::GameObject* boy = nullptr;
    engine::GameObject* replayButton = nullptr;
    engine::GameObject* exitButton = nullptr;

    void SetLevel(int n);
    void SetScore(int s);
    // Copies the display's goal widgets, each with a tick when it was met and a cross when not.
    void SetGoals(const UI::GameUi& gameUi);
    // With a life left the level plays again; without, the lives shop opens and this stays.
    void OnReplayClicked();
    void OnExitClicked();

protected:
    // The shared widgets in a window of `height` units; the subclass places the rest.
    static void Build(EndGamePopup& popup, engine::GameObject& window, const char* title);
    void Start() override;
};

// A won level: the stars, their coins (Economy::CoinsForStars, paid with the win) flown into the
// coin counter one by one, a life given back, Next into the next level, and a video that doubles
// the coins.
class WinPopup : public EndGamePopup {
public:
    static constexpr float kTimeBeforePlaying = 1.5f;
    static constexpr float kWaitBetweenCoins = 0.3f;
    static constexpr float kTextButtonDelay = 3.0f;

    std::array<engine::ui::Image*, 3> starImages{};
    // The gold and the white sparks of each star, played when the popup starts for the stars won.
    std::array<engine::ParticleSystem*, 3> starParticles{};
    std::array<engine::ParticleSystem*, 3> starWhiteParticles{};
    std::array<engine::ui::Image*, 6> coins{};
    engine::ui::Text* coinsText = nullptr;
    engine::GameObject* NextLevelButton = nullptr;
    engine::GameObject* NextLevelTextButton = nullptr;
    Core::SceneTransition* sceneTransition = nullptr;
    ShareToFacebook* shareButton = nullptr;
    engine::Ref<UI::CoinsHolderAnim> coinsHolderAnim;
    engine::Ref<UI::BuyCoinsBar> coinsBar;
    int stars = 0;
    // The coins the stars pay (the win has paid them already).
    int coinsWon = 0;

    void SetStars(int n);
    void OnNextClicked();
    void OnRewardedButtonClick() override;
    void OnRewardGiven(std::optional<Tandry::RewardSource> rewardSource, const Tandry::EventData_Level& evData) override;

    static WinPopup& Create(engine::GameObject& canvas);

protected:
    void Start() override;

private:
    engine::Routine ShowTextButtonLater();
};

// A lost level, under the sound of rain.
class LosePopup : public EndGamePopup {
public:
    static LosePopup& Create(engine::GameObject& canvas);

protected:
    void Start() override;
    void OnDestroy() override;
};

}  // namespace Gemwick::Game::Popups
