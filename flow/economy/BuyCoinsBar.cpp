/*
 * Builds and runs the coin counter shown over a scene. Create puts the button, icon, number and
 * plus together and leaves the bar with plain pointers to its parts; Start then subscribes to
 * balance changes and OnDestroy ends that subscription. Each path that changes the number goes
 * through ShowCoins, which takes off the coins still held back. A press raises the map's coin
 * event and opens the coin shop, unless the bar is disabled or has no scene.
 */
#include "flow/economy/BuyCoinsBar.h"

#include <algorithm>

#include "board/PuzzleMatchManager.h"
#include "core/AnimatedButton.h"
#include "core/BaseScene.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/economy/BuyCoinsPopup.h"
#include "flow/economy/CoinsSystem.h"
#include "flow/economy/EconomyWidgets.h"
#include "services/GameEvents.h"

namespace Gemwick::Game::UI {

using Common::PuzzleMatchManager;

BuyCoinsBar& BuyCoinsBar::Create(engine::GameObject& parent, Core::BaseScene& scene) {
    engine::GameObject& root = PressButton(parent, "BuyCoinsBar", "counterPanel", "", 40, {0.5f, 0.5f}, {0, 0},
                                           {360, 100}, {});
    auto& bar = root.AddComponent<BuyCoinsBar>();
    bar.scene = &scene;
    bar.animator = root.GetComponent<engine::Animator>();
    root.GetComponent<Core::AnimatedButton>()->onClick.push_back([&bar] { bar.OnButtonPressed(); });
    Picture(root, "CoinImage", "coin", {0.0f, 0.5f}, {45, 0}, {90, 90});
    bar.numCoinsText = &Label(root, "NumCoins", "0", 48, {0.5f, 0.5f}, {10, 0}, {220, 70});
    Picture(root, "Button", "plus", {1.0f, 0.5f}, {-10, 0}, {70, 70});
    return bar;
}

void BuyCoinsBar::Start() {
    if (Common::CoinsSystem* coins = world().Find<Common::CoinsSystem>()) {
        coins_ = coins->Subscribe([this](int coins) { ShowCoins(coins); });
    }
    // Shown once by hand, so the number is right before the first change arrives and also when no
    // coins system was found to subscribe to.
    ShowCoins(Common::CoinsSystem::Coins(world()));
}

void BuyCoinsBar::SetCoinsHeldBack(int coins) {
    heldBack_ = std::max(0, coins);
    ShowCoins(Common::CoinsSystem::Coins(world()));
}

// With a balance of 350 and 100 held back the counter reads 250. If the balance drops below the
// held-back amount, it reads 0 rather than a negative number.
void BuyCoinsBar::ShowCoins(int balance) { numCoinsText->text = FormatN0(std::max(0, balance - heldBack_)); }

void BuyCoinsBar::OnDestroy() { coins_.Unsubscribe(); }

void BuyCoinsBar::PlayGetCoinAnimation() {
    if (animator != nullptr) animator->Play("GetCoinAnim");
}

void BuyCoinsBar::OnButtonPressed() {
    if (isDisabled || scene == nullptr) return;
    world().Get<Tandry::GameEvents>().cb_CoinMapBtnClick.Raise();
    scene->OpenPopup<Popups::BuyCoinsPopup>("Popups/BuyCoinsPopup",
                                            [](Popups::BuyCoinsPopup& shop) { shop.openingSourceTag = "LevelMap"; });
}

}  // namespace Gemwick::Game::UI
