#pragma once

#include <memory>
#include <string>

#include "records/Goals.h"
#include "engine/Component.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Game::Common {
class GameState;
}

namespace Gemwick::Game::UI {

// One goal of the level on screen: its icon and what is still missing, ticked off when done.
class GoalUiElement : public engine::Component {
public:
    engine::ui::Image* image = nullptr;
    engine::ui::Text* amountText = nullptr;
    engine::GameObject* tickImage = nullptr;
    engine::GameObject* crossImage = nullptr;
    std::shared_ptr<Common::Goal> currentGoal;
    int targetAmount = 0;
    int currentAmount = 0;

    bool isCompleted() const { return isCompleted_; }

    void Fill(std::shared_ptr<Common::Goal> goal);
    void UpdateGoal(const Common::GameState& state);
    void SetCompletedTick(bool completed);

    // The icon resource of a goal ("Game/BlueCandy", "Game/Chocolate"); empty for the score goal.
    static std::string IconFor(const Common::Goal& goal);
    // The widget with its icon, amount, tick and cross under `parent`, 160 units square.
    static GoalUiElement& Create(engine::GameObject& parent);

protected:
    void Awake() override;

private:
    void ShowTick();
    bool isCompleted_ = false;
};

}  // namespace Gemwick::Game::UI
