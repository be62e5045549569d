#include "flow/GameScene.h"

#include <fmt/core.h>

#include "board/FxPool.h"
#include "board/GameBoard.h"
#include "board/PuzzleMatchManager.h"
#include "core/BaseScene.h"
#include "core/SoundManager.h"
#include "engine/Camera.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/AlertPopup.h"
#include "flow/ComplimentText.h"
#include "flow/GameUi.h"

namespace Gemwick::Game::Scenes {

using Popups::AlertPopup;

namespace {

struct Notice {
    const char* name;
    float seconds;
};

// The board's short notices: each closes itself.
constexpr Notice kNotices[] = {
    {"Popups/FastAlertPopup", 1.0f},
    {"Popups/RegenLevelPopup", 1.5f},
    {"Popups/SpecialCandiesAwardPopup", 1.5f},
};

constexpr const char* kEndPopups[] = {"Popups/WinPopup", "Popups/NoMovesOrTimePopup"};

std::string StarsText(int stars) {
    std::string text;
    for (int i = 0; i < 3; ++i) text += i < stars ? "\u2605" : "\u2606";
    return text;
}

}  // namespace

GameScene& GameScene::Create(engine::World& world, const Common::BoardObjects& objects) {
    engine::GameObject& root = world.CreateObject("GameScene");
    auto& baseScene = root.AddComponent<Core::BaseScene>();
    auto& scene = root.AddComponent<GameScene>();
    scene.baseScene = &baseScene;
    scene.fxPool = objects.fxPool;

    engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    scene.canvas = &canvas;
    baseScene.canvas = &canvas;
    scene.gameUi = &UI::GameUi::Create(canvas);
    scene.gameUi->scene = &scene;

    engine::GameObject& skip = engine::ui::CreateWidget(canvas, "SkipText");
    skip.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.0f}, {0, 260}, {900, 80});
    skip.AddComponent<engine::ui::Text>("Tap to speed up", 48);
    skip.SetActive(false);
    scene.skipText = &skip;

    scene.Attach(*objects.board);
    objects.board->gameUi = scene.gameUi;
    scene.RegisterPopups();
    return scene;
}

void GameScene::RegisterPopups() {
    for (const Notice& notice : kNotices) {
        const float seconds = notice.seconds;
        baseScene->popupTemplates[notice.name] = [seconds](engine::GameObject& parent) -> Core::Popup& {
            AlertPopup& popup = AlertPopup::Create(parent);
            popup.SetAutoClose(seconds);
            return popup;
        };
    }
    for (const char* name : kEndPopups) {
        baseScene->popupTemplates[name] = [](engine::GameObject& parent) -> Core::Popup& {
            AlertPopup& popup = AlertPopup::Create(parent);
            popup.ignoresBackKey = true;
            return popup;
        };
    }
    baseScene->popupTemplates["Popups/InGameSettingsPopup"] = [](engine::GameObject& parent) -> Core::Popup& {
        return AlertPopup::Create(parent);
    };
}

void GameScene::LoadLevel() {
    gameBoard->InitializeObjectPools();
    gameBoard->LoadLevel();
    FitCamera();
    StartGame();
}

void GameScene::FitCamera() {
    const engine::Screen& screen = world().screen();
    screenWidth_ = screen.width;
    screenHeight_ = screen.height;
    engine::Camera* camera = world().mainCamera();
    if (camera == nullptr || gameBoard == nullptr || !gameBoard->level) {
        return;
    }
    // The board fits below the top bar: its rows and columns plus a margin, whichever side
    // binds on this window.
    const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    const float rows = static_cast<float>(gameBoard->level->height) + 1.0f;
    const float columns = static_cast<float>(gameBoard->level->width) + 1.0f;
    const float byRows = rows / 2 / 0.78f;
    const float byColumns = columns / aspect / 2;
    camera->orthographicSize = std::max(byRows, byColumns);
    // The top bar takes the top fifth of a tall screen: the board's centre sits a little below
    // the middle.
    const float barShare = 0.22f;
    camera->transform().localPosition = {gameBoard->boardCenter.x,
                                         gameBoard->boardCenter.y + camera->orthographicSize * barShare, -10};
}

void GameScene::Update() {
    engine::World& w = world();
    if (w.screen().width != screenWidth_ || w.screen().height != screenHeight_) {
        FitCamera();
    }
    const engine::Input& input = w.input();
    if (input.GetBackKeyDown()) {
        if (Core::Popup* top = baseScene->currentPopup()) {
            const auto* alert = dynamic_cast<AlertPopup*>(top);
            if (alert == nullptr || !alert->ignoresBackKey) {
                baseScene->CloseCurrentPopup();
            }
        } else {
            OnPauseButtonPressed();
        }
        return;
    }
    if (isPlayingEndGameSequence && !endSequenceSeen_) {
        // The win sequence began: tell the player a touch speeds it up.
        endSequenceSeen_ = true;
        if (skipText != nullptr) skipText->SetActive(true);
    }
    endSequenceSeen_ = endSequenceSeen_ && isPlayingEndGameSequence;
    if (isPlayingEndGameSequence) {
        if (input.GetMouseButtonDown()) {
            if (skipText != nullptr) skipText->SetActive(false);
            w.time().SetTimeScale(kEndSequenceTimeScale);
        }
    } else if (w.time().timeScale() != 1.0f) {
        w.time().SetTimeScale(1.0f);
    }
    if (baseScene->currentPopups.empty()) {
        HeadlessGameScene::Update();
    }
}

void GameScene::OnPauseButtonPressed() {
    if (!baseScene->currentPopups.empty()) {
        baseScene->CloseCurrentPopup();
        return;
    }
    baseScene->OpenPopup<AlertPopup>(
        "Popups/InGameSettingsPopup",
        [](AlertPopup& popup) {
            popup.SetTitle("Paused");
            popup.SetText("Esc or OK to play on");
            if (popup.buttonText != nullptr) popup.buttonText->text = "Play";
        },
        true, true);
}

void GameScene::ShowWinRoutine() {
    if (skipText != nullptr) skipText->SetActive(false);
    HeadlessGameScene::ShowWinRoutine();
}

void GameScene::ShowComplimentText(UI::ComplimentType type) {
    if (gameFinished) {
        return;
    }
    HeadlessGameScene::ShowComplimentText(type);
    if (fxPool == nullptr || fxPool->complimentTextPool == nullptr) {
        return;
    }
    engine::GameObject* effect = fxPool->Play(fxPool->complimentTextPool, gameBoard->boardCenter);
    if (effect == nullptr) {
        return;
    }
    auto* compliment = effect->GetComponent<UI::ComplimentText>();
    if (compliment == nullptr) compliment = &effect->AddComponent<UI::ComplimentText>();
    compliment->SetComplimentType(type);
    effect->transform().localScale = {0.3f, 0.3f, 1};
    world().tweens().Scale(*this, *effect, {1, 1, 1}, 0.3f, engine::Ease::OutCirc);
}

void GameScene::OpenPopup(std::string_view name) {
    HeadlessGameScene::OpenPopup(name);
    const Common::GameState& state = gameBoard->gameState;
    const Common::Level& level = *gameBoard->level;
    const std::string title = [&]() -> std::string {
        if (name == "Popups/FastAlertPopup") {
            return level.limitType == Common::LimitType::Moves ? "Only a few moves left!" : "Hurry up!";
        }
        if (name == "Popups/RegenLevelPopup") return "No more moves: shuffling";
        if (name == "Popups/SpecialCandiesAwardPopup") return "Sweet! Bonus candies";
        if (name == "Popups/WinPopup") return "Level complete!";
        if (name == "Popups/NoMovesOrTimePopup") {
            return level.limitType == Common::LimitType::Moves ? "Out of moves" : "Out of time";
        }
        return {};
    }();
    const bool ending = name == "Popups/WinPopup" || name == "Popups/NoMovesOrTimePopup";
    const int stars = state.GetNumberOfStars(level);
    baseScene->OpenPopup<AlertPopup>(name, [&](AlertPopup& popup) {
        popup.SetTitle(title);
        if (!ending) {
            popup.SetText(title);
            popup.SetTitle("");
            return;
        }
        popup.SetText(fmt::format("Level {}\nScore {}\n{}", level.id, state.score, StarsText(stars)));
        if (popup.buttonText != nullptr) popup.buttonText->text = "Replay";
        // The result's button plays the level again.
        popup.onClose.push_back([this] {
            Core::SoundManager::Play("Button");
            RestartGame();
            // The board framed itself again for the new attempt: frame it for the window.
            screenWidth_ = 0;
        });
    });
}

int GameScene::PlayedLevelNumber() const {
    return gameBoard != nullptr && gameBoard->level ? gameBoard->level->id : 0;
}

void GameScene::SelectLevel(int level) {
    if (Common::PuzzleMatchManager::instance != nullptr) {
        Common::PuzzleMatchManager::instance->lastSelectedLevel = level;
    }
}

}  // namespace Gemwick::Game::Scenes
