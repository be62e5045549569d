/*
 * Shows the lives counter in one of three states: unlimited, counting down to the next life, or
 * full. Start subscribes to the lives system and draws the first state itself; after that the
 * system's two callbacks redraw the bar. Both ask ShowUnlimited first and stop if it has drawn the
 * bar. A press opens the lives popup as long as the count is below the configured maximum.
 */
#include "flow/economy/BuyLivesBar.h"

#include <algorithm>

#include <fmt/core.h>

#include "board/PuzzleMatchManager.h"
#include "core/AnimatedButton.h"
#include "core/BaseScene.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/economy/BuyLivesPopup.h"
#include "flow/economy/EconomyRules.h"
#include "flow/economy/EconomyWidgets.h"
#include "flow/widgets/CountdownText.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::UI {

using Common::PuzzleMatchManager;

BuyLivesBar& BuyLivesBar::Create(engine::GameObject& parent, Core::BaseScene& scene) {
    engine::GameObject& root = PressButton(parent, "BuyLivesBar", "counterPanel", "", 40, {0.5f, 0.5f}, {0, 0},
                                           {400, 100}, {});
    auto& bar = root.AddComponent<BuyLivesBar>();
    bar.scene = &scene;
    // The handler can hold a plain reference because the button and the bar are components of the
    // same game object.
    root.GetComponent<Core::AnimatedButton>()->onClick.push_back([&bar] { bar.OnButtonPressed(); });
    bar.lifeImage = &Picture(root, "LifeImage", "life", {0.0f, 0.5f}, {45, 0}, {100, 100});
    bar.numLivesText = &Label(root, "NumLives", "", 44, {0.0f, 0.5f}, {45, 4}, {90, 70});
    bar.timeToNextLifeText = &Label(root, "TimeToNextLife", "", 34, {0.5f, 0.5f}, {12, 0}, {236, 70});
    bar.buttonImage = &Picture(root, "Button", "plus", {1.0f, 0.5f}, {-10, 0}, {70, 70});
    return bar;
}

void BuyLivesBar::Start() {
    if (Common::LivesSystem* system = world().Find<Common::LivesSystem>()) {
        lives_ = system->Subscribe([this](double t, int lives) { OnCountdownUpdated(t, lives); },
                                   [this](int lives) { OnCountdownFinished(lives); });
        // A countdown already running is drawn at once with its remaining time. In the other
        // cases, a missing lives system included, the bar falls through to the finished state.
        if (system->runningCountdown) {
            OnCountdownUpdated(system->timeSpan, Common::LivesSystem::Lives(world()));
            return;
        }
    }
    OnCountdownFinished(Common::LivesSystem::Lives(world()));
}

// Both callbacks hold `this`, so the listener is replaced by an empty one when the bar goes.
void BuyLivesBar::OnDestroy() { lives_ = {}; }

// Returns true when it has drawn the whole bar, and the caller must then leave it alone. Without a
// manager or player data, lives are treated as counted. The plus is switched back on in that
// branch, so it returns once the player's next level reaches the counting one.
bool BuyLivesBar::ShowUnlimited() {
    const auto* manager = world().Find<PuzzleMatchManager>();
    const auto& player = Tandry::TandryManager::playerData(world());
    if (manager == nullptr || player == nullptr || Economy::LivesCount(manager->gameConfig, player->nextLevel)) {
        buttonImage->gameObject().SetActive(true);
        return false;
    }
    // Nothing to buy while lives are unlimited: no "+".
    buttonImage->gameObject().SetActive(false);
    numLivesText->text = "\u221e";
    timeToNextLifeText->text = "Unlimited";
    buttonImage->sprite = disabledButtonSprite;
    lifeImage->sprite = enabledLifeSprite;
    return true;
}

void BuyLivesBar::OnCountdownUpdated(double timeLeft, int lives) {
    if (ShowUnlimited()) return;
    numLivesText->text = std::to_string(lives);
    const int maxLives = world().Find<PuzzleMatchManager>() != nullptr ? world().Find<PuzzleMatchManager>()->gameConfig.maxLives : 5;
    // At the maximum just the number is refreshed; the time text and the sprites keep what was
    // last drawn.
    if (lives >= maxLives) return;
    // A time slightly below zero is shown as zero, and fractions are cut off: 59.9 seconds are
    // passed on as 59.
    timeToNextLifeText->text = CountdownText(static_cast<std::int64_t>(std::max(0.0, timeLeft)));
    lifeImage->sprite = lives > 0 ? enabledLifeSprite : disabledLifeSprite;
    buttonImage->sprite = enabledButtonSprite;
}

void BuyLivesBar::OnCountdownFinished(int lives) {
    if (ShowUnlimited()) return;
    timeToNextLifeText->text = "FULL";
    numLivesText->text = std::to_string(lives);
    // The empty heart is possible here too, because Start uses this method whenever no countdown
    // is running, whatever the count.
    lifeImage->sprite = lives > 0 ? enabledLifeSprite : disabledLifeSprite;
    buttonImage->sprite = disabledButtonSprite;
}

void BuyLivesBar::OnButtonPressed() {
    const auto* manager = world().Find<PuzzleMatchManager>();
    // The manager is tested before its configuration is read. With a maximum of 5, a press at 4
    // lives opens the popup and a press at 5 does nothing.
    if (scene == nullptr || manager == nullptr || Common::LivesSystem::Lives(world()) >= manager->gameConfig.maxLives) return;
    scene->OpenPopup<Popups::BuyLivesPopup>("Popups/BuyLivesPopup");
}

}  // namespace Gemwick::Game::UI
