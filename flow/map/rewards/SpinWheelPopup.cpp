/*
 * Builds the wheel, draws a prize, runs a light to it and pays it. SetInfo loads the prizes from
 * the configuration, and Spin does nothing until that list has an item. The draw then travels by
 * name: Spin fires the trigger of the drawn segment, the handler set in Create turns it back into
 * an index and starts RunLight, and RunLight ends in OnWheelAnimationEnd, which closes the popup,
 * pays and opens the alert. The state they share is isSpinning, selectedItem and spinWheelItems.
 */
#include "flow/map/rewards/SpinWheelPopup.h"

#include <cmath>

#include <fmt/core.h>

#include "board/PuzzleMatchManager.h"
#include "core/AnimatedButton.h"
#include "core/BaseScene.h"
#include "core/SoundManager.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/widgets/AlertPopup.h"
#include "flow/economy/CoinsSystem.h"
#include "flow/widgets/PopupWidgets.h"
#include "flow/map/rewards/RewardPopups.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Popups {

using Common::PuzzleMatchManager;
using Common::SpinWheelIType;
using Tandry::TandryManager;

namespace {

constexpr float kWheelSize = 820;
// Where a segment's prize sits, from the wheel's centre.
constexpr float kPrizeRadius = 265;
constexpr float kPi = 3.14159265f;

// The centre of segment i, clockwise from the top.
engine::Vec2 SegmentCentre(int segment, float radius) {
    // Angles grow counter-clockwise from the right, so the top is pi/2 and each segment takes 45
    // degrees off. Segment 0 at radius 265 gives (0, 265), segment 2 has angle 0 and gives (265,
    // 0), the rightmost point.
    const float angle = kPi / 2 - static_cast<float>(segment) * kPi / 4;
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

}  // namespace

SpinWheelPopup& SpinWheelPopup::Create(engine::GameObject& canvas) {
    engine::GameObject& root = Widgets::Window(canvas, "SpinWheelPopup", {980, 1440});
    Widgets::AnimateClose(root);
    auto& popup = root.AddComponent<SpinWheelPopup>();
    Widgets::Label(root, "Title", {0.5f, 1.0f}, {0, -90}, {900, 110}, 78, Widgets::kTitleColor).text = "Wheel of Fortune";

    engine::GameObject& wheel = engine::ui::CreateWidget(root, "Wheel");
    wheel.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0, 40}, {kWheelSize, kWheelSize});
    wheel.AddComponent<engine::ui::Image>("wheel").raycastTarget = false;
    popup.wheelAnimator = &wheel.AddComponent<engine::Animator>();
    popup.highlight = &Widgets::Picture(wheel, "Highlight", "wheelLight", {0.5f, 0.5f}, SegmentCentre(0, kPrizeRadius), {250, 250})
                           .gameObject();
    // Hidden until Light places it for the first time, so no segment looks chosen before a spin.
    popup.highlight->SetActive(false);
    // The index i ties four things together: the place on the wheel, the trigger name, the widget
    // in segments and the item SetInfo shows there. A change of order in one of them must be made
    // in all.
    for (int i = 0; i < 8; ++i) {
        const engine::Vec2 at = SegmentCentre(i, kPrizeRadius);
        engine::GameObject& segment = engine::ui::CreateWidget(wheel, std::string(kSegmentTriggers[static_cast<std::size_t>(i)]) + "Item");
        segment.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, at, {170, 190});
        SpinWheelWidget& widget = popup.segments[static_cast<std::size_t>(i)];
        widget.itemImage = &Widgets::Picture(segment, "ItemImage", "coin", {0.5f, 0.5f}, {0, 25}, {105, 105});
        widget.amountText = &Widgets::Label(segment, "AmountText", {0.5f, 0.5f}, {0, -62}, {170, 60}, 44);
    }
    Widgets::Picture(wheel, "Hub", "wheelHub", {0.5f, 0.5f}, {0, 0}, {170, 170});
    Widgets::Picture(root, "Pointer", "wheelPointer", {0.5f, 0.5f}, {0, 40 + kWheelSize / 2 + 10}, {110, 110});

    // The callbacks below keep this Ref and check it on each call, so one that fires with the
    // popup gone does nothing.
    engine::Ref<SpinWheelPopup> self(&popup);
    // The wheel's animation: the light runs round to the drawn segment and then tells the popup.
    popup.wheelAnimator->onTrigger = [self](std::string_view trigger) {
        SpinWheelPopup* p = self.get();
        if (p == nullptr) return;
        for (std::size_t i = 0; i < kSegmentTriggers.size(); ++i) {
            if (kSegmentTriggers[i] == trigger) p->StartRoutine(p->RunLight(static_cast<int>(i)));
        }
    };
    popup.spinButton = &Widgets::Button(root, "SpinButton", "Spin", {0.5f, 0.0f}, {-200, 110}, {380, 130}, [self] {
        if (SpinWheelPopup* p = self.get()) p->Spin();
    });
    popup.coinImage = &Widgets::Picture(*popup.spinButton, "Coin", "coin", {1.0f, 0.5f}, {-40, 0}, {60, 60}).gameObject();
    popup.costText = &Widgets::Label(*popup.spinButton, "Cost", {1.0f, 0.5f}, {-110, 0}, {90, 60}, 40);
    if (const PuzzleMatchManager* manager = canvas.world().Find<PuzzleMatchManager>()) {
        popup.costText->text = std::to_string(manager->gameConfig.spinWheelCost);
    }
    popup.closeButton = &Widgets::Button(root, "CloseButton", "Close", {0.5f, 0.0f}, {200, 110}, {340, 130}, [self] {
        // Refused during a spin, as a popup closed then would not reach OnWheelAnimationEnd, where
        // the prize is paid.
        if (SpinWheelPopup* p = self.get(); p != nullptr && !p->isSpinning) p->Close();
    });
    return popup;
}

// Items fill the wheel clockwise from the top. With 5 items, segments 5 to 7 hide both picture and
// amount; items beyond the eighth are not shown. Without a PuzzleMatchManager the list stays empty
// and so does the wheel.
void SpinWheelPopup::SetInfo() {
    spinWheelItems.clear();
    if (world().Find<PuzzleMatchManager>() != nullptr) spinWheelItems = world().Find<PuzzleMatchManager>()->gameConfigSO.spinWheelItems;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const bool has = i < spinWheelItems.size();
        segments[i].itemImage->gameObject().SetActive(has);
        segments[i].amountText->gameObject().SetActive(has);
        if (!has) continue;
        segments[i].itemImage->sprite = spinWheelItems[i].sprite;
        segments[i].amountText->text = std::to_string(spinWheelItems[i].amount);
    }
}

void SpinWheelPopup::Start() {
    Popup::Start();
    // Spins are free: no price is shown and none is counted.
    if (coinImage != nullptr) coinImage->SetActive(false);
    if (costText != nullptr) costText->gameObject().SetActive(false);
    if (TandryManager::Instance(world()) != nullptr) TandryManager::Instance(world())->settings().SetInt(numSpinsKey, 0);
}

void SpinWheelPopup::Spin() {
    if (isSpinning || spinWheelItems.empty()) {
        return;
    }
    // Set before the trigger fires, so a second press returns above and the back key is held from
    // here on. Nothing in this class sets it back, which makes it one spin per popup.
    isSpinning = true;
    // Limits the draw to segments that show a prize: 5 items give 5, 10 items give 8.
    const int count = std::min<int>(static_cast<int>(spinWheelItems.size()), static_cast<int>(segments.size()));
    selectedItem = world().random().Range(0, count);
    // The buttons wait while the wheel turns.
    for (engine::GameObject* button : {spinButton, closeButton}) {
        if (button == nullptr) continue;
        button->GetComponent<Core::AnimatedButton>()->interactable = false;
        button->GetComponent<engine::ui::Image>()->sprite = "buttonDisabled";
    }
    if (wheelAnimator != nullptr) wheelAnimator->SetTrigger(kSegmentTriggers[static_cast<std::size_t>(selectedItem)]);
}

engine::Routine SpinWheelPopup::RunLight(int target) {
    // Three full turns of 8 plus the target make the light stop on the right segment: for target 5
    // there are 29 steps, and 29 % 8 is 5. The loop includes the last step, and steps is at least
    // 24, so the division below is never by zero.
    const int steps = kTurns * 8 + target;
    for (int step = 0; step <= steps; ++step) {
        Light(step % 8);
        Core::SoundManager::Play(world(), "Button");
        // Quick at first, slowing towards the end: about four seconds in all.
        const float t = static_cast<float>(step) / static_cast<float>(steps);
        // The cube keeps the early waits short: 0.04 s at the start, about 0.08 s halfway and 0.34
        // s on the last step.
        co_await engine::WaitSeconds{0.04f + 0.3f * t * t * t};
    }
    // Leaves the light resting on the prize for a moment before the popup closes.
    co_await engine::WaitSeconds{0.5f};
    OnWheelAnimationEnd();
}

void SpinWheelPopup::Light(int segment) {
    if (highlight == nullptr) return;
    highlight->SetActive(true);
    highlight->GetComponent<engine::ui::RectTransform>()->anchoredPosition = SegmentCentre(segment, kPrizeRadius);
}

void SpinWheelPopup::OnWheelAnimationEnd() {
    if (selectedItem < 0 || selectedItem >= static_cast<int>(spinWheelItems.size())) {
        return;
    }
    // The item is copied and the scene read before Close, so the alert is filled without going
    // back to the closing popup.
    const Common::SpinWheelItem item = spinWheelItems[static_cast<std::size_t>(selectedItem)];
    Core::BaseScene* scene = parentScene.get();
    Close();
    // Paid before the scene is checked: without a scene the alert is skipped, but the prize is
    // still given.
    Award(item);
    if (scene == nullptr) {
        return;
    }
    scene->OpenPopup<AlertPopup>("Popups/AlertPopup", [&item](AlertPopup& alert) {
        alert.SetTitle("Congratulations!");
        alert.SetText(fmt::format("\n\nYou have won {0} {1}", item.amount, item.name));
        alert.SetIcon(item.sprite);
    });
}

// The three coin types share one path, pay the item's amount and return. The booster types only
// pick which stock grows; a type with no case leaves booster empty and pays nothing.
void SpinWheelPopup::Award(const Common::SpinWheelItem& item) {
    std::optional<Common::BoosterType> booster;
    switch (item.type) {
        case SpinWheelIType::Coins1:
        case SpinWheelIType::Coins2:
        case SpinWheelIType::Coins3:
            if (auto* coins = world().Find<Common::CoinsSystem>()) {
                coins->BuyCoins(item.amount, Tandry::CoinSource::RewardedAd_Spin);
            }
            return;
        case SpinWheelIType::Lollipop: booster = Common::BoosterType::Lollipop; break;
        case SpinWheelIType::Bomb: booster = Common::BoosterType::Bomb; break;
        case SpinWheelIType::Switch: booster = Common::BoosterType::Switch; break;
        case SpinWheelIType::ColorBomb: booster = Common::BoosterType::ColorBomb; break;
    }
    if (booster) AddToBoosterStock(world(), *booster, 1);
}

}  // namespace Gemwick::Game::Popups
