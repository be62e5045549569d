/*
 * Shows the chest and pays its coins as they fly. Create fixes the number of coins, Start copies
 * it to due_ and hooks the flight's callbacks, and PayCoin adds one coin at a time until coinsPaid
 * reaches due_. The end of the flight closes the popup, and OnDestroy pays whatever is left.
 */
#include "flow/map/rewards/TreasureChestPopup.h"

#include "board/PuzzleMatchManager.h"
#include "core/SoundManager.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/economy/CoinsHolderAnim.h"
#include "flow/economy/CoinsSystem.h"
#include "flow/economy/EconomyRules.h"
#include "flow/widgets/PopupWidgets.h"

namespace Gemwick::Game::Popups {

namespace {

Common::CoinsSystem* Coins(const engine::World& world) { return world.Find<Common::CoinsSystem>(); }

// Falls back to a default configuration when the world has no manager. The label and the flight
// both take their number from here, so the text matches the coins that fly.
int ChestCoins(const engine::World& world) {
    auto* manager = world.Find<Common::PuzzleMatchManager>();
    return Economy::TreasureChestCoins(manager != nullptr ? manager->gameConfig : Economy::ConfigOf({}));
}

}  // namespace

TreasureChestPopup& TreasureChestPopup::Create(engine::GameObject& canvas) {
    engine::GameObject& root = Widgets::Window(canvas, "TreasureChestPopup", {860, 940});
    Widgets::AnimateClose(root);
    auto& popup = root.AddComponent<TreasureChestPopup>();
    Widgets::Label(root, "Title", {0.5f, 1.0f}, {0, -90}, {800, 110}, 78, Widgets::kTitleColor).text = "Treasure Chest";
    Widgets::Picture(root, "Glow", "glow", {0.5f, 0.5f}, {0, 30}, {560, 560});
    Widgets::Picture(root, "Chest", "chestOpen", {0.5f, 0.5f}, {0, 30}, {440, 440});
    Widgets::Label(root, "Text", {0.5f, 0.0f}, {0, 120}, {800, 90}, 56).text =
        std::to_string(ChestCoins(canvas.world())) + " coins for you!";
    UI::CoinsHolderAnim& flight = UI::CoinsHolderAnim::Create(root, {0.5f, 0.5f}, {0, 60});
    flight.coinsAmount = ChestCoins(canvas.world());
    flight.timeBeforePlaying = 0.8f;
    popup.coinsHolderAnim = &flight;
    return popup;
}

void TreasureChestPopup::Start() {
    Popup::Start();
    UI::CoinsHolderAnim* flight = coinsHolderAnim.get();
    if (flight == nullptr) {
        return;
    }
    // Until this line due_ is 0, so a popup destroyed before Start pays nothing.
    due_ = flight->coinsAmount;
    engine::Ref<TreasureChestPopup> self(this);
    flight->finishMovements = [self] {
        if (TreasureChestPopup* p = self.get()) p->Close();
    };
    flight->onEachCoin = [self] {
        if (TreasureChestPopup* p = self.get()) p->PayCoin();
    };
    Core::SoundManager::Play(world(), "BoosterAward");
    // Played last, with both callbacks in place, so that no coin leaves uncounted.
    flight->Play();
}

void TreasureChestPopup::PayCoin() {
    if (coinsPaid >= due_) return;
    // Counted even without a CoinsSystem; the loop in OnDestroy relies on this to end.
    ++coinsPaid;
    if (Common::CoinsSystem* coins = Coins(world())) coins->BuyCoins(1, Tandry::CoinSource::TreasureChest);
}

void TreasureChestPopup::OnDestroy() {
    // Unhooked first, so the flight can't call back into a popup being destroyed. With 20 coins
    // due and 7 paid, the loop below pays the other 13.
    if (UI::CoinsHolderAnim* flight = coinsHolderAnim.get()) {
        flight->onEachCoin = nullptr;
        flight->finishMovements = nullptr;
    }
    // The chest is opened once: coins its flight had not paid yet are paid now.
    while (coinsPaid < due_) PayCoin();
    Popup::OnDestroy();
}

}  // namespace Gemwick::Game::Popups
