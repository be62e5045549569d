/*
 * A popup of test controls over the ad providers, test mode, the purchase flag, the level progress
 * and the coins. Create lays out one row per provider name, then places the sliders and buttons
 * below, so the layout follows the number of providers. Start copies the current state into the
 * sliders without raising their callbacks; after that, each change goes straight to the QA
 * manager, the player record, the puzzle manager or the coins system. Provider rows find their
 * state by their label text, so the label is also the key.
 */
#include "flow/front/QAPopup.h"

#include <algorithm>
#include <string>

#include "board/PuzzleMatchManager.h"
#include "core/AnimatedButton.h"
#include "core/BaseScene.h"
#include "engine/Enum.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/economy/CoinsSystem.h"
#include "flow/widgets/PopupWidgets.h"
#include "services/AdProviderType.h"
#include "services/QaManager.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Popups {

namespace {

constexpr float kRowHeight = 92;
constexpr float kProvidersTop = -190;

Tandry::PlayerData* Player(engine::World& world) { return Tandry::TandryManager::playerData(world).get(); }

// A slider under `parent`: its label on the left, the track with its knob on the right.
QASlider& Slider(engine::GameObject& parent, const char* name, const char* label, float y) {
    // The slider is a button with a knob picture on it: a click flips it, and there is no
    // dragging.
    Widgets::Label(parent, "Label", {0.5f, 1.0f}, {-170, y}, {520, 80}, 46).text = label;
    engine::GameObject& button =
        Widgets::Button(parent, name, "", {0.5f, 1.0f}, {300, y}, {220, 80}, {}, "progressBarBack");
    auto& slider = button.AddComponent<QASlider>();
    slider.track = button.GetComponent<engine::ui::Image>();
    slider.knob = &Widgets::Picture(button, "Knob", "buttonDisabled", {0.0f, 0.5f}, {55, 0}, {90, 70});
    if (auto* animated = button.GetComponent<Core::AnimatedButton>()) {
        // The handler keeps a reference it can check, so a click after the slider is gone does
        // nothing.
        engine::Ref<QASlider> self(&slider);
        animated->onClick.push_back([self] {
            if (QASlider* s = self.get()) s->Toggle();
        });
    }
    // Puts the knob's sprite, anchor and offset in line with the value from the outset.
    slider.SetValueWithoutNotify(0);
    return slider;
}

}  // namespace

// Any value other than 1 becomes 0. The knob is anchored to the edge it belongs to and moved 55
// inwards: on the 220 wide track its centre lies 55 from the left when off and 165 when on.
void QASlider::SetValueWithoutNotify(int newValue) {
    value = newValue == 1 ? 1 : 0;
    if (knob == nullptr) return;
    knob->sprite = value == 1 ? "button" : "buttonDisabled";
    if (auto* box = knob->gameObject().GetComponent<engine::ui::RectTransform>()) {
        box->anchorMin = box->anchorMax = {value == 1 ? 1.0f : 0.0f, 0.5f};
        box->anchoredPosition = {value == 1 ? -55.0f : 55.0f, 0};
    }
}

void QASlider::Toggle() {
    // Subtracting from 1 flips the value only because SetValueWithoutNotify keeps it at 0 or 1.
    // The new value is in place before the callback runs.
    SetValueWithoutNotify(1 - value);
    if (onValueChanged) onValueChanged(value);
}

void QAProviderField::Start() {
    // Start can only clear the tick: a provider the manager does not report as disabled keeps the
    // field's own default. The label must already hold the provider's name by now, which Create
    // sees to.
    if (text != nullptr && world().Get<Tandry::QaManager>().IsProviderDisabled(text->text)) isChecked = false;
    Show();
}

void QAProviderField::OnClick() {
    isChecked = !isChecked;
    Show();
    // The manager is given the new state, after the flip, together with the provider's name.
    if (text != nullptr) world().Get<Tandry::QaManager>().QaProvider(isChecked, text->text);
}

// The two pictures lie at the same place in the row, so exactly one of them has to be active.
void QAProviderField::Show() {
    if (checkedImage != nullptr) checkedImage->gameObject().SetActive(isChecked);
    if (uncheckedImage != nullptr) uncheckedImage->gameObject().SetActive(!isChecked);
}

QAPopup& QAPopup::Create(engine::GameObject& canvas) {
    engine::GameObject& window = Widgets::Window(canvas, "QAPopup", {1000, 1560});
    Widgets::AnimateClose(window);
    auto& popup = window.AddComponent<QAPopup>();
    Widgets::Label(window, "Title", {0.5f, 1.0f}, {0, -85}, {900, 100}, 72, Widgets::kTitleColor).text = "Test settings";

    engine::GameObject& panel = engine::ui::CreateWidget(window, "ProvidersPanel");
    panel.GetComponent<engine::ui::RectTransform>()->Stretch();
    popup.providersPanel = &panel;
    const auto& providers = engine::EnumNames<Tandry::Ads::AdProviderType>::names;
    for (std::size_t i = 0; i < providers.size(); ++i) {
        // Each row sits 92 below the one before: -190, -282, -374 and so on. The rows are 80 high,
        // which leaves 12 between them.
        const float y = kProvidersTop - static_cast<float>(i) * kRowHeight;
        const std::string name(providers[i].second);
        engine::GameObject& row = Widgets::Button(panel, ("QAProviderField-" + name).c_str(), "", {0.5f, 1.0f},
                                                  {0, y}, {760, 80}, {}, "rowPanel");
        QAProviderField* field = &row.AddComponent<QAProviderField>();
        field->checkedImage = &Widgets::Picture(row, "Checked", "tick", {0.0f, 0.5f}, {55, 0}, {64, 64});
        field->uncheckedImage = &Widgets::Picture(row, "Unchecked", "cross", {0.0f, 0.5f}, {55, 0}, {64, 64});
        field->text = &Widgets::Label(row, "Text", {0.5f, 0.5f}, {40, 0}, {560, 70}, 46);
        field->text->text = name;
        field->text->alignment = engine::ui::Text::Alignment::Left;
        if (auto* button = row.GetComponent<Core::AnimatedButton>()) {
            engine::Ref<QAProviderField> self(field);
            button->onClick.push_back([self] {
                if (QAProviderField* f = self.get()) f->OnClick();
            });
        }
        popup.providerFields.push_back(field);
    }

    // The rest of the popup hangs from this height, so a new provider pushes it all down by 92.
    // With three providers it is -190 - 276 - 20 = -486, the second slider is at -586 and the
    // button rows are at -716 and -851.
    const float slidersTop = kProvidersTop - static_cast<float>(providers.size()) * kRowHeight - 20;
    popup.qaModeSlider = &Slider(window, "QaModeSlider", "Test mode", slidersTop);
    // The callbacks capture the popup by reference, which works because it is a component of the
    // window that holds the sliders and buttons.
    popup.qaModeSlider->onValueChanged = [&popup](int value) { popup.OnQaModeChanged(value); };
    popup.resetIapSlider = &Slider(window, "ResetIapSlider", "Purchase made", slidersTop - 100);
    popup.resetIapSlider->onValueChanged = [&popup](int value) { popup.OnResetIapChanged(value); };

    const float buttonsTop = slidersTop - 230;
    Widgets::Button(window, "AllLevelsButton", "All levels", {0.5f, 1.0f}, {-225, buttonsTop}, {420, 110},
                    [&popup] { popup.OnAllLevelsClicked(); });
    Widgets::Button(window, "Level10Button", "Level 10", {0.5f, 1.0f}, {225, buttonsTop}, {420, 110},
                    [&popup] { popup.OnLevel10Clicked(); });
    Widgets::Button(window, "ResetProgressButton", "Reset progress", {0.5f, 1.0f}, {-225, buttonsTop - 135},
                    {420, 110}, [&popup] { popup.OnResetProgressClicked(); });
    Widgets::Button(window, "AddCoinsButton", "+100 coins", {0.5f, 1.0f}, {225, buttonsTop - 135}, {420, 110},
                    [&popup] { popup.OnAddCoinsClicked(); });
    Widgets::Button(window, "CloseButton", "Close", {0.5f, 0.0f}, {0, 95}, {420, 110}, [&popup] { popup.Close(); },
                    "popupWindow");
    return popup;
}

void QAPopup::Start() {
    Popup::Start();
    const Tandry::PlayerData* player = Player(world());
    currentQaEnabled = world().Get<Tandry::QaManager>().isEnabled ? 1 : 0;
    currentResetIap = player != nullptr && player->IsIapMade() ? 1 : 0;
    // Set without notifying, so that merely opening the popup writes nothing back to the manager
    // or the record.
    qaModeSlider->SetValueWithoutNotify(currentQaEnabled);
    resetIapSlider->SetValueWithoutNotify(currentResetIap);
}

void QAPopup::OnQaModeChanged(int value) {
    currentQaEnabled = value;
    world().Get<Tandry::QaManager>().isEnabled = value == 1;
}

void QAPopup::OnResetIapChanged(int value) {
    currentResetIap = value;
    if (Tandry::PlayerData* player = Player(world())) player->SetIapMade(value == 1);
}

// Gives no value when the level names cannot be listed, and 1 when the list is empty. Otherwise it
// takes the last number, which is the highest only as long as the list is in ascending order: 1,
// 2, 40 gives 40.
std::optional<int> QAPopup::HighestLevel(const engine::Resources& resources) {
    const std::optional<std::vector<int>> levels = resources.NumberedNames("Levels");
    if (!levels) return std::nullopt;
    return levels->empty() ? 1 : std::max(1, levels->back());
}

void QAPopup::OnAllLevelsClicked() {
    // With no level list to go by, the click leaves the progress as it is.
    if (const std::optional<int> highest = HighestLevel(world().resources())) GoToLevel(*highest);
}

void QAPopup::OnLevel10Clicked() { GoToLevel(10); }

// Selects the level in the puzzle manager and stores it as the player's next one, then saves the
// record. No scene is loaded, so the popup stays where it is. Without a player record only the
// manager's selection changes.
void QAPopup::GoToLevel(int level) {
    if (auto* manager = world().Find<Common::PuzzleMatchManager>()) manager->lastSelectedLevel = level;
    Tandry::PlayerData* player = Player(world());
    if (player == nullptr) return;
    player->nextLevel = level;
    Tandry::TandryManager::SavePlayerRecord(world());
}

void QAPopup::OnResetProgressClicked() {
    if (auto* manager = world().Find<Common::PuzzleMatchManager>()) manager->lastSelectedLevel = 0;
    Tandry::PlayerData* player = Player(world());
    if (player == nullptr) return;
    player->nextLevel = 0;
    // The stars are set to zero in place, so the list keeps its length; a record that has no list
    // is left without one.
    if (player->levelStars) std::fill(player->levelStars->begin(), player->levelStars->end(), 0);
    Tandry::TandryManager::SavePlayerRecord(world());
}

void QAPopup::OnAddCoinsClicked() {
    // The coins go through the coins system instead of being written into the record here, and
    // without that system the click does nothing.
    if (Common::CoinsSystem* coins = world().Find<Common::CoinsSystem>()) coins->BuyCoins(100, Tandry::CoinSource::Internal);
}

// Stores only the factory; the popup is built when the scene calls it for this name.
void RegisterQAPopup(Core::BaseScene& scene) {
    scene.popupTemplates["Popups/QAPopup"] = [](engine::GameObject& canvas) -> Core::Popup& {
        return QAPopup::Create(canvas);
    };
}

}  // namespace Gemwick::Game::Popups
