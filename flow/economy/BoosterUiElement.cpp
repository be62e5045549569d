/*
 * Runs a booster slot as a small state machine driven by taps. One of the initializers sets what
 * the slot shows, then AddMoreButton moves between number and tick, shifting one booster between
 * the player record and the temporary start list, or opens the shop in the buy state. The record
 * and the list change together in opposite directions, so a booster is counted in one place at a
 * time. CloseItem undoes an armed slot the same way.
 */
#include "flow/economy/BoosterUiElement.h"

#include "core/AnimatedButton.h"
#include "core/BaseScene.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "flow/economy/BuyBoostersPopup.h"
#include "flow/economy/EconomyWidgets.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::UI {

BoosterUiElement& BoosterUiElement::Create(engine::GameObject& parent, Core::BaseScene* scene) {
    engine::GameObject& root = PressButton(parent, "BoosterUiElement", "boosterSlot", "", 40, {0.5f, 0.5f}, {0, 0},
                                           {200, 200}, {});
    auto& slot = root.AddComponent<BoosterUiElement>();
    slot.baseScreen = scene;
    // Hooked up after the component exists, which is why PressButton gets an empty handler. The
    // reference stays good because the slot and its button share one object.
    root.GetComponent<Core::AnimatedButton>()->onClick.push_back([&slot] { slot.AddMoreButton(); });
    slot.bubbleImage = &Picture(root, "Bubble", "lollipop", {0.5f, 0.5f}, {0, 10}, {150, 150});
    slot.getMoreButton = &Box(root, "GetMore", {1.0f, 0.0f}, {-30, 30}, {80, 80});
    slot.getMoreButton->AddComponent<engine::ui::Image>("countBadge").raycastTarget = false;
    slot.amountText = &Label(*slot.getMoreButton, "Amount", "", 46, {0.5f, 0.5f}, {0, 0}, {80, 70});
    slot.tickImage = &Picture(root, "Tick", "tick", {1.0f, 0.0f}, {-30, 30}, {80, 80}).gameObject();
    slot.tickImage->SetActive(false);
    return slot;
}

void BoosterUiElement::Initialize(const std::string& sprite, Common::BoosterType type, const std::string& text) {
    boosterType = type;
    // The text picks the state: exactly "+" makes a tap open the shop, and any other text, such as
    // "3", makes it arm a booster.
    buttonState = text == "+" ? ButtonState::buy : ButtonState::number;
    bubbleImage->sprite = sprite;
    // Undoes the dimming InitializeEmpty leaves, as the same slot can be set up again.
    bubbleImage->color.a = 1;
    bubbleImage->gameObject().SetActive(true);
    amountText->text = text;
    getMoreButton->SetActive(true);
    tickImage->SetActive(false);
}

void BoosterUiElement::InitializeEmpty() {
    buttonState = ButtonState::lockButton;
    getMoreButton->SetActive(false);
    tickImage->SetActive(false);
    bubbleImage->sprite = lockImage;
    bubbleImage->color.a = 0.4f;
}

void BoosterUiElement::Initialize(const std::string& text) {
    amountText->text = text;
    getMoreButton->SetActive(false);
    tickImage->SetActive(false);
    bubbleImage->gameObject().SetActive(false);
}

void BoosterUiElement::AddMoreButton() {
    Tandry::PlayerData* player = Tandry::TandryManager::playerData(world()).get();
    // The stock moved below counts from the default a type never bought shows.
    if (player != nullptr) player->GetBooster(boosterType);
    switch (buttonState) {
        case ButtonState::number:
            if (player == nullptr) return;
            buttonState = ButtonState::tick;
            tickImage->SetActive(true);
            getMoreButton->SetActive(false);
            // SetBooster takes a change, not a total: -1 here and +1 when disarming. The amount
            // text is left alone, since it is hidden while the tick shows and right again once the
            // booster is returned.
            player->SetBooster(boosterType, -1);
            Tandry::TandryManager::tempData(world()).AddToListToStartWith(boosterType, 1);
            break;
        case ButtonState::tick:
            if (player == nullptr) return;
            buttonState = ButtonState::number;
            tickImage->SetActive(false);
            getMoreButton->SetActive(true);
            player->SetBooster(boosterType, 1);
            Tandry::TandryManager::tempData(world()).AddToListToStartWith(boosterType, -1);
            break;
        case ButtonState::buy: {
            if (baseScreen == nullptr) return;
            // The shop's callback may run after this slot is destroyed, so it goes through a Ref
            // that then yields null.
            engine::Ref<BoosterUiElement> self(this);
            const Common::BoosterType type = boosterType;
            baseScreen->OpenPopup<Popups::BuyBoostersPopup>("Popups/BuyBoostersPopup", [self, type](Popups::BuyBoostersPopup& popup) {
                popup.SetBooster(nullptr, type, [self](int n) {
                    if (BoosterUiElement* slot = self.get()) slot->AddToAmount(n);
                });
            });
            break;
        }
        case ButtonState::lockButton: break;
    }
}

// Here n is the new total rather than an increase: the shop passes the stock read back after the
// purchase. The state becomes number, so the next tap arms a booster instead of reopening the
// shop.
void BoosterUiElement::AddToAmount(int n) {
    amountText->text = std::to_string(n);
    buttonState = ButtonState::number;
}

void BoosterUiElement::CloseItem() {
    if (buttonState != ButtonState::tick || Tandry::TandryManager::playerData(world()) == nullptr) return;
    // Leaving the tick state first means a second call finds nothing to return, so the booster is
    // not credited twice.
    buttonState = ButtonState::number;
    Tandry::TandryManager::playerData(world())->SetBooster(boosterType, 1);
    Tandry::TandryManager::tempData(world()).AddToListToStartWith(boosterType, -1);
}

}  // namespace Gemwick::Game::UI
