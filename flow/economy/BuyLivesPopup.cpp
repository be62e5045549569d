/*
 * Builds the lives popup and handles the two ways to gain lives in it: a refill for coins and one
 * life for a rewarded video. Create lays out the parts with starting values, and AfterOpen
 * subscribes to the lives system, fills in cost and time and sets up the video button. ShowLives
 * redraws the hearts and buttons on opening and on each update from the system. A refill the
 * player can't afford closes this popup, opens the coin shop and brings up a new lives popup once
 * the shop has closed.
 */
#include "flow/economy/BuyLivesPopup.h"

#include <algorithm>

#include <fmt/core.h>

#include "board/PuzzleMatchManager.h"
#include "core/AnimatedButton.h"
#include "core/BaseScene.h"
#include "core/SoundManager.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Tween.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/economy/BuyCoinsPopup.h"
#include "flow/economy/CoinsSystem.h"
#include "flow/economy/EconomyWidgets.h"
#include "flow/widgets/CountdownText.h"
#include "services/GameData.h"
#include "services/GameEvents.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Popups {


using namespace UI;
using Common::PuzzleMatchManager;

namespace {

constexpr float kButtonGap = 40;
// Room at the right of the refill button for its coin.
constexpr float kCoinRoom = 90;

int MaxLives(const engine::World& world) {
    const PuzzleMatchManager* manager = world.Find<PuzzleMatchManager>();
    return manager != nullptr ? manager->gameConfig.maxLives : 5;
}

// Clamps before the cast, so a countdown that has just run past zero reads as zero and not as a
// negative time.
std::string Clock(double seconds) { return CountdownText(static_cast<std::int64_t>(std::max(0.0, seconds))); }

}  // namespace

BuyLivesPopup& BuyLivesPopup::Create(engine::GameObject& canvas) {
    engine::GameObject& root = Box(canvas, "BuyLivesPopup", {0.5f, 0.5f}, {0, 0}, {960, 900});
    root.AddComponent<engine::ui::Image>("popupWindow");
    engine::Animator& animator = root.AddComponent<engine::Animator>();
    auto& popup = root.AddComponent<BuyLivesPopup>();
    engine::Ref<BuyLivesPopup> self(&popup);
    // Shrinks the popup over 0.3 seconds when the closing trigger comes; the Ref turns the handler
    // into a no-op if the popup is already gone.
    animator.onTrigger = [self](std::string_view trigger) {
        if (BuyLivesPopup* p = self.get(); p != nullptr && trigger == "Close") {
            p->world().tweens().Scale(*p, p->gameObject(), {0.01f, 0.01f, 1}, 0.3f, engine::Ease::InCirc);
        }
    };
    Label(root, "Title", "Lives", 76, {0.5f, 1.0f}, {0, -80}, {800, 100}).color = {1.0f, 0.93f, 0.55f, 1};
    for (int i = 0; i < 5; ++i) {
        // Centres run from -340 to 340 in steps of 170 (-340, -170, 0, 170, 340), so the row is
        // symmetrical about the middle. All start empty until ShowLives fills them.
        popup.lifeImages.push_back(&Picture(root, fmt::format("Life{}", i), "lifeEmpty", {0.5f, 1.0f},
                                            {-340.0f + 170.0f * static_cast<float>(i), -240}, {150, 150}));
    }
    Label(root, "NextLifeTitle", "Next life in", 44, {0.5f, 0.5f}, {0, 60}, {800, 60});
    popup.timeToNextLifeText = &Label(root, "TimeToNextLife", "Full", 72, {0.5f, 0.5f}, {0, -20}, {800, 90});
    popup.lifeParticles = &Box(root, "LifeParticles", {0.5f, 1.0f}, {0, -240}, {10, 10}).AddComponent<engine::ParticleSystem>(16, 0.6f);

    engine::GameObject& refill = PressButton(root, "RefillButton", "button", "Refill", 52, {0.5f, 0.0f}, {-240, 260},
                                             {440, 130}, [self] {
                                                 if (BuyLivesPopup* p = self.get()) p->OnRefillButtonPressed();
                                             });
    popup.refillButton = &refill;
    popup.refillButtonImage = refill.GetComponent<engine::ui::Image>();
    Picture(refill, "Coin", "coin", {1.0f, 0.5f}, {-60, 0}, {60, 60});
    popup.refillCostText = ButtonLabel(refill);
    // The label keeps left of the coin.
    if (auto* box = popup.refillCostText->gameObject().GetComponent<engine::ui::RectTransform>()) {
        // The label loses 90 of its width and moves left by half of that, 45, so its left edge
        // stays put and the whole gap opens on the coin's side.
        box->sizeDelta.x = -kCoinRoom;
        box->anchoredPosition.x = -kCoinRoom / 2;
    }

    engine::GameObject& rewarded = PressButton(root, "RewardedButton", "button", "+1  Watch", 48, {0.5f, 0.0f},
                                               {240, 260}, {440, 130}, {});
    popup.rewardedAdButton = &rewarded;
    rewarded.SetActive(false);
    PressButton(root, "CloseButton", "button", "Close", 52, {0.5f, 0.0f}, {0, 100}, {340, 110}, [self] {
        if (BuyLivesPopup* p = self.get()) {
            Core::SoundManager::Play(p->world(), "Button");
            p->Close();
        }
    });
    return popup;
}

void BuyLivesPopup::AfterOpen() {
    if (Common::LivesSystem* system = world().Find<Common::LivesSystem>()) {
        // The first callback runs while a countdown goes on, the second when it has finished. Both
        // hold `this`, which is why OnDestroy has to drop the listener.
        lives_ = system->Subscribe(
            [this](double timeLeft, int lives) {
                if (timeToNextLifeText != nullptr) timeToNextLifeText->text = Clock(timeLeft);
                ShowLives(lives);
            },
            [this](int lives) {
                if (timeToNextLifeText != nullptr) timeToNextLifeText->text = "Full";
                ShowLives(lives);
            });
        // Shows the remaining time without waiting for the next update. With no countdown running,
        // the text keeps the "Full" it got in Create.
        if (system->runningCountdown && timeToNextLifeText != nullptr) {
            timeToNextLifeText->text = Clock(system->timeSpan);
        }
    }
    const int lives = Common::LivesSystem::Lives(world());
    if (lives >= MaxLives(world())) DisableRefillButton();
    const auto* manager = world().Find<PuzzleMatchManager>();
    if (refillCostText != nullptr && manager != nullptr) {
        refillCostText->text = fmt::format("Refill {}", manager->gameConfig.livesRefillCost);
    }
    if (manager != nullptr) {
        if (const auto source = manager->gameConfigSO.GetRewardSource(Tandry::RewardSourceName::RVGetLife)) {
            // Must come before ShowLives below, which hides the video button again at five lives
            // and then lays out the row with what is left.
            InitializeRewardedButton(*source);
        }
    }
    ShowLives(lives);
    world().Get<Tandry::GameEvents>().cb_LifeMapBtnClick.Raise();
}

void BuyLivesPopup::OnDestroy() {
    lives_ = {};
    Popup::OnDestroy();
}

// With 3 lives, the first three images get the full sprite and the last two the empty one. A count
// above five, say 7, still fills just the five images there are.
void BuyLivesPopup::ShowLives(int lives) {
    const int shown = std::min(lives, 5);
    for (std::size_t i = 0; i < lifeImages.size(); ++i) {
        lifeImages[i]->sprite = static_cast<int>(i) < shown ? lifeSprite : emptyLifeSprite;
    }
    if (shown == MaxLives(world())) DisableRefillButton();
    // At five lives neither a video nor a waiting time makes sense, so both are hidden.
    if (lives >= 5) {
        if (engine::GameObject* button = rewardedAdButton.get()) button->SetActive(false);
        if (timeToNextLifeText != nullptr) timeToNextLifeText->gameObject().SetActive(false);
    }
    // Laid out on every call, because the video button may have just been hidden.
    LayRow({refillButton, rewardedAdButton.get()}, kButtonGap);
}

// Changes the look and the behaviour together: the sprite shows the state, while `interactable` is
// what refillEnabled reads. Calling it repeatedly is harmless, and both pointers may be null.
void BuyLivesPopup::DisableRefillButton() {
    if (refillButtonImage != nullptr) refillButtonImage->sprite = refillButtonDisabledSprite;
    if (refillButton != nullptr) {
        if (auto* animated = refillButton->GetComponent<Core::AnimatedButton>()) animated->interactable = false;
    }
}

bool BuyLivesPopup::refillEnabled() const {
    const auto* animated = refillButton != nullptr ? refillButton->GetComponent<Core::AnimatedButton>() : nullptr;
    return animated != nullptr && animated->interactable;
}

void BuyLivesPopup::OnRefillButtonPressed() {
    world().Get<Tandry::GameEvents>().cb_LifeMapBtnClick.Raise();
    const auto* manager = world().Find<PuzzleMatchManager>();
    Common::LivesSystem* lives = world().Find<Common::LivesSystem>();
    if (manager == nullptr || lives == nullptr) return;
    // Having exactly the cost is enough: at a cost of 120, a balance of 120 refills and 119 goes
    // to the coin shop.
    if (Common::CoinsSystem::Coins(world()) < manager->gameConfig.livesRefillCost) {
        // The scene is taken before Close, since the shop opens on the scene and not on this
        // popup.
        Core::BaseScene* scene = parentScene.get();
        Close();
        Core::SoundManager::Play(world(), "Button");
        if (scene == nullptr) return;
        engine::Ref<Core::BaseScene> sceneRef(scene);
        auto* shop = scene->OpenPopup<BuyCoinsPopup>("Popups/BuyCoinsPopup",
                                                     [](BuyCoinsPopup& opened) { opened.openingSourceTag = "BuyLivesPopup"; });
        if (shop != nullptr) {
            // Captures the scene's Ref and not this popup, which is already closing. The scene may
            // also be gone by the time the shop closes, and then nothing opens. The lives popup
            // returns whether or not coins were bought, and checks the balance again on the next
            // press.
            shop->afterClose.push_back([sceneRef] {
                if (Core::BaseScene* s = sceneRef.get()) s->OpenPopup<BuyLivesPopup>("Popups/BuyLivesPopup");
            });
        }
        return;
    }
    lives->RefillLives();
    if (lifeParticles != nullptr) lifeParticles->Play();
    Core::SoundManager::Play(world(), "BuyPopButton");
    Close();
    // The popup stays visible while it shrinks, so the button is turned off to keep a second tap
    // from refilling again.
    DisableRefillButton();
}

// Looks up the source anew and hands it to the base class; without a manager it passes an empty
// one.
void BuyLivesPopup::OnRewardedButtonClick() {
    std::optional<Tandry::RewardSource> source;
    if (world().Find<PuzzleMatchManager>() != nullptr) {
        source = world().Find<PuzzleMatchManager>()->gameConfigSO.GetRewardSource(Tandry::RewardSourceName::RVGetLife);
    }
    OnRewardedAdButtonClick(source);
}

// Acts only on the reward source of this popup and ignores all others. The view is counted first,
// then one life is added if there is a lives system, and the popup closes in either case.
void BuyLivesPopup::OnRewardGiven(std::optional<Tandry::RewardSource> rewardSource, const Tandry::EventData_Level&) {
    if (!rewardSource || rewardSource->name != Tandry::RewardSourceName::RVGetLife) {
        return;
    }
    Tandry::TandryManager::CountRewardedView(world());
    if (Common::LivesSystem* lives = world().Find<Common::LivesSystem>()) lives->AddLife();
    Close();
}

}  // namespace Gemwick::Game::Popups
