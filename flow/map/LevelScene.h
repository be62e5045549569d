#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "flow/economy/Economy.h"
#include "services/Hook.h"

namespace engine {
class GameObject;
class World;
namespace ui {
class Text;
}
}  // namespace engine

namespace Gemwick::Core {
class BaseScene;
}

namespace Gemwick::Game::Scenes {

// The level list: one button per level, the unlocked ones playable, with the player's coins and
// lives and the daily bonus button above. A level the win popup's Next asked for opens at once
// (unless the daily bonus calendar opens by itself); coins a video earned on the win popup are
// paid on arrival.
class LevelScene : public engine::Component {
public:
    static constexpr int kMaxLevels = 200;
    static constexpr int kColumns = 4;

    Core::BaseScene* baseScene = nullptr;
    engine::ui::Text* coinsText = nullptr;
    engine::ui::Text* livesText = nullptr;
    // The buttons, by level number from 1.
    std::vector<engine::GameObject*> levelButtons;
    Economy::Economy economy;

    static LevelScene& Create(engine::World& world, Economy::Economy economy);

    // The highest level the player may play.
    static int UnlockedLevel();
    // Plays the level: the game scene loads behind a fade.
    void OpenLevel(int level);
    // Opens the level the win popup's Next asked for, unless the daily bonus calendar opened in
    // its place; the daily button calls it.
    void CheckIfShouldShowStartLevelPopup();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine OpenLevelAfterFade(int level);
    void ShowCounters();

    Tandry::Subscription coinsChanged_;
};

}  // namespace Gemwick::Game::Scenes
