#include "flow/GameUi.h"

#include "board/GameBoard.h"
#include "flow/GoalUiElement.h"
#include "flow/ProgressBar.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"

namespace Gemwick::Game::UI {

using namespace Common;

namespace {

constexpr float kGoalSpacing = 170;

engine::ui::Text& Label(engine::GameObject& parent, const char* name, engine::Vec2 anchor, engine::Vec2 position,
                        engine::Vec2 size, float fontSize) {
    engine::GameObject& object = engine::ui::CreateWidget(parent, name);
    object.GetComponent<engine::ui::RectTransform>()->Place(anchor, position, size);
    return object.AddComponent<engine::ui::Text>("", fontSize);
}

// A goal item that shows only a score to reach.
engine::GameObject& ScoreItem(engine::GameObject& parent, const char* name, engine::ui::Text*& text) {
    engine::GameObject& item = engine::ui::CreateWidget(parent, name);
    item.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {300, 150});
    Label(item, "Title", {0.5f, 1.0f}, {0, -30}, {300, 50}, 36).text = "Score";
    text = &Label(item, "Text", {0.5f, 0.0f}, {0, 45}, {300, 70}, 56);
    item.SetActive(false);
    return item;
}

}  // namespace

GameUi& GameUi::Create(engine::GameObject& canvas) {
    engine::GameObject& bar = engine::ui::CreateWidget(canvas, "TopBar");
    bar.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, -20}, {1060, 300}, {0.5f, 1.0f});
    bar.AddComponent<engine::ui::Image>("topBar").raycastTarget = false;
    auto& ui = bar.AddComponent<GameUi>();

    ui.limitTitleText = &Label(bar, "LimitTitle", {0.0f, 1.0f}, {140, -55}, {240, 60}, 44);
    ui.limitText = &Label(bar, "Limit", {0.0f, 1.0f}, {140, -140}, {240, 110}, 100);
    Label(bar, "ScoreTitle", {0.5f, 1.0f}, {-110, -55}, {260, 60}, 44).text = "Score";
    ui.scoreText = &Label(bar, "Score", {0.5f, 1.0f}, {-110, -130}, {300, 90}, 72);
    ui.scoreText->text = "0";

    engine::GameObject& barHolder = engine::ui::CreateWidget(bar, "ProgressBarHolder");
    barHolder.GetComponent<engine::ui::RectTransform>()->Place({0.0f, 0.0f}, {140, 50}, {560, 40}, {0.0f, 0.5f});
    ui.progressBar = &ProgressBar::Create(barHolder, 560);
    ui.progressBar->gameObject().GetComponent<engine::ui::RectTransform>()->Place({0, 0.5f}, {0, 0}, {560, 36}, {0, 0.5f});

    engine::GameObject& group = engine::ui::CreateWidget(bar, "GoalGroup");
    group.GetComponent<engine::ui::RectTransform>()->Place({1.0f, 0.5f}, {-190, 10}, {340, 200});
    ui.goalGroup = &group;
    ui.scoreGoalItem = &ScoreItem(group, "ScoreGoalItem", ui.scoreGoalItemText);
    ui.scoreGoalOnlyItem = &ScoreItem(group, "ScoreGoalOnlyItem", ui.scoreGoalOnlyItemText);

    engine::GameObject& extra = engine::ui::CreateWidget(canvas, "ExtraMoves");
    extra.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.0f}, {0, 120}, {420, 110});
    extra.AddComponent<engine::ui::Image>("button");
    Label(extra, "Text", {0.5f, 0.5f}, {0, 0}, {420, 110}, 48).text = "+5 moves";
    extra.SetActive(false);
    ui.extraMovesGO = &extra;
    return ui;
}

void GameUi::SetLimitType(LimitType type) {
    limitType_ = type;
    if (limitTitleText == nullptr) return;
    limitTitleText->text = type == LimitType::Moves ? "Moves" : "Time";
    if (type == LimitType::Time && limitText != nullptr) limitText->fontSize = 200;
}

void GameUi::SetLimit(std::string_view text) {
    if (limitText != nullptr) limitText->text = text;
}

void GameUi::SetGoals(const std::vector<std::shared_ptr<Goal>>& list) { SetGoals(list, true); }

void GameUi::SetGoals(const std::vector<std::shared_ptr<Goal>>& list, bool scaleImages) {
    for (GoalUiElement* widget : goalWidgets_) {
        world().Destroy(widget->gameObject());
    }
    goalWidgets_.clear();
    const ReachScoreGoal* scoreGoal = nullptr;
    std::vector<std::shared_ptr<Goal>> others;
    for (const auto& goal : list) {
        if (goal == nullptr) continue;
        if (const auto* score = dynamic_cast<const ReachScoreGoal*>(goal.get())) {
            scoreGoal = score;
        } else {
            others.push_back(goal);
        }
    }
    if (scoreGoalItem != nullptr && scoreGoalOnlyItem != nullptr) {
        scoreGoalItem->SetActive(scoreGoal != nullptr && !others.empty());
        scoreGoalOnlyItem->SetActive(scoreGoal != nullptr && others.empty());
        if (scoreGoal != nullptr) {
            engine::ui::Text* text = others.empty() ? scoreGoalOnlyItemText : scoreGoalItemText;
            if (text != nullptr) text->text = std::to_string(scoreGoal->score);
        }
    }
    if (goalGroup == nullptr) return;
    const float scale = scaleImages && others.size() >= 3 ? 0.8f : 1.0f;
    // The widgets stand in a row, centred in the group; a score item next to them goes first.
    const float count = static_cast<float>(others.size()) + (scoreGoal != nullptr && !others.empty() ? 1.0f : 0.0f);
    float x = -kGoalSpacing * scale * (count - 1) / 2;
    if (scoreGoal != nullptr && !others.empty() && scoreGoalItem != nullptr) {
        scoreGoalItem->GetComponent<engine::ui::RectTransform>()->anchoredPosition = {x, 0};
        scoreGoalItem->transform().localScale = {scale * 0.6f, scale * 0.6f, 1};
        x += kGoalSpacing * scale;
    }
    for (const auto& goal : others) {
        GoalUiElement& widget = GoalUiElement::Create(*goalGroup);
        widget.Fill(goal);
        widget.gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition = {x, 0};
        widget.transform().localScale = {scale, scale, 1};
        x += kGoalSpacing * scale;
        goalWidgets_.push_back(&widget);
    }
}

void GameUi::InitializeProgressBar(int score1, int score2, int score3) {
    if (progressBar != nullptr) progressBar->Fill(score1, score2, score3);
}

void GameUi::SetScore(int score) {
    if (scoreText != nullptr) scoreText->text = std::to_string(score);
}

void GameUi::SetProgressBar(int score) {
    if (progressBar != nullptr) progressBar->UpdateProgressBar(score);
}

void GameUi::UpdateGoals(const GameState& state) {
    for (GoalUiElement* widget : goalWidgets_) {
        widget->UpdateGoal(state);
    }
}

void GameUi::ExtraMovesChanged(int currentLimit) {
    if (isBoughtMoves || isShowedExtraMoves || currentLimit > kLowLimit) {
        return;
    }
    isShowedExtraMoves = true;
    if (scene != nullptr) scene->OpenPopup("Popups/FastAlertPopup");
    if (extraMovesGO != nullptr) extraMovesGO->SetActive(true);
}

void GameUi::AfterBuyingExtraMoves(int currentLimit, bool boughtMoves) {
    isBoughtMoves = boughtMoves;
    SetLimit(GameBoard::LimitText(limitType_, currentLimit));
    if (extraMovesGO != nullptr) extraMovesGO->SetActive(false);
}

}  // namespace Gemwick::Game::UI
