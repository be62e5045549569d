/*
 * Builds the title screen in code and runs its buttons. Create puts the controllers on one root
 * object and the visible widgets under a separate canvas, then wires clicks to component methods;
 * the consent prompt shares the root and hides the control group until it is answered. The sound
 * and music switches are drawn from the player record, which may arrive late, so they are
 * refreshed at start, after the record has loaded and after each toggle. Play goes through a
 * component on its own button, which picks the target scene before the transition runs.
 */
#include "flow/front/HomeScene.h"

#include "board/PuzzleMatchManager.h"
#include "core/AnimatedButton.h"
#include "core/BaseScene.h"
#include "core/SceneTransition.h"
#include "core/SoundManager.h"
#include "core/SpriteSwapper.h"
#include "core/Transition.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/widgets/AlertPopup.h"
#include "flow/widgets/FrontLinks.h"
#include "flow/widgets/TextPage.h"
#include "flow/front/GDPR_Prompt.h"
#include "flow/front/QAPopup.h"
#include "flow/front/SettingsPopup.h"
#include "flow/widgets/PopupWidgets.h"
#include "services/Environment.h"
#include "services/GameData.h"
#include "services/Logger.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Scenes {

namespace Widgets = Popups::Widgets;

namespace {

// A round icon button whose picture shows one of two states.
Core::AnimatedButton& SwitchButton(engine::GameObject& parent, const char* name, engine::Vec2 position,
                                   const char* on, const char* off, std::function<void()> onClick) {
    // The sprite swapper goes on the icon, a child of the button, which is why ShowSwitch looks
    // for it among the button's children. Both states share the one image, and the "on" picture
    // shows until the first refresh.
    engine::GameObject& button = Widgets::Button(parent, name, "", {0.0f, 0.0f}, position, {170, 170},
                                                 std::move(onClick), "roundButton");
    engine::ui::Image& icon = Widgets::Picture(button, "Icon", on, {0.5f, 0.5f}, {0, 0}, {120, 120});
    auto& swapper = icon.gameObject().AddComponent<Core::SpriteSwapper>();
    swapper.enabledSprite = on;
    swapper.disabledSprite = off;
    swapper.image = &icon;
    return *button.GetComponent<Core::AnimatedButton>();
}

// Changes the picture only. The choice itself lives in the player record, and a missing button or
// swapper is passed over.
void ShowSwitch(Core::AnimatedButton* button, bool on) {
    if (button == nullptr) return;
    if (auto* swapper = button->gameObject().GetComponentInChildren<Core::SpriteSwapper>(true)) swapper->SetEnabled(on);
}

}  // namespace

// The click handlers below capture the scene and the helper components by reference, so those
// components have to live as long as the buttons that call them. The root carries BaseScene,
// HomeScene and the consent prompt together, while everything drawn hangs under the canvas.
HomeScene& HomeScene::Create(engine::World& world, bool tapBoosters) {
    engine::GameObject& root = world.CreateObject("HomeScene");
    auto& base = root.AddComponent<Core::BaseScene>();
    auto& scene = root.AddComponent<HomeScene>();
    scene.baseScene = &base;
    scene.tapBoosters = tapBoosters;

    engine::GameObject& canvas = world.CreateObject("HomeCanvas");
    canvas.AddComponent<engine::ui::Canvas>();
    base.canvas = &canvas;
    // Only factories are stored here, under the names OpenPopup is later called with. The name in
    // OnSettingsButtonPressed has to match this one exactly.
    base.popupTemplates["Popups/SettingsPopup"] = [](engine::GameObject& c) -> Core::Popup& {
        return Popups::SettingsPopup::Create(c);
    };
    base.popupTemplates["Popups/AlertPopup"] = [](engine::GameObject& c) -> Core::Popup& {
        return Popups::AlertPopup::Create(c);
    };
    // The help and legal pages.
    Popups::RegisterTextPage(base);
    // The test popup, behind the settings popup's hidden entry for test users.
    Popups::RegisterQAPopup(base);

    engine::GameObject& background = engine::ui::CreateWidget(canvas, "Background");
    background.GetComponent<engine::ui::RectTransform>()->Stretch();
    // The backdrop takes no part in raycasts, so it cannot catch taps meant for other widgets.
    background.AddComponent<engine::ui::Image>("homeBackground").raycastTarget = false;
    Widgets::Picture(canvas, "Logo", "logo", {0.5f, 1.0f}, {0, -520}, {760, 760});
    Widgets::Label(canvas, "Title", {0.5f, 1.0f}, {0, -1010}, {1000, 200}, 170, Widgets::kTitleColor).text = "Gemwick";

    // What the consent prompt hides until the player accepts.
    engine::GameObject& controls = engine::ui::CreateWidget(canvas, "HomeUi");
    controls.GetComponent<engine::ui::RectTransform>()->Stretch();
    engine::GameObject& play = Widgets::Button(controls, "PlayButton", "Play", {0.5f, 0.0f}, {0, 640}, {600, 210}, {});
    auto& transition = play.AddComponent<Core::SceneTransition>();
    // This is the default target, the map. GoStraightToLevel replaces it with "GameScene" on the
    // first play.
    transition.scene = "LevelScene";
    auto& straight = play.AddComponent<GoStraightToLevel>();
    play.GetComponent<Core::AnimatedButton>()->onClick.push_back([&straight] { straight.GoStraightToLevelIfFirstSession(); });
    scene.playButton = &play;

    scene.soundButton = &SwitchButton(controls, "SoundButton", {150, 330}, "soundOn", "soundOff",
                                      [&scene] { scene.OnSoundButtonPressed(); });
    scene.musicButton = &SwitchButton(controls, "MusicButton", {350, 330}, "musicOn", "musicOff",
                                      [&scene] { scene.OnMusicButtonPressed(); });
    engine::GameObject& settings = Widgets::Button(controls, "SettingsButton", "", {1.0f, 0.0f}, {-150, 330},
                                                   {170, 170}, [&scene] { scene.OnSettingsButtonPressed(); },
                                                   "roundButton");
    Widgets::Picture(settings, "Icon", "settingsIcon", {0.5f, 0.5f}, {0, 0}, {120, 120});

    auto& legal = controls.AddComponent<GoToPrivacyPolicy>();
    legal.path_privacy = Tandry::Environment::PrivacyPolicyUrl;
    legal.path_terms = Tandry::Environment::TermsOfUseUrl;
    legal.scene = &base;
    // Wide enough for their labels at the least text size of a small window.
    Widgets::Button(controls, "PrivacyButton", "Privacy Policy", {0.5f, 0.0f}, {-260, 130}, {490, 90},
                    [&legal] { legal.OpenLink_Privacy(); }, "linkButton");
    Widgets::Button(controls, "TermsButton", "Terms of Use", {0.5f, 0.0f}, {260, 130}, {490, 90},
                    [&legal] { legal.OpenLink_Terms(); }, "linkButton");

    // The prompt sits on the root and not under the controls, since it switches the controls off
    // and must go on running itself. Being beside BaseScene also lets its links open the game's
    // own pages.
    auto& consent = root.AddComponent<GDPR_Prompt>();
    consent.path_Policy = Tandry::Environment::PrivacyPolicyUrl;
    consent.path_Terms = Tandry::Environment::TermsOfUseUrl;
    consent.popupTemplate = &GDPR_Prompt::BuildPopup;
    consent.popupParent = &canvas;
    consent.objectsToMakeInactive.emplace_back(&controls);
    // Without the framework the settings pointer stays null, so the prompt treats the policy as
    // not yet accepted and has nowhere to store the answer.
    if (Tandry::TandryManager* framework = Tandry::TandryManager::Instance(root.world())) {
        consent.settings = &framework->settings();
    }
    scene.consent = &consent;
    return scene;
}

void HomeScene::Start() {
    WantUpdate();
    StartRoutine(ClampLivesWhenLoaded());
    // Does nothing while the player record is not there yet; the routine started above refreshes
    // the switches again once it is.
    RefreshSoundButtons();
}

engine::Routine HomeScene::ClampLivesWhenLoaded() {
    while (Tandry::TandryManager::playerData(world()) == nullptr) co_await engine::WaitFrames{1};
    // The record is fetched afresh after this wait instead of being kept across it, as it may have
    // been replaced or dropped by then.
    co_await engine::WaitSeconds{kLivesCheckDelay};
    Tandry::PlayerData* player = Tandry::TandryManager::playerData(world()).get();
    const auto* manager = world().Find<Common::PuzzleMatchManager>();
    // Lives only ever go down here: with a maximum of 5, a stored 8 becomes 5 and a stored 3 stays
    // 3. Without a puzzle manager there is no maximum to compare with, and the lives are left
    // alone.
    if (player != nullptr && manager != nullptr && player->lives > manager->gameConfig.maxLives) {
        player->lives = manager->gameConfig.maxLives;
    }
    RefreshSoundButtons();
}

// A press that closes a popup does not also quit; with a popup open, leaving the game takes a
// further press.
void HomeScene::Update() {
    if (!world().input().GetBackKeyDown()) return;
    if (baseScene->currentPopup() != nullptr) {
        baseScene->CloseCurrentPopup();
    } else {
        world().Quit();
    }
}

void HomeScene::OnApplicationPause(bool paused) {
    Tandry::Utils::Logger::Log(std::string("HomeScene.OnApplicationPause ") + (paused ? "true" : "false"));
    // The ad network that asks for it hears of every pause and resume.
    if (Tandry::TandryManager::Instance(world()) != nullptr) {
        Tandry::TandryManager::Instance(world())->adProviderRegistry().OnApplicationPause(paused);
    }
}

void HomeScene::RefreshSoundButtons() {
    const Tandry::PlayerData* player = Tandry::TandryManager::playerData(world()).get();
    // The switches keep their present pictures until a record exists.
    if (player == nullptr) return;
    ShowSwitch(soundButton, player->soundOn);
    ShowSwitch(musicButton, player->musicOn);
}

void HomeScene::OnSettingsButtonPressed() {
    baseScene->OpenPopup<Popups::SettingsPopup>("Popups/SettingsPopup", {}, true, false);
}

// Both the sound manager and the player record must be present before anything is toggled. The
// switch is then redrawn from the record instead of being flipped by itself, so the picture cannot
// drift from the stored choice.
void HomeScene::OnSoundButtonPressed() {
    if (world().Find<Core::SoundManager>() == nullptr || Tandry::TandryManager::playerData(world()) == nullptr) return;
    world().Find<Core::SoundManager>()->ToggleSound();
    RefreshSoundButtons();
}

void HomeScene::OnMusicButtonPressed() {
    if (world().Find<Core::SoundManager>() == nullptr || Tandry::TandryManager::playerData(world()) == nullptr) return;
    world().Find<Core::SoundManager>()->ToggleMusic();
    RefreshSoundButtons();
}

}  // namespace Gemwick::Game::Scenes

// Sends the first play to level 1 and later plays to the map, using the SceneTransition on the
// same object. The flag in the game data is what tells the two apart.
void GoStraightToLevel::GoStraightToLevelIfFirstSession() {
    // A second tap while the first one's fade runs would go to the map, the flag being set.
    if (world().Get<Gemwick::Core::TransitionOverlay>().canvasObject.get() != nullptr) return;
    auto* transition = gameObject().GetComponent<Gemwick::Core::SceneTransition>();
    Tandry::TandryManager* root = Tandry::TandryManager::Instance(world());
    Tandry::GameData* data = root != nullptr ? root->gameData() : nullptr;
    // Missing game data counts as a later play: with no place to record the flag, the player goes
    // to the transition's default scene.
    if (data == nullptr || data->IsFlagged(kFirstSessionFlag)) {
        if (transition != nullptr) transition->PerformTransition();
        return;
    }
    // The flag is saved before the scene changes, so leaving the game during level 1 still counts
    // as having finished the first session.
    data->AddFlag(kFirstSessionFlag);
    root->SaveGameData();
    if (auto* manager = world().Find<Gemwick::Game::Common::PuzzleMatchManager>()) manager->lastSelectedLevel = 1;
    if (transition == nullptr) return;
    // The target has to be replaced before PerformTransition is called, since Create set it to the
    // map.
    transition->scene = "GameScene";
    transition->PerformTransition();
}

// Without a scene the click does nothing, even when an address is set; the same holds for the
// terms below.
void GoToPrivacyPolicy::OpenLink_Privacy() {
    if (scene != nullptr) Gemwick::Game::Front::OpenLegalPage(Gemwick::Game::Front::LegalPage::PrivacyPolicy, path_privacy, *scene);
}

void GoToPrivacyPolicy::OpenLink_Terms() {
    if (scene != nullptr) Gemwick::Game::Front::OpenLegalPage(Gemwick::Game::Front::LegalPage::TermsOfUse, path_terms, *scene);
}
