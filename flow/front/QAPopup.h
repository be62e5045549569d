#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Popup.h"
#include "engine/Component.h"

namespace engine {
class GameObject;
class Resources;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Core {
class BaseScene;
}

namespace Gemwick::Game::Popups {

// A two-position slider, 0 or 1: a tap moves it to the other end and reports the new value.
class QASlider : public engine::Component {
public:
    int value = 0;
    std::function<void(int)> onValueChanged;
    engine::ui::Image* knob = nullptr;
    engine::ui::Image* track = nullptr;

    // Shows `newValue` without reporting it.
    void SetValueWithoutNotify(int newValue);
    // What a tap does: the other end, reported.
    void Toggle();
};

// One ad provider's row: ticked while the provider takes part, unticked once switched off for
// test mode.
class QAProviderField : public engine::Component {
public:
    engine::ui::Image* checkedImage = nullptr;
    engine::ui::Image* uncheckedImage = nullptr;
    engine::ui::Text* text = nullptr;
    bool isChecked = true;

    void OnClick();

protected:
    void Start() override;

private:
    void Show();
};

// The testers' popup: test mode, single ad providers off, the purchase mark, progress jumps and
// resets, and coins.
class QAPopup : public Core::Popup {
public:
    QASlider* qaModeSlider = nullptr;
    QASlider* resetIapSlider = nullptr;
    engine::GameObject* providersPanel = nullptr;
    // One row per ad provider, in the providers' order.
    std::vector<QAProviderField*> providerFields;
    int currentQaEnabled = 0;
    int currentResetIap = 0;

    static QAPopup& Create(engine::GameObject& canvas);

    void OnQaModeChanged(int value);
    void OnResetIapChanged(int value);
    // Progress to the highest numbered level file the game ships.
    void OnAllLevelsClicked();
    void OnLevel10Clicked();
    void OnResetProgressClicked();
    void OnAddCoinsClicked();

    // The highest numbered level among `resources`' level files (at least 1); none when they
    // cannot be listed.
    static std::optional<int> HighestLevel(const engine::Resources& resources);

protected:
    void Start() override;

private:
    void GoToLevel(int level);
};

// Registers the popup on a screen's controller as "Popups/QAPopup".
void RegisterQAPopup(Core::BaseScene& scene);

}  // namespace Gemwick::Game::Popups
