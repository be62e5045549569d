#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "board/GameConfigurationSO.h"
#include "core/Popup.h"

namespace engine {
class Animator;
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Game::Popups {

// One segment of the wheel: its prize's picture and amount.
struct SpinWheelWidget {
    engine::ui::Image* itemImage = nullptr;
    engine::ui::Text* amountText = nullptr;
};

// The wheel of fortune, free: a spin draws one of the eight segments, a light runs round the
// wheel and stops on it, and the prize is paid with an alert that names it.
class SpinWheelPopup : public Core::Popup {
public:
    static constexpr std::string_view kName = "Popups/SpinWheelPopup";
    static constexpr std::string_view dateLastSpinKey = "date_last_spin";
    static constexpr std::string_view numSpinsKey = "num_spins";
    // The animator triggers by segment, clockwise from the top.
    static constexpr std::array<std::string_view, 8> kSegmentTriggers = {"BlueDark", "Green",  "Yellow", "Orange",
                                                                         "Pink",     "Red",    "Purple", "BlueLight"};
    // Full turns of the light before it slows onto the drawn segment.
    static constexpr int kTurns = 3;

    engine::Animator* wheelAnimator = nullptr;
    engine::GameObject* coinImage = nullptr;
    engine::ui::Text* costText = nullptr;
    // blueDarkItem, greenItem, yellowItem, orangeItem, pinkItem, redItem, purpleItem, blueLightItem.
    std::array<SpinWheelWidget, 8> segments;
    engine::GameObject* highlight = nullptr;
    engine::GameObject* spinButton = nullptr;
    engine::GameObject* closeButton = nullptr;
    std::vector<Common::SpinWheelItem> spinWheelItems;
    bool isSpinning = false;
    int selectedItem = 0;

    // Shows the configured prizes on the segments.
    void SetInfo();
    // Draws the segment and starts the wheel; ignored while it spins.
    void Spin();
    // The wheel's animation reached its segment: the popup closes, the prize is paid and named.
    void OnWheelAnimationEnd();
    // Pays a prize: coins as the wheel's, a booster one more in stock whatever the amount.
    void Award(const Common::SpinWheelItem& item);

    static SpinWheelPopup& Create(engine::GameObject& canvas);

    // The free spin is used once the wheel turns: it closes only with its prize paid.
    bool HoldsBackKey() const override { return isSpinning; }

protected:
    void Start() override;

private:
    engine::Routine RunLight(int target);
    void Light(int segment);
};

}  // namespace Gemwick::Game::Popups
