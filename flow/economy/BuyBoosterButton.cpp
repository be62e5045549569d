/*
 * Builds one button of the level's booster bar and decides what a press does. UpdateAmount
 * switches between a count badge and a plus sign, while OnButtonPressed reads the stock afresh
 * from the board's player rather than trusting the number shown. With stock it hands itself to the
 * scene's booster mode; with none it opens the shop, passing itself along so the purchase can
 * update its count. ShowArmed handles the look of an armed button apart from that decision.
 */
#include "flow/economy/BuyBoosterButton.h"

#include "board/GameBoard.h"
#include "board/HeadlessGameScene.h"
#include "board/PuzzleMatchManager.h"
#include "core/AnimatedButton.h"
#include "core/BaseScene.h"
#include "engine/Enum.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/economy/BuyBoostersPopup.h"
#include "flow/economy/CoinsSystem.h"
#include "flow/economy/EconomyWidgets.h"
#include "services/GameEvents.h"

namespace Gemwick::Game::UI {

using Common::BoosterType;

std::string BuyBoosterButton::SpriteOf(BoosterType type, bool tapBoosters) {
    switch (type) {
        case BoosterType::Lollipop: return "lollipop";
        case BoosterType::Bomb: return "bomb";
        case BoosterType::Switch: return "switch";
        case BoosterType::ColorBomb: return tapBoosters ? "tapColorBomb" : "colorBombCandy";
    }
    // Reached for a value outside the listed types, so the caller still gets a picture name.
    return "lollipop";
}

BuyBoosterButton& BuyBoosterButton::Create(engine::GameObject& parent, BoosterType type, bool tapBoosters) {
    engine::GameObject& root = PressButton(parent, "BuyBoosterButton-" + std::string(engine::EnumToName(type)), "boosterSlot", "", 40, {0.5f, 0.5f}, {0, 0},
                                           {200, 200}, {});
    auto& button = root.AddComponent<BuyBoosterButton>();
    button.type = type;
    root.GetComponent<Core::AnimatedButton>()->onClick.push_back([&button] { button.OnButtonPressed(); });
    button.armedGlow = &Picture(root, "ArmedGlow", "glow", {0.5f, 0.5f}, {0, 10}, {230, 230}).gameObject();
    button.armedGlow->SetActive(false);
    engine::GameObject& holder = Box(root, "Button", {0.5f, 0.5f}, {0, 10}, {150, 150});
    // The icon starts with the plain picture, and the block below swaps in the button's own
    // tapBoosterSprite for the tap colour bomb, drawn slightly taller: a vertical scale of 1
    // becomes 1.2.
    engine::ui::Image& icon = Picture(holder, "Icon", SpriteOf(type, false), {0.5f, 0.5f}, {0, 0}, {150, 150});
    if (tapBoosters && type == BoosterType::ColorBomb) {
        icon.sprite = button.tapBoosterSprite;
        engine::Vec3 scale = icon.transform().localScale();
        scale.y += 0.2f;
        icon.transform().SetLocalScale(scale);
    }
    button.amountGroup = &Box(root, "AmountGroup", {1.0f, 0.0f}, {-30, 30}, {80, 80});
    button.amountGroup->AddComponent<engine::ui::Image>("countBadge").raycastTarget = false;
    button.amountText = &Label(*button.amountGroup, "Amount", "0", 46, {0.5f, 0.5f}, {0, 0}, {80, 70});
    button.moreGroup = &Picture(root, "MoreGroup", "plus", {1.0f, 0.0f}, {-30, 30}, {80, 80}).gameObject();
    // Starts in the plus state, so exactly one of the two badges shows before the first real stock
    // arrives.
    button.UpdateAmount(0);
    return button;
}

// Zero or less counts as none: the plus replaces the badge, and the hidden text keeps its last
// number. shownAmount still records the value as given.
void BuyBoosterButton::UpdateAmount(int amount) {
    shownAmount = amount;
    amountGroup->SetActive(amount > 0);
    moreGroup->SetActive(amount <= 0);
    if (amount > 0) amountText->text = std::to_string(amount);
}

bool BuyBoosterButton::armed() const { return armedGlow != nullptr && armedGlow->activeSelf(); }

void BuyBoosterButton::ShowArmed(bool armed) {
    // The scale is multiplied, so repeating the same state must do nothing or the button would
    // grow with each call.
    if (armedGlow == nullptr || armedGlow->activeSelf() == armed) return;
    armedGlow->SetActive(armed);
    engine::Vec3 scale = transform().localScale();
    // Works relative to the current scale to respect the bar's own: 0.65 goes to 0.7475 when armed
    // and back to 0.65 afterwards.
    const float by = armed ? kArmedScale : 1 / kArmedScale;
    transform().SetLocalScale({scale.x * by, scale.y * by, scale.z});
}

void BuyBoosterButton::OnButtonPressed() {
    // Presses are ignored without a board and while it is awarding, before any event is raised.
    if (gameScene == nullptr || gameScene->gameBoard == nullptr || gameScene->gameBoard->CurrentlyAwarding()) {
        return;
    }
    Common::GameBoard& board = *gameScene->gameBoard;
    Tandry::EventData_BoosterButtons record;
    record.boosterId = static_cast<std::int32_t>(type);
    record.levelID = board.level() ? board.level()->id : 0;
    record.totalCoins = Common::CoinsSystem::Coins(world());
    // Raised before the outcome is known, so it also counts presses that disarm the booster or
    // lead to the shop. The level id is 0 when the board has no level.
    world().Get<Tandry::GameEvents>().cb_InLevelBoosterClick.Raise(record);
    // Checked before the stock, so pressing the armed button always puts it back, whatever the
    // count.
    if (gameScene->boosterMode && gameScene->boosterButton == this) {
        gameScene->DisableBoosterMode();
        return;
    }
    const int stock = board.links.player != nullptr ? board.links.player->GetBoosterAmount(type) : 0;
    if (stock > 0) {
        // Another booster armed gives way to this one.
        gameScene->DisableBoosterMode();
        gameScene->EnableBoosterMode(*this);
        return;
    }
    // Out of stock. The popup host is looked up on the same object as the game scene; without one
    // the press ends here.
    auto* scene = gameScene->gameObject().GetComponent<Core::BaseScene>();
    if (scene == nullptr) return;
    scene->OpenPopup<Popups::BuyBoostersPopup>("Popups/BuyBoostersPopup",
                                               [this](Popups::BuyBoostersPopup& popup) { popup.SetBooster(this, type, {}); });
}

}  // namespace Gemwick::Game::UI
