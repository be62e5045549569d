#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/Popup.h"
#include "engine/Math.h"
#include "records/Enums.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Core {
class SceneTransition;
}

namespace Gemwick::Game::UI {
class BoosterUiElement;
}

namespace Gemwick::Game::Popups {

// A pre-level booster the start popup offers, with its picture.
struct TypeWithImage {
    Common::BoosterType type;
    std::string sprite;
};

// The popup a level opens with on the map: its number, stars and goals, the pre-level booster
// slots (locked below level 6) and Play, which loads the level without looking at the lives.
class StartGamePopup : public Core::Popup {
public:
    static constexpr int kFirstBoosterLevel = 6;

    engine::ui::Text* levelText = nullptr;
    std::string enabledStarSprite = "starOn";
    std::array<engine::ui::Image*, 3> starImages{};
    engine::GameObject* goalGroup = nullptr;
    engine::GameObject* scoreGoalGroup = nullptr;
    engine::ui::Text* scoreGoalAmountText = nullptr;
    engine::GameObject* scoreGoalOnlyItem = nullptr;
    engine::ui::Text* scoreGoalOnlyItemText = nullptr;
    engine::GameObject* playButton = nullptr;
    engine::Vec2 playButtonPositionScore;
    engine::Vec2 playButtonPositionNoScore;
    engine::GameObject* closeButton = nullptr;
    engine::GameObject* boostersGroup = nullptr;
    std::vector<TypeWithImage> boostersAtStart;
    std::vector<UI::BoosterUiElement*> boostersItems;
    Core::SceneTransition* sceneTransition = nullptr;
    int numLevel = 0;

    // Fills the popup from the level's file; false (and nothing shown) when it does not read.
    bool LoadLevelData(int levelNum);
    void OnPlayClicked();
    void OnCloseClicked();

    static StartGamePopup& Create(engine::GameObject& canvas);

private:
    void CreateBoosterSlots();
};

}  // namespace Gemwick::Game::Popups
