/*
 * Builds the pause popup and the question that follows its Quit button. The pause popup flips
 * sound and music through the SoundManager and then redraws both labels from the stored player
 * data. Quit closes it and opens ExitGamePopup through the parent scene, handing over the game
 * scene reference; only a second Quit there calls ExitToMap.
 */
#include "flow/level/PausePopups.h"

#include "core/BaseScene.h"
#include "core/SoundManager.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/level/GameScene.h"
#include "flow/widgets/PopupWidgets.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Popups {

InGameSettingsPopup& InGameSettingsPopup::Create(engine::GameObject& canvas) {
    engine::GameObject& window = Widgets::Window(canvas, "InGameSettingsPopup", {800, 1000});
    Widgets::AnimateClose(window);
    auto& popup = window.AddComponent<InGameSettingsPopup>();
    Widgets::Label(window, "Title", {0.5f, 1.0f}, {0, -90}, {700, 110}, 80, Widgets::kTitleColor).text = "Paused";
    engine::GameObject& sound = Widgets::Button(window, "SoundButton", "", {0.5f, 1.0f}, {0, -260}, {560, 130},
                                                [&popup] { popup.OnSoundClicked(); }, "popupWindow");
    // The button is made with an empty caption; ShowSwitches writes it in Start, so the label is
    // kept here.
    popup.soundText = Widgets::ButtonLabel(sound);
    engine::GameObject& music = Widgets::Button(window, "MusicButton", "", {0.5f, 1.0f}, {0, -420}, {560, 130},
                                                [&popup] { popup.OnMusicClicked(); }, "popupWindow");
    popup.musicText = Widgets::ButtonLabel(music);
    Widgets::Button(window, "ContinueButton", "Continue", {0.5f, 0.0f}, {0, 290}, {560, 140}, [&popup] { popup.Close(); });
    Widgets::Button(window, "ExitButton", "Quit level", {0.5f, 0.0f}, {0, 120}, {560, 120},
                    [&popup] { popup.OnExitClicked(); }, "popupWindow");
    return popup;
}

void InGameSettingsPopup::Start() {
    Popup::Start();
    ShowSwitches();
}

// Called on start and after each tap. The labels are read back from the player data rather than
// flipped here, so they show what is stored even when no SoundManager took the tap.
void InGameSettingsPopup::ShowSwitches() {
    const Tandry::PlayerData* player = Tandry::TandryManager::playerData(world()).get();
    // Without player data both switches read as on.
    const bool soundOn = player == nullptr || player->soundOn;
    const bool musicOn = player == nullptr || player->musicOn;
    soundText->text = soundOn ? "Sound: on" : "Sound: off";
    musicText->text = musicOn ? "Music: on" : "Music: off";
}

void InGameSettingsPopup::OnSoundClicked() {
    if (world().Find<Core::SoundManager>() != nullptr) world().Find<Core::SoundManager>()->ToggleSound();
    ShowSwitches();
}

void InGameSettingsPopup::OnMusicClicked() {
    if (world().Find<Core::SoundManager>() != nullptr) world().Find<Core::SoundManager>()->ToggleMusic();
    ShowSwitches();
}

void InGameSettingsPopup::OnExitClicked() {
    // The pause button goes back to the display's canvas as its last child, over the display.
    engine::GameObject* canvas = world().Find("GameUICanvas");
    if (canvas != nullptr) {
        for (engine::GameObject* child : canvas->transform().children()) {
            if (child->name() != "SettingsButton") continue;
            // Detaching first makes the second SetParent a fresh attach, which puts the button at
            // the end of the child list even if it was already under this canvas.
            child->transform().SetParent(nullptr, false);
            child->transform().SetParent(canvas, false);
            // The child list was just changed, so the loop must not step on through it.
            break;
        }
    }
    // Both are copied out before Close, so that opening the next popup needs nothing from this
    // one. The lambda captures the scene as a Ref, not as a raw pointer, and passes it to the new
    // popup.
    Core::BaseScene* base = parentScene.get();
    engine::Ref<Scenes::GameScene> scene = gameScene;
    Close();
    if (base != nullptr) {
        base->OpenPopup<ExitGamePopup>("Popups/ExitGamePopup", [scene](ExitGamePopup& popup) { popup.gameScene = scene; });
    }
}

ExitGamePopup& ExitGamePopup::Create(engine::GameObject& canvas) {
    engine::GameObject& window = Widgets::Window(canvas, "ExitGamePopup", {800, 800});
    Widgets::AnimateClose(window);
    auto& popup = window.AddComponent<ExitGamePopup>();
    Widgets::Label(window, "Title", {0.5f, 1.0f}, {0, -90}, {700, 110}, 76, Widgets::kTitleColor).text = "Quit the level?";
    Widgets::Label(window, "Text", {0.5f, 1.0f}, {0, -250}, {700, 140}, 50).text = "The life this attempt took is lost.";
    Widgets::Button(window, "ResumeButton", "Continue", {0.5f, 0.0f}, {0, 280}, {560, 140}, [&popup] { popup.Close(); });
    Widgets::Button(window, "ExitButton", "Quit", {0.5f, 0.0f}, {0, 110}, {560, 120}, [&popup] { popup.OnExitClicked(); },
                    "popupWindow");
    return popup;
}

void ExitGamePopup::OnExitClicked() {
    // Read before Close for the same reason; with no scene the popup just closes.
    Scenes::GameScene* scene = gameScene.get();
    Close();
    if (scene != nullptr) scene->ExitToMap();
}

}  // namespace Gemwick::Game::Popups
