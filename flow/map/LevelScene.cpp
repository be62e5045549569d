#include "flow/map/LevelScene.h"

#include "core/AnimatedButton.h"
#include "core/BaseScene.h"
#include "core/SceneTransition.h"
#include "core/SoundManager.h"
#include "core/Transition.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/economy/BuyCoinsBar.h"
#include "flow/economy/BuyLivesBar.h"
#include "flow/economy/CoinsHolderAnim.h"
#include "flow/economy/EconomyRules.h"
#include "flow/economy/EconomySetup.h"
#include "flow/economy/EconomyWidgets.h"
#include "flow/map/LevelButton.h"
#include "flow/map/MapBuilder.h"
#include "flow/map/MapSections.h"
#include "flow/map/NewScrollRect.h"
#include "flow/map/StartGamePopup.h"
#include "flow/map/rewards/DailyButton.h"
#include "flow/map/rewards/RewardPopups.h"
#include "flow/map/rewards/SpinWheelPopup.h"
#include "services/GameData.h"
#include "services/GameEvents.h"
#include "services/PlayerData.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Scenes {

namespace {

// Below the top bar's canvas and the popups'.
constexpr int kMapCanvasOrder = 0;
constexpr int kTopCanvasOrder = 1;
constexpr int kPopupCanvasOrder = 2;

// `reference` is the canvas's size in its own units, and a higher `order` puts it above the
// others.
engine::ui::Canvas& NewCanvas(engine::World& world, const char* name, engine::Vec2 reference, int order) {
    auto& canvas = world.CreateObject(name).AddComponent<engine::ui::Canvas>();
    canvas.referenceResolution = reference;
    canvas.sortingOrder = order;
    return canvas;
}

}  // namespace

LevelScene& LevelScene::Create(engine::World& world, Economy::Economy economy) {
    engine::GameObject& root = world.CreateObject(Name);
    auto& base = root.AddComponent<Core::BaseScene>();
    auto& scene = root.AddComponent<LevelScene>();
    scene.baseScene = &base;
    scene.economy = economy;

    // The map's canvas is as wide as the map on a phone's screen, whose height follows the
    // screen's shape; a wider screen (up from 2:3) shows the path at the scale of a 2:3 one,
    // centred, with the ground and its scenery on both sides.
    scene.mapCanvas = &NewCanvas(world, "LevelMapCanvas", {kMapWidth, kMapWidth * kWidestMapShape}, kMapCanvasOrder);
    engine::GameObject& view = engine::ui::CreateWidget(scene.mapCanvas->gameObject(), "ScrollView");
    view.GetComponent<engine::ui::RectTransform>()->Stretch();
    scene.scrollView = &view;
    scene.scrollRect = &view.AddComponent<UI::NewScrollRect>();
    engine::GameObject& content = engine::ui::CreateWidget(view, "Content");
    content.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {}, {kMapWidth, 1});
    scene.scrollRect->content = content.GetComponent<engine::ui::RectTransform>();
    engine::GameObject& sections = engine::ui::CreateWidget(content, "LevelMap");
    sections.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {}, {kMapWidth, 1});
    engine::GameObject& end = engine::ui::CreateWidget(content, "LevelMapEnd");
    scene.avatar = &UI::LevelAvatar::Create(sections);
    scene.avatar->gameObject().SetActive(false);

    engine::GameObject& pools = engine::ui::CreateWidget(scene.mapCanvas->gameObject(), "Pools");
    auto& builder = root.AddComponent<UI::MapBuilder>();
    builder.levelpool = &UI::LevelPool::Create(pools, &scene);
    builder.contentRectTransform = content.GetComponent<engine::ui::RectTransform>();
    builder.levelMapRectTransform = sections.GetComponent<engine::ui::RectTransform>();
    builder.levelMapEnd = &end;
    builder.avatar = scene.avatar;
    builder.canvas = scene.mapCanvas;
    builder.scrollRect = scene.scrollRect;
    scene.mapBuilder = &builder;

    // The top bar: lives, the daily bonus button's slot, coins.
    scene.topCanvas = &NewCanvas(world, "TopBarCanvas", {1080, 1920}, kTopCanvasOrder);
    engine::GameObject& top = engine::ui::CreateWidget(scene.topCanvas->gameObject(), "TopBar");
    top.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, -10}, {1060, 170}, {0.5f, 1.0f});
    top.AddComponent<engine::ui::Image>("topBar");
    scene.topBar = &top;
    scene.livesBar = &UI::BuyLivesBar::Create(top, base);
    scene.livesBar->gameObject().GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {-300, 0}, {400, 100});
    scene.coinsBar = &UI::BuyCoinsBar::Create(top, base);
    scene.coinsBar->gameObject().GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {330, 0}, {360, 100});
    scene.dailyBonusButtonSlot = &engine::ui::CreateWidget(top, "DailyBonusButtonSlot");
    scene.dailyBonusButtonSlot->GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {25, 0}, {200, 150});

    // Back to the title screen, where the avatar, the sound and the settings are; the back key
    // presses it.
    scene.backButton = &UI::PressButton(scene.topCanvas->gameObject(), "BackButton", "button", "Back", 48, {0.0f, 1.0f},
                                        {140, -250}, {220, 100}, {});
    auto& home = scene.backButton->AddComponent<Core::SceneTransition>();
    home.scene = kTitleScene;
    scene.backButton->GetComponent<Core::AnimatedButton>()->onClick.push_back([&scene, &home] {
        Core::SoundManager::Play(scene.world(), "Button");
        // One fade at a time: a second press while it runs does nothing.
        if (scene.world().Get<Core::TransitionOverlay>().canvasObject.get() == nullptr) home.PerformTransition();
    });

    // Coins a video earned fly from the middle of the screen into the counter, with it above
    // any popup while they fly.
    scene.coinsHolderAnim = &UI::CoinsHolderAnim::Create(scene.topCanvas->gameObject(), {0.5f, 0.5f}, {0, 0});

    // The popups, above the map and the top bar.
    engine::ui::Canvas& popups = NewCanvas(world, "LevelSceneCanvas", {1080, 1920}, kPopupCanvasOrder);
    base.canvas = &popups.gameObject();
    scene.scrollRect->overlays = {scene.topCanvas, &popups};

    Common::RegisterEconomyPopups(base);
    Popups::RegisterRewardPopups(base);
    // The daily bonus button decides on arrival whether the calendar or the start popup opens.
    DailyButton& daily = DailyButton::Create(*scene.dailyBonusButtonSlot, base, [&scene] { scene.CheckIfShouldShowStartLevelPopup(); });
    daily.gameObject().GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {150, 150});
    scene.startPopupLeftToDailyButton = true;
    base.popupTemplates["Popups/StartGamePopup"] = [](engine::GameObject& canvas) -> Core::Popup& {
        return Popups::StartGamePopup::Create(canvas);
    };
    return scene;
}

void LevelScene::FitCamera() {
    const engine::Screen& screen = world().screen();
    screenWidth_ = screen.width;
    screenHeight_ = screen.height;
    if (engine::Camera* camera = world().mainCamera(); camera != nullptr && screen.width > 0) {
        camera->orthographicSize = mapCanvas->size().y * 0.5f;
    }
}

void LevelScene::Start() {
    WantUpdate();
    FitCamera();
    scrollRect->vertical = false;
    if (rewardedAdButton != nullptr) rewardedAdButton->SetActive(false);
    world().Get<Tandry::GameEvents>().cb_MapPageView.Raise();

    // Coins a video earned on the win popup are paid again here, one flying coin at a time.
    const int owed = Tandry::TandryManager::tempData(world()).getRvCoinsInLevelScreen();
    if (owed != 0) {
        Tandry::TandryManager::tempData(world()).SetRvCoinsInLevelScreen(0);
        coinsHolderAnim->Pay(owed, economy.coins, Tandry::CoinSource::WinpopupCoins);
    }
    mapBuilder->Build();
    StartRoutine(AfterFadeIn());
}

engine::Routine LevelScene::AfterFadeIn() {
    // The fade that brought this scene in ends first; its overlay goes with it.
    do {
        co_await engine::WaitFrames{1};
    } while (world().Get<Core::TransitionOverlay>().canvasObject.get() != nullptr);
    if (!startPopupLeftToDailyButton) CheckIfShouldShowStartLevelPopup();
}

void LevelScene::Update() {
    const engine::Screen& screen = world().screen();
    if (screen.width != screenWidth_ || screen.height != screenHeight_) FitCamera();
    // A screen wider than the map shows the scenery on its sides, on every section, also those
    // a recycle brings in.
    const bool wide = mapCanvas->size().x > kMapWidth + 1;
    if (mapBuilder->built() && (wide != sidesWide_ || mapBuilder->recycles() != sidesRecycles_)) {
        sidesWide_ = wide;
        sidesRecycles_ = mapBuilder->recycles();
        for (const UI::MapBuilder::LiveSection* section : mapBuilder->Sections()) {
            engine::GameObject* sides =
                section->object != nullptr ? section->object->transform().Find(UI::kMapSidesName) : nullptr;
            if (sides != nullptr) sides->SetActive(wide);
        }
    }
    // Scrolling waits while a popup is open.
    if (mapBuilder->built()) scrollRect->vertical = baseScene->currentPopup() == nullptr;
    if (world().input().GetBackKeyDown()) OnBackKey();
}

void LevelScene::OnBackKey() {
    if (const Core::Popup* top = baseScene->currentPopup(); top != nullptr) {
        if (top->HoldsBackKey()) return;
        baseScene->CloseCurrentPopup();
        return;
    }
    if (backButton != nullptr && backButton->activeInHierarchy()) {
        if (auto* button = backButton->GetComponent<engine::ui::Button>()) button->Click();
    }
}

void LevelScene::CheckIfShouldShowStartLevelPopup() {
    if (Tandry::TandryManager::Instance(world()) == nullptr) return;
    Tandry::GameData* data = Tandry::TandryManager::Instance(world())->gameData();
    const int n = data->showStartPopupOnLevelMap;
    const Tandry::PlayerData* player = Tandry::TandryManager::playerData(world()).get();
    const int nextLevel = player != nullptr ? player->nextLevel : 0;
    if (n != 0 && (!Economy::HasTreasureChest(Economy::ConfigOf(economy), n) || n != nextLevel)) {
        OpenStartPopup(n);
        data->showStartPopupOnLevelMap = 0;
    }
}

void LevelScene::OnSpinWheelButtonPressed() {
    baseScene->OpenPopup<Popups::SpinWheelPopup>(Popups::SpinWheelPopup::kName,
                                                 [](Popups::SpinWheelPopup& wheel) { wheel.SetInfo(); });
}

void LevelScene::OpenStartPopup(int level) {
    baseScene->OpenPopup<Popups::StartGamePopup>("Popups/StartGamePopup",
                                                 [level](Popups::StartGamePopup& popup) { popup.LoadLevelData(level); });
}

bool LevelScene::TapAllowed() const {
    return scrollRect->TapAllowed() && baseScene->currentPopup() == nullptr && world().Get<Core::TransitionOverlay>().canvasObject.get() == nullptr;
}

}  // namespace Gemwick::Game::Scenes
