/*
 * Builds the popup a player sees before a level, fills it for one level number and handles its two
 * ways out. Create lays out the empty window; LoadLevelData then sets the texts, stars, goals and
 * booster slots. It adds widgets without clearing earlier ones, so it is meant to run once per
 * popup. numLevel, set there, is what the booster slots and Play go by. LoadLevelData raises the
 * event that shows the banner, and Play and Close raise the one that removes it. Close gives armed
 * boosters back, while Play leaves them as they are.
 */
#include "flow/map/StartGamePopup.h"

#include "board/PuzzleMatchManager.h"
#include "core/BaseScene.h"
#include "core/FileUtils.h"
#include "core/SceneTransition.h"
#include "core/Transition.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/widgets/GoalUiElement.h"
#include "flow/economy/BoosterUiElement.h"
#include "flow/widgets/PopupWidgets.h"
#include "records/Level.h"
#include "services/GameEvents.h"
#include "services/PlayerData.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Popups {

namespace {

constexpr engine::Vec2 kSize{900, 1400};
constexpr float kGoalSpacing = 230;
constexpr float kGoalScale = 1.3f;
constexpr float kBoosterSpacing = 240;

// Returns the box so that the caller can show or hide it as a whole, and hands out the amount
// label through text, to be filled once the score is known.
engine::GameObject& ScoreBox(engine::GameObject& parent, const char* name, const char* title, float y,
                             engine::ui::Text*& text) {
    engine::GameObject& item = engine::ui::CreateWidget(parent, name);
    item.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, y}, {700, 150});
    Widgets::Label(item, "Title", {0.5f, 1.0f}, {0, -35}, {700, 70}, 52).text = title;
    text = &Widgets::Label(item, "Amount", {0.5f, 0.0f}, {0, 40}, {700, 80}, 70, Widgets::kTitleColor);
    return item;
}

}  // namespace

StartGamePopup& StartGamePopup::Create(engine::GameObject& canvas) {
    engine::GameObject& window = Widgets::Window(canvas, "StartGamePopup", kSize);
    Widgets::AnimateClose(window);
    auto& popup = window.AddComponent<StartGamePopup>();
    popup.levelText = &Widgets::Label(window, "LevelText", {0.5f, 1.0f}, {0, -90}, {640, 110}, 80, Widgets::kTitleColor);
    popup.closeButton = &Widgets::Button(window, "CloseButton", "X", {1.0f, 1.0f}, {-80, -80}, {110, 110},
                                         [&popup] { popup.OnCloseClicked(); }, "roundButton");
    for (int i = 0; i < 3; ++i) {
        // x comes to -170, 0 and 170; the middle star sits 20 units lower than the others.
        const float x = 170.0f * static_cast<float>(i - 1);
        popup.starImages[static_cast<std::size_t>(i)] =
            &Widgets::Picture(window, "Star", "starOff", {0.5f, 1.0f}, {x, i == 1 ? -250.0f : -230.0f}, {150, 150});
    }
    Widgets::Label(window, "GoalsTitle", {0.5f, 1.0f}, {0, -380}, {700, 70}, 52).text = "Goals";
    engine::GameObject& group = engine::ui::CreateWidget(window, "GoalGroup");
    group.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, -530}, {800, 220});
    popup.goalGroup = &group;
    popup.scoreGoalGroup = &ScoreBox(window, "ScoreGoalGroup", "and reach a score of", -730, popup.scoreGoalAmountText);
    popup.scoreGoalOnlyItem = &ScoreBox(window, "ScoreGoalOnlyItem", "Reach a score of", -500, popup.scoreGoalOnlyItemText);

    engine::GameObject& boosters = engine::ui::CreateWidget(window, "BoostersGroup");
    boosters.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.0f}, {0, 420}, {800, 220});
    popup.boostersGroup = &boosters;
    popup.boostersAtStart = {{Common::BoosterType::Lollipop, "lollipop"},
                             {Common::BoosterType::Bomb, "bomb"},
                             {Common::BoosterType::ColorBomb, "colorBomb"}};
    // With a score goal beside other goals the score takes the middle, and Play sits lower.
    popup.playButtonPositionNoScore = {0, 170};
    popup.playButtonPositionScore = {0, 150};
    popup.playButton = &Widgets::Button(window, "PlayButton", "Play", {0.5f, 0.0f}, popup.playButtonPositionNoScore,
                                        {480, 150}, [&popup] { popup.OnPlayClicked(); });
    popup.sceneTransition = &window.AddComponent<Core::SceneTransition>();
    popup.sceneTransition->scene = "GameScene";
    popup.sceneTransition->duration = static_cast<float>(Core::Transition::NORMAL_Transition_DURATION);
    return popup;
}

bool StartGamePopup::LoadLevelData(int levelNum) {
    // Raised before the level is read, so the event goes out even when this returns false.
    world().Get<Tandry::GameEvents>().cb_ShowBanner.Raise(levelNum);
    numLevel = levelNum;
    std::optional<Common::Level> level;
    try {
        // Any std::exception from the load ends as an empty level, and the caller learns of it
        // only from the false returned below.
        level = Core::LoadJsonFile<Common::Level>(world().resources(), Tandry::PlayerData::GetLevelPath(levelNum));
    } catch (const std::exception&) {
        level.reset();
    }
    levelText->text = "Level " + std::to_string(levelNum);
    Tandry::PlayerData* player = Tandry::TandryManager::playerData(world()).get();
    const int stars = player != nullptr ? player->GetStarsAmount(levelNum) : 0;
    for (int i = 0; i < 3; ++i) {
        // Stars are only switched on here, over the starOff pictures from Create. A count of 2
        // lights the first two; a count above 3 lights none.
        if (i < stars && stars <= 3) starImages[static_cast<std::size_t>(i)]->sprite = enabledStarSprite;
    }
    if (!level) return false;

    const Common::ReachScoreGoal* scoreGoal = nullptr;
    float count = 0;
    // Counts the goals that get a widget before any is placed, since the row is centred by this
    // number. Both loops have to skip null entries and score goals alike, or the row would sit off
    // centre.
    for (const auto& goal : level->goals) {
        if (goal != nullptr && Common::As<Common::ReachScoreGoal>(goal.get()) == nullptr) ++count;
    }
    // Two goals stand at -115 and 115, three at -230, 0 and 230.
    float x = -kGoalSpacing * (count - 1) / 2;
    for (const auto& goal : level->goals) {
        if (goal == nullptr) continue;
        if (const auto* score = Common::As<Common::ReachScoreGoal>(goal.get())) {
            // With several score goals the last one wins. The pointer refers into level, so it is
            // good only until this function returns.
            scoreGoal = score;
            continue;
        }
        UI::GoalUiElement& widget = UI::GoalUiElement::Create(*goalGroup);
        widget.Fill(goal);
        widget.gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition = {x, 0};
        widget.transform().SetLocalScale({kGoalScale, kGoalScale, 1});
        x += kGoalSpacing;
    }
    auto* play = playButton->GetComponent<engine::ui::RectTransform>();
    // Three layouts: no score goal, a score beside other goals, a score alone. Each branch sets
    // both boxes and the button's place, so none relies on what was shown before.
    if (scoreGoal == nullptr) {
        scoreGoalGroup->SetActive(false);
        scoreGoalOnlyItem->SetActive(false);
        play->anchoredPosition = playButtonPositionNoScore;
    } else if (count > 0) {
        scoreGoalGroup->SetActive(true);
        scoreGoalOnlyItem->SetActive(false);
        scoreGoalAmountText->text = std::to_string(scoreGoal->score);
        play->anchoredPosition = playButtonPositionScore;
    } else {
        scoreGoalOnlyItem->SetActive(true);
        scoreGoalGroup->SetActive(false);
        scoreGoalOnlyItemText->text = std::to_string(scoreGoal->score);
        play->anchoredPosition = playButtonPositionNoScore;
    }
    CreateBoosterSlots();
    return true;
}

void StartGamePopup::CreateBoosterSlots() {
    Tandry::PlayerData* player = Tandry::TandryManager::playerData(world()).get();
    // Three boosters stand at -240, 0 and 240.
    float x = -kBoosterSpacing * (static_cast<float>(boostersAtStart.size()) - 1) / 2;
    for (const TypeWithImage& offered : boostersAtStart) {
        UI::BoosterUiElement& slot = UI::BoosterUiElement::Create(*boostersGroup, parentScene.get());
        slot.gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition = {x, 0};
        x += kBoosterSpacing;
        // InitializeEmpty takes no type, so the type is set by hand first. Missing player data
        // leads to the same empty slot, as there is no stock to read.
        if (numLevel < kFirstBoosterLevel || player == nullptr) {
            slot.boosterType = offered.type;
            slot.InitializeEmpty();
        } else {
            const int stock = player->GetBooster(offered.type);
            // A stock of 0 or less shows a plus instead of a number.
            slot.Initialize(offered.sprite, offered.type, stock > 0 ? std::to_string(stock) : "+");
        }
        boostersItems.push_back(&slot);
    }
}

void StartGamePopup::OnPlayClicked() {
    // Once the fade to the level runs, a second tap changes nothing.
    if (world().Get<Core::TransitionOverlay>().canvasObject.get() != nullptr) return;
    world().Get<Tandry::GameEvents>().cb_DestroyBanner.Raise();
    // Stored before the transition starts, so that it is in place when the game scene loads;
    // without a manager the step is skipped.
    if (world().Find<Common::PuzzleMatchManager>() != nullptr) world().Find<Common::PuzzleMatchManager>()->lastSelectedLevel = numLevel;
    sceneTransition->PerformTransition();
}

void StartGamePopup::OnCloseClicked() {
    world().Get<Tandry::GameEvents>().cb_DestroyBanner.Raise();
    // Armed boosters go back to the stock first, so that the run's list ends empty rather than
    // owing them.
    for (UI::BoosterUiElement* slot : boostersItems) slot->CloseItem();
    Tandry::TandryManager::tempData(world()).ResetListOfBoosters();
    Close();
}

}  // namespace Gemwick::Game::Popups
