#include "flow/map/LevelScene.h"

#include <string>

#include "board/PuzzleMatchManager.h"
#include "flow/economy/CoinsSystem.h"
#include "core/BaseScene.h"
#include "core/Transition.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/economy/EconomySetup.h"
#include "flow/level/PopupWidgets.h"
#include "flow/map/rewards/DailyButton.h"
#include "flow/map/rewards/RewardPopups.h"
#include "services/GameData.h"
#include "services/PlayerData.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Scenes {

namespace Widgets = Popups::Widgets;

namespace {

constexpr float kButtonSize = 200;
constexpr float kButtonGap = 40;

}  // namespace

int LevelScene::UnlockedLevel() {
    const Tandry::PlayerData* player = Tandry::TandryManager::playerData.get();
    return player == nullptr || player->nextLevel == 0 ? 1 : player->nextLevel;
}

LevelScene& LevelScene::Create(engine::World& world, Economy::Economy economy) {
    engine::GameObject& root = world.CreateObject("LevelScene");
    auto& base = root.AddComponent<Core::BaseScene>();
    auto& scene = root.AddComponent<LevelScene>();
    scene.baseScene = &base;
    scene.economy = economy;

    engine::GameObject& canvas = world.CreateObject("LevelSceneCanvas");
    canvas.AddComponent<engine::ui::Canvas>();
    base.canvas = &canvas;
    engine::GameObject& top = engine::ui::CreateWidget(canvas, "TopBar");
    top.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, -20}, {1040, 260}, {0.5f, 1.0f});
    top.AddComponent<engine::ui::Image>("topBar").raycastTarget = false;
    Widgets::Label(top, "Title", {0.5f, 1.0f}, {0, -70}, {900, 100}, 80, Widgets::kTitleColor).text = "Levels";
    scene.coinsText = &Widgets::Label(top, "Coins", {0.5f, 0.0f}, {-250, 60}, {440, 80}, 56);
    scene.livesText = &Widgets::Label(top, "Lives", {0.5f, 0.0f}, {250, 60}, {440, 80}, 56);
    Common::RegisterEconomyPopups(base);
    Popups::RegisterRewardPopups(base);
    DailyButton& daily = DailyButton::Create(top, base, [&scene] { scene.CheckIfShouldShowStartLevelPopup(); });
    daily.gameObject().GetComponent<engine::ui::RectTransform>()->Place({0.0f, 1.0f}, {110, -100}, {170, 170});

    const int unlocked = UnlockedLevel();
    for (int level = 1; level <= kMaxLevels; ++level) {
        if (!world.resources().LoadText(Tandry::PlayerData::GetLevelPath(level)).has_value()) break;
        const int column = (level - 1) % kColumns;
        const int row = (level - 1) / kColumns;
        const float x = (static_cast<float>(column) - (kColumns - 1) / 2.0f) * (kButtonSize + kButtonGap);
        const float y = -340 - kButtonSize / 2 - static_cast<float>(row) * (kButtonSize + kButtonGap);
        const bool open = level <= unlocked;
        engine::GameObject& button = Widgets::Button(
            canvas, "LevelButton", std::to_string(level), {0.5f, 1.0f}, {x, y}, {kButtonSize, kButtonSize},
            [&scene, level, open] {
                if (open) scene.OpenLevel(level);
            },
            open ? "button" : "popupWindow");
        if (!open) button.GetComponent<engine::ui::Image>()->color = engine::Color{0.6f, 0.6f, 0.6f, 1};
        scene.levelButtons.push_back(&button);
    }
    return scene;
}

void LevelScene::Start() {
    // Coins a video earned on the win popup are paid again here.
    const int owed = Tandry::TandryManager::tempData.getRvCoinsInLevelScreen();
    if (owed > 0 && economy.coins != nullptr) {
        economy.coins->BuyCoins(owed, Tandry::CoinSource::RewardedAd_Map);
        Tandry::TandryManager::tempData.SetRvCoinsInLevelScreen(0);
    }
    ShowCounters();
    // The daily bonus and the chest pay while the list is open.
    if (auto* manager = Common::PuzzleMatchManager::instance; manager != nullptr && manager->coinsSystem != nullptr) {
        coinsChanged_ = manager->coinsSystem->Subscribe([this](int) { ShowCounters(); });
    }
}

void LevelScene::OnDestroy() { coinsChanged_.Unsubscribe(); }

void LevelScene::ShowCounters() {
    coinsText->text = "Coins: " + std::to_string(economy.coins != nullptr ? economy.coins->coins() : 0);
    livesText->text = "Lives: " + std::to_string(economy.lives != nullptr ? economy.lives->lives() : 0);
}

void LevelScene::CheckIfShouldShowStartLevelPopup() {
    // Next on the win popup asked for this level: it opens as its start popup would.
    if (Tandry::TandryManager::Instance != nullptr) {
        Tandry::GameData* data = Tandry::TandryManager::Instance->gameData();
        const int asked = data->showStartPopupOnLevelMap;
        data->showStartPopupOnLevelMap = 0;
        if (asked > 0 && asked <= UnlockedLevel() && asked <= static_cast<int>(levelButtons.size())) {
            StartRoutine(OpenLevelAfterFade(asked));
        }
    }
}

engine::Routine LevelScene::OpenLevelAfterFade(int level) {
    // The fade that brought this scene in ends first; its overlay goes with it.
    do {
        co_await engine::WaitFrames{1};
    } while (Core::Transition::canvasObject.get() != nullptr);
    OpenLevel(level);
}

void LevelScene::OpenLevel(int level) {
    if (Core::Transition::canvasObject.get() != nullptr) return;
    if (Common::PuzzleMatchManager::instance != nullptr) Common::PuzzleMatchManager::instance->lastSelectedLevel = level;
    Core::Transition::LoadLevel(world(), "GameScene", Core::Transition::NORMAL_Transition_DURATION);
}

}  // namespace Gemwick::Game::Scenes
