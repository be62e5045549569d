#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/BoardScene.h"
#include "engine/Component.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace Gemwick::Game::UI {

class GoalUiElement;
class ProgressBar;

// The in-level display on the scene canvas: the limit, the score with its bar and stars, and a
// widget per goal showing what is still missing.
class GameUi : public engine::Component, public Common::IGameUi {
public:
    static constexpr int kLowLimit = 5;

    engine::GameObject* goalGroup = nullptr;
    engine::ui::Text* limitTitleText = nullptr;
    engine::ui::Text* limitText = nullptr;
    engine::ui::Text* scoreText = nullptr;
    ProgressBar* progressBar = nullptr;
    engine::GameObject* scoreGoalItem = nullptr;
    engine::ui::Text* scoreGoalItemText = nullptr;
    engine::GameObject* scoreGoalOnlyItem = nullptr;
    engine::ui::Text* scoreGoalOnlyItemText = nullptr;
    engine::GameObject* extraMovesGO = nullptr;
    bool isBoughtMoves = false;
    bool isShowedExtraMoves = false;
    int levelId = 0;
    // Where the low-limit alert opens.
    Common::IGameScene* scene = nullptr;

    std::vector<GoalUiElement*> goals() const { return goalWidgets_; }

    void SetLimitType(Common::LimitType type) override;
    void SetLimit(std::string_view text) override;
    void SetGoals(const std::vector<std::shared_ptr<Common::Goal>>& list) override;
    // Scales the widgets to 0.8 when `scaleImages` is set and three or more goals need one.
    void SetGoals(const std::vector<std::shared_ptr<Common::Goal>>& list, bool scaleImages);
    void InitializeProgressBar(int score1, int score2, int score3) override;
    void SetScore(int score) override;
    void SetProgressBar(int score) override;
    void UpdateGoals(const Common::GameState& state) override;
    void ExtraMovesChanged(int currentLimit) override;
    void AfterBuyingExtraMoves(int currentLimit, bool isBoughtMoves) override;

    // The display's widgets under the canvas, along its top edge.
    static GameUi& Create(engine::GameObject& canvas);

private:
    std::vector<GoalUiElement*> goalWidgets_;
    Common::LimitType limitType_ = Common::LimitType::Moves;
};

}  // namespace Gemwick::Game::UI
