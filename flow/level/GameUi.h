#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/BoardScene.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace Gemwick::Game::UI {

class GoalUiElement;
class ProgressBar;

// The in-level display on the scene canvas: the level number, the limit, the score with its bar
// and stars, a widget per goal showing what is still missing, the pause button, the booster
// bar's place and the extra-moves offer. On a tall screen the top bar runs along the top and
// the buttons along the bottom; on a wide one both stand in a column left of the board.
class GameUi : public engine::Component, public Common::IGameUi {
public:
    static constexpr int kLowLimit = 5;
    // The canvas width from which the display stands beside the board.
    static constexpr float kSideBySideWidth = 2160;

    engine::GameObject* goalGroup = nullptr;
    engine::ui::Text* levelText = nullptr;
    engine::ui::Text* limitTitleText = nullptr;
    engine::ui::Text* limitText = nullptr;
    engine::ui::Text* scoreText = nullptr;
    ProgressBar* progressBar = nullptr;
    engine::GameObject* scoreGoalItem = nullptr;
    engine::ui::Text* scoreGoalItemText = nullptr;
    engine::GameObject* scoreGoalOnlyItem = nullptr;
    engine::ui::Text* scoreGoalOnlyItemText = nullptr;
    engine::GameObject* extraMovesGO = nullptr;
    engine::ui::Text* extraMovesText = nullptr;
    engine::GameObject* settingsButton = nullptr;
    // Where the in-level boosters stand, under the board.
    engine::GameObject* boosterBar = nullptr;
    bool isBoughtMoves = false;
    bool isShowedExtraMoves = false;
    int levelId = 0;
    // Where the low-limit alert opens.
    Common::IGameScene* scene = nullptr;
    // The pause button's action.
    std::function<void()> onPause;
    // The extra-moves button's action, after its event.
    std::function<void()> onBuyMoves;

    std::vector<GoalUiElement*> goals() const { return goalWidgets_; }

    void SetLevel(int level);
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
    void WhenClickOnBuyingMoves();

    // Places the display for the canvas's present size and gives the box left for the board,
    // in canvas units.
    engine::Rect Layout();

    // The display's widgets under the canvas.
    static GameUi& Create(engine::GameObject& canvas);

private:
    std::vector<GoalUiElement*> goalWidgets_;
    Common::LimitType limitType_ = Common::LimitType::Moves;
};

}  // namespace Gemwick::Game::UI
