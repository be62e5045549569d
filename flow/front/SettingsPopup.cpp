/*
 * Builds the settings window and runs it for as long as it is open. Create wires every widget to
 * the popup; Start then copies the player record into the widgets, which fills the current...
 * fields through the same callbacks that later taps use. Those fields are working copies, and
 * OnSaveButtonPressed is what writes them back, so leaving through OnCloseButtonPressed changes
 * nothing in the record. The progress reset goes round this path: once confirmed, it edits and
 * stores the record directly. Other buttons open further popups through parentScene, which is
 * tested for null before each use.
 */
#include "flow/front/SettingsPopup.h"

#include <fmt/core.h>

#include "board/PuzzleMatchManager.h"
#include "core/AnimatedButton.h"
#include "core/BaseScene.h"
#include "core/SoundManager.h"
#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/front/HomeScene.h"
#include "flow/front/HowToPlay.h"
#include "flow/widgets/AlertPopup.h"
#include "flow/widgets/TextPage.h"
#include "flow/front/ProblemReport.h"
#include "flow/widgets/PopupWidgets.h"
#include "services/Environment.h"
#include "services/GameEvents.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Popups {

namespace {

constexpr engine::Vec2 kWindowSize{960, 1500};

// The raw pointer may be null, so callers test it and fall back to defaults or skip the write. It
// is fetched anew in each method and not kept between calls.
Tandry::PlayerData* Player(engine::World& world) { return Tandry::TandryManager::playerData(world).get(); }

// Puts a label and a switch on one row, both measured down from the window's top edge by y. The
// caller sets onValueChanged afterwards, so nothing is reported while the switch is being built.
TwoPositionSlider& Slider(engine::GameObject& window, const char* name, const char* label, float y) {
    Widgets::Label(window, "Label", {0.5f, 1.0f}, {-190, y}, {420, 90}, 56).text = label;
    engine::GameObject& object = engine::ui::CreateWidget(window, name);
    object.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {230, y}, {240, 100});
    auto& slider = object.AddComponent<TwoPositionSlider>();
    slider.track = &object.AddComponent<engine::ui::Image>("sliderTrackOff");
    object.AddComponent<engine::ui::Button>().onClick.push_back([&slider] { slider.Flip(); });
    engine::GameObject& knob = engine::ui::CreateWidget(object, "Knob");
    // The knob starts at the left, which matches value 0 and the "sliderTrackOff" sprite. At an
    // offset of 60 a 96 wide knob reaches 60 + 48 = 108 from the middle, which leaves 12 of the
    // track's half width of 120.
    knob.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {-60, 0}, {96, 96});
    slider.knob = &knob.AddComponent<engine::ui::Image>("sliderKnob");
    // The knob covers part of the track, so it must not catch taps itself; the button is on the
    // track's object.
    slider.knob->raycastTarget = false;
    return slider;
}

}  // namespace

void TwoPositionSlider::SetValue(int newValue) {
    // Any nonzero input counts as 1, so 7 is stored as 1. Flip computes 1 - value and needs this
    // range to stay between the two ends.
    value = newValue != 0 ? 1 : 0;
    if (knob != nullptr) {
        knob->gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition = {value == 1 ? 60.0f : -60.0f, 0};
    }
    if (track != nullptr) track->sprite = value == 1 ? "sliderTrackOn" : "sliderTrackOff";
    // Runs even when the value has not changed. SettingsPopup::Start relies on that: setting a
    // slider to 0 still passes the 0 on to currentSound or currentMusic.
    if (onValueChanged) onValueChanged(value);
}

SettingsPopup& SettingsPopup::Create(engine::GameObject& canvas) {
    engine::GameObject& window = Widgets::Window(canvas, "SettingsPopup", kWindowSize);
    Widgets::AnimateClose(window);
    auto& popup = window.AddComponent<SettingsPopup>();
    Widgets::Label(window, "Title", {0.5f, 1.0f}, {0, -100}, {620, 110}, 80, Widgets::kTitleColor).text = "Settings";
    Widgets::Button(window, "CloseButton", "X", {1.0f, 1.0f}, {-80, -80}, {110, 110},
                    [&popup] { popup.OnCloseButtonPressed(); }, "roundButton");

    Widgets::Label(window, "AvatarLabel", {0.5f, 1.0f}, {0, -230}, {800, 80}, 52).text = "Choose your avatar";
    // The index in avatarToggleGroup is the avatar's number, 0 for the girl and 1 for the boy.
    // ShowAvatar compares the two, so the order here must match the values stored in
    // avatarSelected.
    popup.avatarToggleGroup[0] = &Widgets::Button(window, "GirlAvatar", "", {0.5f, 1.0f}, {-140, -400}, {220, 220},
                                                  [&popup] { popup.OnGirlAvatarSelected(); }, "avatarFrame");
    Widgets::Picture(*popup.avatarToggleGroup[0], "Avatar", "girlAvatar", {0.5f, 0.5f}, {0, 0}, {180, 180});
    popup.avatarToggleGroup[1] = &Widgets::Button(window, "BoyAvatar", "", {0.5f, 1.0f}, {140, -400}, {220, 220},
                                                  [&popup] { popup.OnBoyAvatarSelected(); }, "avatarFrame");
    Widgets::Picture(*popup.avatarToggleGroup[1], "Avatar", "boyAvatar", {0.5f, 0.5f}, {0, 0}, {180, 180});

    popup.soundSlider = &Slider(window, "SoundSlider", "Sound", -600);
    popup.soundSlider->onValueChanged = [&popup](int value) { popup.OnSoundSliderValueChanged(value); };
    popup.musicSlider = &Slider(window, "MusicSlider", "Music", -730);
    popup.musicSlider->onValueChanged = [&popup](int value) { popup.OnMusicSliderValueChanged(value); };

    popup.resetProgressButton = &Widgets::Button(window, "ResetProgressButton", "Reset progress", {0.5f, 1.0f},
                                                 {0, -880}, {620, 120}, [&popup] { popup.OnResetProgressButtonPressed(); },
                                                 "buttonRed");
    popup.resetProgressImage = popup.resetProgressButton->GetComponent<engine::ui::Image>();
    // The four buttons form two rows with the wide one on opposite sides. With x as a button's
    // centre, Help ends at -335 + 100 = -235 and How to play begins at 105 - 325 = -220, a gap of
    // 15; the row below mirrors this.
    Widgets::Button(window, "HelpButton", "Help", {0.5f, 1.0f}, {-335, -1030}, {200, 110},
                    [&popup] { popup.OnHelpButtonPressed(); }, "buttonBlue");
    Widgets::Button(window, "HowToPlayButton", "How to play", {0.5f, 1.0f}, {105, -1030}, {650, 110},
                    [&popup] { popup.OnHowToPlayButtonPressed(); }, "buttonBlue");
    Widgets::Button(window, "AboutButton", "About", {0.5f, 1.0f}, {335, -1170}, {200, 110},
                    [&popup] { popup.OnInfoButtonPressed(); }, "buttonBlue");
    Widgets::Button(window, "ReportProblemButton", "Report a problem", {0.5f, 1.0f}, {-105, -1170}, {650, 110},
                    [&popup] { popup.OnReportProblemButtonPressed(); }, "buttonBlue");
    Widgets::Button(window, "SaveButton", "Save", {0.5f, 0.0f}, {0, 130}, {480, 150},
                    [&popup] { popup.OnSaveButtonPressed(); });

    // The unlabelled spot of the test entry: the window's bottom-left corner.
    engine::GameObject& qa = engine::ui::CreateWidget(window, "QaSettingsButton");
    qa.GetComponent<engine::ui::RectTransform>()->Place({0.0f, 0.0f}, {70, 70}, {120, 120});
    // A fully transparent image gives the button an area to tap without drawing anything.
    qa.AddComponent<engine::ui::Image>("", engine::Color{0, 0, 0, 0});
    qa.AddComponent<engine::ui::Button>().onClick.push_back([&popup] { popup.CountQaSettingsClick(); });
    popup.qaSettingsButton = &qa;
    return popup;
}

// Brings the widgets in line with the player record. Without a record the girl is marked and both
// switches stand at off. The sliders' callbacks were set in Create, so SetValue also fills
// currentSound and currentMusic here.
void SettingsPopup::Start() {
    Core::Popup::Start();
    Tandry::PlayerData* player = Player(world());
    ShowAvatar(player != nullptr ? player->avatarSelected : 0);
    // No widget in this window changes this value; it is read here so that Save writes back what
    // was stored.
    if (player != nullptr) currentNotifications = player->notificationsEnabled ? 1 : 0;
    soundSlider->SetValue(player != nullptr && player->soundOn ? 1 : 0);
    musicSlider->SetValue(player != nullptr && player->musicOn ? 1 : 0);
    world().Get<Tandry::GameEvents>().cb_SettingPageClick.Raise();
}

void SettingsPopup::ShowAvatar(int avatar) {
    // Anything but 1 falls back to 0, so exactly one of the two frames is lit, even for an
    // unexpected stored number.
    currentAvatar = avatar == 1 ? 1 : 0;
    for (std::size_t i = 0; i < avatarToggleGroup.size(); ++i) {
        if (auto* image = avatarToggleGroup[i]->GetComponent<engine::ui::Image>()) {
            image->sprite = static_cast<int>(i) == currentAvatar ? "avatarFrameOn" : "avatarFrame";
        }
    }
}

void SettingsPopup::OnGirlAvatarSelected() { ShowAvatar(0); }
void SettingsPopup::OnBoyAvatarSelected() { ShowAvatar(1); }
void SettingsPopup::OnSoundSliderValueChanged(int value) { currentSound = value; }
void SettingsPopup::OnMusicSliderValueChanged(int value) { currentMusic = value; }

void SettingsPopup::OnSaveButtonPressed() {
    // A second tap while the window is already closing must not apply the choices again.
    if (closing()) return;
    if (Tandry::PlayerData* player = Player(world())) {
        player->avatarSelected = currentAvatar;
        player->notificationsEnabled = currentNotifications != 0;
        if (Core::SoundManager* sound = world().Find<Core::SoundManager>()) {
            // The sound manager offers a toggle, not a setter, so it is called only when the
            // record differs from the choice. With soundOn true and currentSound 1 nothing
            // happens; with currentSound 0 it is toggled once.
            if (player->soundOn != (currentSound == 1)) sound->ToggleSound();
            if (player->musicOn != (currentMusic == 1)) sound->ToggleMusic();
        }
    }
    if (Core::BaseScene* scene = parentScene.get()) {
        // The home screen has sound buttons of its own, which must be refreshed after the toggles
        // above. On a scene without a HomeScene this step is skipped.
        if (auto* home = scene->gameObject().GetComponent<Scenes::HomeScene>()) home->RefreshSoundButtons();
    }
    Close();
}

void SettingsPopup::OnCloseButtonPressed() { Close(); }

void SettingsPopup::OnResetProgressButtonPressed() {
    Core::BaseScene* scene = parentScene.get();
    if (scene == nullptr || closing()) return;
    // The answer comes later, when this popup may be gone. The handler therefore holds a Ref and
    // looks the popup up again instead of keeping a bare this.
    engine::Ref<SettingsPopup> self(this);
    scene->OpenPopup<AlertPopup>("Popups/AlertPopup", [self](AlertPopup& alert) {
        alert.SetTitle("Reset progress");
        alert.SetText("Start again from level 1?\nStars won are gone.");
        alert.AskYesNo([self] {
            if (SettingsPopup* popup = self.get()) popup->ResetProgress();
        });
    }, false, false);
}

void SettingsPopup::ResetProgress() {
    // The manager remembers a selected level apart from the player record, so both have to go back
    // to 0.
    if (auto* manager = world().Find<Common::PuzzleMatchManager>()) manager->lastSelectedLevel = 0;
    if (Tandry::PlayerData* player = Player(world())) {
        player->nextLevel = 0;
        if (player->levelStars) {
            // The entries are set to zero in place, so the list keeps its length; a record without
            // a star list is left as it is.
            for (int& stars : *player->levelStars) stars = 0;
        }
        // A confirmed reset is the player's choice whatever closes the settings afterwards.
        Tandry::TandryManager::SavePlayerRecord(world());
    }
    // Greys the button out and stops further presses on this popup, as there is nothing left to
    // reset.
    if (resetProgressImage != nullptr) resetProgressImage->sprite = resetProgressDisabledSprite;
    if (auto* button = resetProgressButton->GetComponent<Core::AnimatedButton>()) button->interactable = false;
}

void SettingsPopup::OnHelpButtonPressed() {
    Core::BaseScene* scene = parentScene.get();
    if (scene == nullptr) return;
    scene->OpenPopup<AlertPopup>("Popups/AlertPopup", [](AlertPopup& alert) {
        alert.SetTitle("Help");
        alert.SetText("Do you need help?");
    }, false, false);
}

void SettingsPopup::OnHowToPlayButtonPressed() {
    Core::BaseScene* scene = parentScene.get();
    const auto* manager = world().Find<Common::PuzzleMatchManager>();
    if (scene == nullptr || manager == nullptr) return;
    const auto* home = scene->gameObject().GetComponent<Scenes::HomeScene>();
    // The rules are built from the loaded game configuration, hence the early return without a
    // manager. Outside the home scene tapBoosters counts as false.
    Popups::OpenTextPage(*scene, "How to play", Front::HowToPlayParagraphs(manager->gameConfig, home != nullptr && home->tapBoosters));
}

void SettingsPopup::OnReportProblemButtonPressed() {
    if (Core::BaseScene* scene = parentScene.get()) ReportProblem(*scene);
}

std::string SettingsPopup::AboutText() {
    const engine::Platform* platform = engine::Platform::current();
    // Without a current platform the line ends after "Version: ".
    return Tandry::Environment::AboutCredits + "\n" + fmt::format("Version: {0}", platform != nullptr ? platform->version() : "");
}

void SettingsPopup::OnInfoButtonPressed() {
    Core::BaseScene* scene = parentScene.get();
    if (scene == nullptr) return;
    scene->OpenPopup<AlertPopup>("Popups/AlertPopup", [](AlertPopup& alert) {
        alert.SetTitle("About");
        alert.SetText(AboutText());
    }, false, false);
}

void SettingsPopup::CountQaSettingsClick() {
    Tandry::TandryManager* root = Tandry::TandryManager::Instance(world());
    // Taps by anyone who is not a test user are not even counted.
    if (root == nullptr || !root->isTestUser) return;
    ++qaCount;
    // With kQaTapsToOpen at 5, taps one to four return here and the fifth goes on to open the
    // popup.
    if (qaCount < kQaTapsToOpen) return;
    if (Core::BaseScene* scene = parentScene.get()) scene->OpenPopup<Core::Popup>(kTestPopupName);
}

}  // namespace Gemwick::Game::Popups
