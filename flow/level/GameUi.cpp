/*
 * Builds the widgets of the in-level display and keeps them showing the values its callers push
 * in. Create makes the top bar and the buttons, Layout sizes and places them and returns the room
 * left for the board, and the setters write texts, goal widgets and the score bar. Layout has to
 * run again whenever the canvas size changes, because the positions are worked out from that size.
 * The limit type set by SetLimitType is kept and decides how a limit is formatted after extra
 * moves are bought. Clicks leave through the onPause and onBuyMoves callbacks, which the owner
 * fills in after Create.
 */
#include "flow/level/GameUi.h"

#include <algorithm>

#include "board/LevelProgress.h"
#include "board/PuzzleMatchManager.h"
#include "flow/economy/BuyBoostersPopup.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/widgets/GoalUiElement.h"
#include "flow/widgets/ProgressBar.h"
#include "flow/widgets/PopupWidgets.h"
#include "services/GameEvents.h"

namespace Gemwick::Game::UI {

using namespace Common;
using Popups::Widgets::Label;

namespace {

// Distance between the centres of neighbouring goals at scale 1; a score item is 160 wide, so 10
// units stay free between two.
constexpr float kGoalSpacing = 170;
constexpr float kGoalGroupWidth = 420;
constexpr engine::Vec2 kBarSize{1060, 360};
constexpr float kMargin = 20;
// Height kept for the row of buttons; the 140-unit buttons are centred in it with 10 units above
// and below.
constexpr float kStripHeight = 160;
// On a wide screen: how much larger the side column may be drawn, and the board's distance from
// the screen's edges.
constexpr float kMostSideScale = 1.8f;
// Kept free at the right, top and bottom of the board in the wide layout; on its left the column's
// own margin does that.
constexpr float kBoardMargin = 80;

// A goal item that shows only a score to reach.
engine::GameObject& ScoreItem(engine::GameObject& parent, const char* name, engine::ui::Text*& text) {
    // Both score items are built at the group's centre and hidden; SetGoals shows at most one of
    // them. The number's label goes back through `text`, so that SetGoals can rewrite it later.
    engine::GameObject& item = engine::ui::CreateWidget(parent, name);
    item.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {160, 160});
    Label(item, "Title", {0.5f, 1.0f}, {0, -35}, {160, 60}, 40).text = "Target";
    text = &Label(item, "Text", {0.5f, 0.0f}, {0, 45}, {160, 80}, 52);
    item.SetActive(false);
    return item;
}

// Reads one int setting, picked by a pointer to member, from the match manager's configuration.
// Without a manager in the world the caller's fallback is used, so the display can be built before
// or without a board.
int ConfigValue(const engine::World& world, int GameConfiguration::*field, int fallback) {
    const PuzzleMatchManager* manager = world.Find<PuzzleMatchManager>();
    return manager != nullptr ? manager->gameConfig.*field : fallback;
}

// A null object is skipped, but one that exists must have a RectTransform, which is used without a
// check.
void Put(engine::GameObject* object, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
         engine::Vec2 pivot = {0.5f, 0.5f}) {
    if (object != nullptr) object->GetComponent<engine::ui::RectTransform>()->Place(anchor, position, size, pivot);
}

}  // namespace

// Builds the display once per canvas. The pause button, the booster bar and the extra-moves button
// are children of the canvas and not of the top bar, so Layout can move them to the bottom edge;
// for the same reason each needs its own scale there.
GameUi& GameUi::Create(engine::GameObject& canvas) {
    engine::GameObject& bar = engine::ui::CreateWidget(canvas, "TopBar");
    bar.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, -kMargin}, kBarSize, {0.5f, 1.0f});
    bar.AddComponent<engine::ui::Image>("topBar").raycastTarget = false;
    auto& ui = bar.AddComponent<GameUi>();

    // Left column: the limit; middle: the level and the score over the star bar; right: goals.
    ui.limitTitleText = &Label(bar, "LimitTitle", {0.0f, 1.0f}, {125, -60}, {210, 70}, 52);
    ui.limitText = &Label(bar, "Limit", {0.0f, 1.0f}, {125, -170}, {210, 130}, 110);
    ui.levelText = &Label(bar, "LevelText", {0.0f, 1.0f}, {430, -60}, {340, 70}, 52, Popups::Widgets::kTitleColor);
    Label(bar, "ScoreTitle", {0.0f, 1.0f}, {345, -160}, {150, 70}, 44).text = "Score";
    ui.scoreText = &Label(bar, "Score", {0.0f, 1.0f}, {515, -160}, {180, 90}, 68);
    ui.scoreText->text = "0";

    engine::GameObject& barHolder = engine::ui::CreateWidget(bar, "ProgressBarHolder");
    // The avatar stands left of the bar and the last star over its right end, inside the bar.
    barHolder.GetComponent<engine::ui::RectTransform>()->Place({0.0f, 0.0f}, {130, 70}, {450, 40}, {0.0f, 0.5f});
    // The bar's width is given to both the holder and the bar. With the pivot at the left middle,
    // x = 130 is the left edge and the bar ends at 130 + 450 = 580.
    ui.progressBar = &ProgressBar::Create(barHolder, 450);
    ui.progressBar->gameObject().GetComponent<engine::ui::RectTransform>()->Place({0, 0.5f}, {0, 0}, {450, 36}, {0, 0.5f});

    engine::GameObject& group = engine::ui::CreateWidget(bar, "GoalGroup");
    // The group's centre lies 420 / 2 + 10 = 220 units in from the bar's right edge, which leaves
    // 10 units free beside it.
    group.GetComponent<engine::ui::RectTransform>()->Place({1.0f, 0.5f}, {-kGoalGroupWidth / 2 - 10, 0},
                                                           {kGoalGroupWidth, 220});
    ui.goalGroup = &group;
    ui.scoreGoalItem = &ScoreItem(group, "ScoreGoalItem", ui.scoreGoalItemText);
    ui.scoreGoalOnlyItem = &ScoreItem(group, "ScoreGoalOnlyItem", ui.scoreGoalOnlyItemText);

    // Along the bottom (or under the bar on a wide screen): pause, the booster bar, extra moves.
    ui.settingsButton = &Popups::Widgets::Button(canvas, "SettingsButton", "II", {0.5f, 0.0f}, {0, 0}, {140, 140},
                                                 [&ui] {
                                                     // The callback is looked up at the click, so the
                                                     // owner may set onPause after Create; until then a
                                                     // click does nothing. The lambda refers to the
                                                     // display itself, which must live as long as the
                                                     // button.
                                                     if (ui.onPause) ui.onPause();
                                                 });
    engine::GameObject& boosters = engine::ui::CreateWidget(canvas, "BoosterBar");
    boosters.AddComponent<engine::ui::Image>("topBar").raycastTarget = false;
    ui.boosterBar = &boosters;

    ui.extraMovesGO = &Popups::Widgets::Button(canvas, "ExtraMoves", "", {0.5f, 0.0f}, {0, 0}, {280, 140},
                                               [&ui] { ui.WhenClickOnBuyingMoves(); });
    ui.extraMovesText = Popups::Widgets::ButtonLabel(*ui.extraMovesGO);
    if (ui.extraMovesText != nullptr) ui.extraMovesText->fontSize = 50;
    ui.extraMovesGO->SetActive(false);
    // Has to follow the creation of the extra-moves label, since this call also writes that
    // label's text. A timed level calls SetLimitType again with its own type.
    ui.SetLimitType(LimitType::Moves);
    return ui;
}

// Returns the board's box as its centre and its size, with y counted up from the bottom of the
// canvas. A 1080 x 1920 canvas takes the tall branch: the board gets the space from y = 200 to y =
// 1520, so the centre is {540, 860} and the size {1080, 1320}.
engine::Rect GameUi::Layout() {
    auto* box = gameObject().GetComponent<engine::ui::RectTransform>();
    const engine::ui::Canvas* canvas = box != nullptr ? box->canvas() : nullptr;
    // Without a canvas to ask, a tall 1080 x 1920 screen is assumed.
    const engine::Vec2 size = canvas != nullptr ? canvas->size() : engine::Vec2{1080, 1920};
    const engine::Vec2 button{140, 140};
    const engine::Vec2 bar{560, kStripHeight};
    const engine::Vec2 extra{280, 140};
    if (size.x >= kSideBySideWidth) {
        // Wide: a column at the left as a phone shows it, the display at its top and the
        // buttons at its bottom, drawn as large as the board (about as wide as the screen is
        // high) leaves room for; the board in the rest, clear of the screen's edges.
        const engine::Vec2 column{kBarSize.x + 2 * kMargin, kBarSize.y + 3 * kMargin + kStripHeight};
        // The first limit leaves a square as high as the screen for the board, the second keeps
        // the column within the screen's height. At 3840 x 1920 the column is 1100 x 580, the
        // limits are 1920 / 1100 = 1.75 and 1920 / 580 = 3.31, and the scale is 1.75. It never
        // drops below 1, even where the board then gets less than the square.
        const float scale = std::clamp(std::min((size.x - size.y) / column.x, size.y / column.y), 1.0f, kMostSideScale);
        for (engine::GameObject* object : {&gameObject(), settingsButton, boosterBar, extraMovesGO}) {
            if (object != nullptr) object->transform().SetLocalScale({scale, scale, 1});
        }
        // Scaling enlarges a widget but not its offset, so every offset and margin is multiplied
        // by the scale as well. The pivot in the top left corner lets the bar grow to the right
        // and downwards, away from the screen's edge.
        Put(&gameObject(), {0, 1}, {kMargin * scale, -kMargin * scale}, kBarSize, {0, 1});
        const float y = scale * (kMargin + kStripHeight / 2);
        Put(settingsButton, {0, 0}, {scale * (kMargin + button.x / 2), y}, button);
        Put(boosterBar, {0, 0}, {scale * (2 * kMargin + button.x + bar.x / 2), y}, bar);
        Put(extraMovesGO, {0, 0}, {scale * (3 * kMargin + button.x + bar.x + extra.x / 2), y}, extra);
        const float left = column.x * scale;
        // At 3840 x 1920 the column ends at x = 1920, so the board's box is 3840 - 1920 - 80 =
        // 1840 wide and 1920 - 160 = 1760 high, centred at {2840, 960}.
        return {{(left + size.x - kBoardMargin) / 2, size.y / 2}, {size.x - left - kBoardMargin, size.y - 2 * kBoardMargin}};
    }
    // An earlier wide layout may have left a larger scale on these objects, so it is set back
    // before they are placed.
    for (engine::GameObject* object : {&gameObject(), settingsButton, boosterBar, extraMovesGO}) {
        if (object != nullptr) object->transform().SetLocalScale({1, 1, 1});
    }
    Put(&gameObject(), {0.5f, 1}, {0, -kMargin}, kBarSize, {0.5f, 1});
    const float y = kMargin + kStripHeight / 2;
    // The buttons are anchored at the bottom centre and start at the top bar's left edge, x =
    // -530. Their centres come to -460, -90 and 350, with 20 units between neighbours.
    const float left = -kBarSize.x / 2;
    Put(settingsButton, {0.5f, 0}, {left + button.x / 2, y}, button);
    Put(boosterBar, {0.5f, 0}, {left + kMargin + button.x + bar.x / 2, y}, bar);
    Put(extraMovesGO, {0.5f, 0}, {left + 2 * kMargin + button.x + bar.x + extra.x / 2, y}, extra);
    const float bottom = kStripHeight + 2 * kMargin;
    const float top = size.y - kBarSize.y - 2 * kMargin;
    return {{size.x / 2, (bottom + top) / 2}, {size.x, top - bottom}};
}

void GameUi::SetLevel(int level) {
    levelId = level;
    if (levelText != nullptr) levelText->text = "Level " + std::to_string(level);
}

// Keeps the type for AfterBuyingExtraMoves and words the title and the extra-moves button to
// match. The number of moves is the shop popup's constant, while the seconds come from the
// configuration, or are 15 without one.
void GameUi::SetLimitType(LimitType type) {
    limitType_ = type;
    if (limitTitleText != nullptr) limitTitleText->text = type == LimitType::Moves ? "Moves" : "Time";
    // The time's font is large in layout units; the window fits every text into its box.
    if (type == LimitType::Time && limitText != nullptr) limitText->fontSize = 200;
    if (extraMovesText != nullptr) {
        extraMovesText->text = type == LimitType::Moves
                                   ? "+" + std::to_string(Popups::BuyBoostersPopup::extraMovesAmount) + " moves"
                                   : "+" + std::to_string(ConfigValue(world(), &GameConfiguration::numExtraTime, 15)) + " s";
    }
}

void GameUi::SetLimit(std::string_view text) {
    if (limitText != nullptr) limitText->text = text;
}

void GameUi::SetGoals(const std::vector<std::shared_ptr<Goal>>& list) { SetGoals(list, true); }

// Rebuilds the row from nothing, so it can be called again with another list. Null goals are
// skipped. A score goal gets no goal widget but one of the two score items; if the list holds
// several, the last one counts.
void GameUi::SetGoals(const std::vector<std::shared_ptr<Goal>>& list, bool scaleImages) {
    for (GoalUiElement* widget : goalWidgets_) {
        world().Destroy(widget->gameObject());
    }
    goalWidgets_.clear();
    const ReachScoreGoal* scoreGoal = nullptr;
    std::vector<std::shared_ptr<Goal>> others;
    for (const auto& goal : list) {
        if (goal == nullptr) continue;
        if (const auto* score = As<ReachScoreGoal>(goal.get())) {
            scoreGoal = score;
        } else {
            others.push_back(goal);
        }
    }
    // Next to other goals the score item takes a place in the row; a score goal on its own uses
    // the other item, which stays at the group's centre.
    if (scoreGoalItem != nullptr && scoreGoalOnlyItem != nullptr) {
        scoreGoalItem->SetActive(scoreGoal != nullptr && !others.empty());
        scoreGoalOnlyItem->SetActive(scoreGoal != nullptr && others.empty());
        if (scoreGoal != nullptr) {
            engine::ui::Text* text = others.empty() ? scoreGoalOnlyItemText : scoreGoalItemText;
            if (text != nullptr) text->text = std::to_string(scoreGoal->score);
        }
    }
    if (goalGroup == nullptr) return;
    const bool withScoreItem = scoreGoal != nullptr && !others.empty();
    const float count = static_cast<float>(others.size()) + (withScoreItem ? 1.0f : 0.0f);
    float scale = scaleImages && others.size() >= 3 ? 0.8f : 1.0f;
    // However many there are, the row stays inside the group.
    scale = std::min(scale, kGoalGroupWidth / (kGoalSpacing * std::max(1.0f, count)));
    // The widgets stand in a row, centred in the group; a score item next to them goes first.
    float x = -kGoalSpacing * scale * (count - 1) / 2;
    if (withScoreItem && scoreGoalItem != nullptr) {
        scoreGoalItem->GetComponent<engine::ui::RectTransform>()->anchoredPosition = {x, 0};
        scoreGoalItem->transform().SetLocalScale({scale, scale, 1});
        x += kGoalSpacing * scale;
    }
    for (const auto& goal : others) {
        GoalUiElement& widget = GoalUiElement::Create(*goalGroup);
        widget.Fill(goal);
        widget.gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition = {x, 0};
        widget.transform().SetLocalScale({scale, scale, 1});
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

// Offers extra moves at most once: a limit of 6 does nothing, 5 or less opens the alert and shows
// the button. The flag is set before the popup opens, so further changes of the limit do not open
// it again. Moves already bought suppress the offer too.
void GameUi::ExtraMovesChanged(int currentLimit) {
    if (isBoughtMoves || isShowedExtraMoves || currentLimit > kLowLimit) {
        return;
    }
    isShowedExtraMoves = true;
    if (scene != nullptr) scene->OpenPopup("Popups/FastAlertPopup");
    if (extraMovesGO != nullptr) extraMovesGO->SetActive(true);
}

// The event goes out before the purchase is tried, so it counts clicks, whether or not anything is
// bought. Of the record only the level number is filled in.
void GameUi::WhenClickOnBuyingMoves() {
    Tandry::EventData_Level data;
    data.levelID = levelId;
    world().Get<Tandry::GameEvents>().cb_BuyMovesBoosterClicked.Raise(data);
    if (onBuyMoves) onBuyMoves();
}

// Shows the new limit in the format of the current limit type and takes the offer away.
// isShowedExtraMoves stays as it is, so an offer once made does not return when the limit runs low
// again.
void GameUi::AfterBuyingExtraMoves(int currentLimit, bool boughtMoves) {
    isBoughtMoves = boughtMoves;
    SetLimit(LevelProgress::LimitText(limitType_, currentLimit));
    if (extraMovesGO != nullptr) extraMovesGO->SetActive(false);
}

}  // namespace Gemwick::Game::UI
