/*
 * Sells boosters or extra moves for coins in one popup. After Create builds the widgets,
 * SetBooster or SetMoves must fill in the type, amount and prize, which OnBuyButtonPressed later
 * acts on. There are three kinds of sale: extra moves, a booster for a level's bar button, and a
 * booster for a slot that gets the new total through a callback. A buyer short of coins goes
 * through the coin shop and returns to the same offer. Extra moves, bought or earned by a rewarded
 * view, are handed to a component on the scene's object that waits before granting them.
 */
#include "flow/economy/BuyBoostersPopup.h"

#include <fmt/core.h>

#include "board/GameBoard.h"
#include "board/HeadlessGameScene.h"
#include "board/PuzzleMatchManager.h"
#include "core/AnimatedButton.h"
#include "core/BaseScene.h"
#include "core/SoundManager.h"
#include "engine/Animator.h"
#include "engine/Enum.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Tween.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/widgets/AlertPopup.h"
#include "flow/economy/BuyBoosterButton.h"
#include "flow/economy/BuyCoinsPopup.h"
#include "flow/economy/CoinsSystem.h"
#include "flow/economy/EconomyWidgets.h"
#include "services/GameData.h"
#include "services/QaManager.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Popups {

using namespace UI;
using Common::BoosterType;
using Common::PuzzleMatchManager;

namespace {

// Null when the world holds no coin system; the buy handler checks for that before charging.
Common::CoinsSystem* Coins(const engine::World& world) {
    return world.Find<Common::CoinsSystem>();
}

// The level component sits beside the BaseScene on one object. Null means the popup was opened
// from a scene that is not a level.
Common::HeadlessGameScene* LevelSceneOf(Core::BaseScene& scene) {
    return scene.gameObject().GetComponent<Common::HeadlessGameScene>();
}

}  // namespace

BoosterTexts BoosterTextsOf(BoosterType type) {
    switch (type) {
        case BoosterType::Lollipop: return {"Lollipop", "Destroy one candy of your choice on the board."};
        case BoosterType::Bomb: return {"Bomb", "Destroy all the adjacent candies."};
        case BoosterType::Switch: return {"Switch", "Switch two candies."};
        case BoosterType::ColorBomb: return {"Color bomb", "Destroy all the candies of the same random color."};
    }
    // A value outside the enum gives empty texts rather than undefined behaviour.
    return {"", ""};
}

// Waits on the scene's object, which outlives the closing popup, then gives the moves.
class ExtraMovesGrant final : public engine::Component {
public:
    engine::Routine Grant(int moves, float delay) {
        // The scene and board are looked up after the wait, not before, so the checks reflect what
        // is there when the moves are due. The count is a by-value parameter, kept in the
        // coroutine's own frame, and does not depend on the popup.
        co_await engine::WaitSeconds{delay};
        auto* scene = gameObject().GetComponent<Core::BaseScene>();
        Common::HeadlessGameScene* level = scene != nullptr ? LevelSceneOf(*scene) : nullptr;
        if (level == nullptr || level->gameBoard == nullptr) co_return;
        level->gameBoard->SetExtraMoves(moves);
        scene->OpenPopup<AlertPopup>("Popups/AlertPopup", [moves](AlertPopup& alert) {
            alert.SetTitle("Extra moves");
            alert.SetText(fmt::format("You got {} extra moves!", moves));
        });
    }
};

BuyBoostersPopup& BuyBoostersPopup::Create(engine::GameObject& canvas) {
    engine::GameObject& root = Box(canvas, "BuyBoostersPopup", {0.5f, 0.5f}, {0, 0}, {960, 1100});
    root.AddComponent<engine::ui::Image>("popupWindow");
    engine::Animator& animator = root.AddComponent<engine::Animator>();
    auto& popup = root.AddComponent<BuyBoostersPopup>();
    // The handlers below hold this Ref instead of a pointer, so one that fires after the popup is
    // destroyed finds null and does nothing.
    engine::Ref<BuyBoostersPopup> self(&popup);
    animator.onTrigger = [self](std::string_view trigger) {
        if (BuyBoostersPopup* p = self.get(); p != nullptr && trigger == "Close") {
            // Shrinks to 0.01 rather than 0, leaving the window a tiny non-zero scale at the end
            // of the closing animation.
            p->world().tweens().Scale(*p, p->gameObject(), {0.01f, 0.01f, 1}, 0.3f, engine::Ease::InCirc);
        }
    };
    popup.boosterNameText = &Label(root, "BoosterName", "", 72, {0.5f, 1.0f}, {0, -90}, {880, 100});
    popup.boosterNameText->color = {1.0f, 0.93f, 0.55f, 1};
    engine::GameObject& balance = Box(root, "Balance", {1.0f, 1.0f}, {-170, -200}, {280, 80});
    balance.AddComponent<engine::ui::Image>("counterPanel").raycastTarget = false;
    Picture(balance, "Coin", "coin", {0.0f, 0.5f}, {40, 0}, {64, 64});
    popup.numCoinsText = &Label(balance, "NumCoins", "0", 46, {0.5f, 0.5f}, {30, 0}, {200, 70});
    popup.coinParticles = &Box(balance, "CoinParticles", {0.0f, 0.5f}, {40, 0}, {10, 10}).AddComponent<engine::ParticleSystem>(14, 0.6f);
    popup.boosterImage = &Picture(root, "BoosterImage", "lollipop", {0.5f, 0.5f}, {0, 170}, {260, 260});
    popup.boosterAmountText = &Label(root, "BoosterAmount", "", 64, {0.5f, 0.5f}, {190, 80}, {160, 90});
    popup.boosterDescriptionText = &Label(root, "BoosterDescription", "", 44, {0.5f, 0.5f}, {0, -60}, {860, 160});

    engine::GameObject& buy = PressButton(root, "GreenBuyButton", "button", "", 56, {0.5f, 0.0f}, {-210, 250},
                                          {380, 130}, [self] {
                                              if (BuyBoostersPopup* p = self.get()) p->OnBuyButtonPressed();
                                          });
    Picture(buy, "Coin", "coin", {0.0f, 0.5f}, {60, 0}, {64, 64});
    popup.boosterCostText = ButtonLabel(buy);
    popup.greenBuyButton = &buy;
    // Placed exactly over the buy button and hidden at first. SetMoves hides the buy button when
    // the rewarded one is initialized, so the two do not overlap.
    engine::GameObject& rewarded = PressButton(root, "RewardedButton", "button", "Watch", 52, {0.5f, 0.0f},
                                               {-210, 250}, {380, 130}, {});
    rewarded.SetActive(false);
    popup.rewardedAdButton = &rewarded;
    PressButton(root, "CloseButton", "button", "Close", 52, {0.5f, 0.0f}, {210, 250}, {340, 130}, [self] {
        if (BuyBoostersPopup* p = self.get()) {
            Core::SoundManager::Play(p->world(), "Button");
            p->Close();
        }
    });
    return popup;
}

void BuyBoostersPopup::Start() {
    // The base class starts first; the balance is then read once, so the figure shown is the one
    // from when the popup started.
    Popup::Start();
    if (numCoinsText != nullptr) numCoinsText->text = FormatN0(Common::CoinsSystem::Coins(world()));
}

// Inside a level the board's own flag decides, so the picture matches the booster in play there.
// Elsewhere the A/B test state is asked, and a missing manager or missing data counts as off.
bool BuyBoostersPopup::TapBoostersOn() const {
    if (Core::BaseScene* scene = parentScene.get()) {
        if (Common::HeadlessGameScene* level = LevelSceneOf(*scene); level != nullptr && level->gameBoard != nullptr) {
            return level->gameBoard->isTappingBoosters();
        }
    }
    if (Tandry::TandryManager::Instance(world()) == nullptr) return false;
    const Tandry::GameData* data = Tandry::TandryManager::Instance(world())->gameData();
    return data != nullptr && data->GetABtestState_Bools(Tandry::AbTestNames::tapBoosters);
}

// A non-null button means a sale for the level's bar, and its type overrides the argument. A null
// button means a pre-level slot, which supplies the type and the callback. The widgets must
// already exist, as their texts are written without checks.
void BuyBoostersPopup::SetBooster(BuyBoosterButton* button, std::optional<BoosterType> type,
                                  std::function<void(int)> callback) {
    buyButton = button;
    const auto* manager = world().Find<PuzzleMatchManager>();
    if (button != nullptr) {
        boosterType = button->type;
        // Bar sales take the pack size and price per type from the config. Without a manager the
        // offer falls back to one booster for 0 coins.
        amount = manager != nullptr ? manager->gameConfig.ingameBoosterAmount[boosterType] : 1;
        prize = manager != nullptr ? manager->gameConfig.ingameBoosterCost[boosterType] : 0;
    } else {
        prize = otherBoostersPrize;
        amount = otherBoostersAmount;
        // With no type given, the popup keeps the booster it already had.
        if (type) boosterType = *type;
        doSomthing = std::move(callback);
    }
    const BoosterTexts texts = BoosterTextsOf(boosterType);
    boosterNameText->text = texts.name;
    boosterDescriptionText->text = texts.description;
    switch (boosterType) {
        case BoosterType::Lollipop: boosterImage->sprite = lollipopSprite; break;
        case BoosterType::Bomb: boosterImage->sprite = bombSprite; break;
        case BoosterType::Switch: boosterImage->sprite = switchSprite; break;
        // The colour bomb is the one type with two pictures, chosen by the tap variant.
        case BoosterType::ColorBomb: boosterImage->sprite = TapBoostersOn() ? tapBoosterSprite : colorBombSprite; break;
    }
    boosterAmountText->text = "\u00d7" + std::to_string(amount);
    boosterCostText->text = std::to_string(prize);
}

// Turns the popup into an extra moves offer. The rewarded button is tried first and takes the
// place of the buy button when it can be initialized; the amount, price and texts are filled in
// either way, since a rewarded view grants the same amount.
void BuyBoostersPopup::SetMoves() {
    const auto* manager = world().Find<PuzzleMatchManager>();
    if (manager != nullptr) {
        if (const auto source = manager->gameConfigSO.GetRewardSource(Tandry::RewardSourceName::RVExtraMovesBooster)) {
            if (InitializeRewardedButton(*source) && greenBuyButton != nullptr) greenBuyButton->SetActive(false);
        }
    }
    amount = extraMovesAmount;
    // The price comes from the config's ExtraLifeWhileYouPlayPrice, or is 0 without a manager.
    prize = manager != nullptr ? manager->gameConfigSO.ExtraLifeWhileYouPlayPrice : 0;
    // This marks the popup as a moves offer for the buy handler, the reopening after the coin shop
    // and the reward check.
    buyPopupType = BuyPopupType::moves;
    boosterImage->sprite = extraMovesSprite;
    boosterNameText->text = fmt::format("{} extra moves!", amount);
    boosterDescriptionText->text = "Almost out of moves? Get more while you can!";
    boosterAmountText->text = fmt::format("+{}", amount);
    boosterCostText->text = std::to_string(prize);
}

void BuyBoostersPopup::OnBuyButtonPressed() {
    // Closing comes first on every path, including the one that opens the coin shop. The fields
    // are still read below, so Close must leave the popup alive at least until this handler
    // returns.
    Close();
    Core::BaseScene* scene = parentScene.get();
    Common::CoinsSystem* coins = Coins(world());
    if (scene == nullptr || coins == nullptr) {
        return;
    }
    // An exact balance is enough: 100 coins buy an offer priced at 100.
    if (Common::CoinsSystem::Coins(world()) >= prize) {
        if (buyPopupType == BuyPopupType::moves) {
            coins->SpendCoins(prize, Tandry::CoinTarget::Moves);
            GrantExtraMoves(*scene);
        } else if (buyButton.get() == nullptr) {
            coins->SpendCoins(otherBoostersPrize, Tandry::CoinTarget::Booster);
            Tandry::PlayerData& player = *Tandry::TandryManager::playerData(world());
            // A type never bought holds its default of one until its entry is written: read
            // it first, so the purchase adds to what the slot showed.
            player.GetBooster(boosterType);
            player.SetBooster(boosterType, otherBoostersAmount);
            // The callback gets the total after the purchase, not the number bought: one owned
            // plus a pack of three reports 4.
            if (doSomthing) doSomthing(player.GetBooster(boosterType));
        } else {
            BuyBoosterButton& button = *buyButton.get();
            Common::HeadlessGameScene* level = LevelSceneOf(*scene);
            Common::IPlayerProgress* player =
                level != nullptr && level->gameBoard != nullptr ? level->gameBoard->links.player : nullptr;
            // Checked before any coins are spent, so a missing board or player costs nothing.
            if (player == nullptr) return;
            const int a = player->GetBoosterAmount(boosterType);
            coins->SpendCoins(prize, Tandry::CoinTarget::Booster);
            if (coinParticles != nullptr) coinParticles->Play();
            Core::SoundManager::Play(world(), "CoinsPopButton");
            // SetBoosterAmount takes the full total, unlike SetBooster above, so the earlier stock
            // is added here: 2 owned and a pack of 3 store 5. The record is saved, then the bar
            // button shows the same number.
            player->SetBoosterAmount(boosterType, a + amount);
            player->SavePlayerData();
            button.UpdateAmount(a + amount);
        }
        return;
    }
    // Too few coins: the coin shop, then the same offer again.
    Core::SoundManager::Play(world(), "Button");
    const bool moves = buyPopupType == BuyPopupType::moves;
    // Tells the coin shop which offer sent the player, by booster type; a moves offer passes no
    // type. The tag is a local captured by reference, so the setup function has to run before
    // OpenPopup returns.
    const std::string tag = moves ? std::string() : "BuyBoostersPopup-" + std::string(engine::EnumToName(boosterType));
    auto* shop = scene->OpenPopup<BuyCoinsPopup>("Popups/BuyCoinsPopup",
                                                 [&tag](BuyCoinsPopup& opened) { opened.openingSourceTag = tag; });
    if (shop == nullptr) return;
    // Everything the reopened offer needs is copied out here, because this popup is already
    // closing and may be gone when the coin shop closes. The scene and button travel as Refs,
    // since either can disappear in the meantime.
    engine::Ref<Core::BaseScene> sceneRef(scene);
    engine::Ref<BuyBoosterButton> button = buyButton;
    const BoosterType type = boosterType;
    const std::function<void(int)> callback = doSomthing;
    // Runs whether or not coins were bought. The offer is rebuilt through SetMoves or SetBooster,
    // so its price and amount are worked out again rather than carried over.
    shop->afterClose.push_back([sceneRef, moves, button, type, callback] {
        Core::BaseScene* s = sceneRef.get();
        if (s == nullptr) return;
        s->OpenPopup<BuyBoostersPopup>("Popups/BuyBoostersPopup", [&](BuyBoostersPopup& again) {
            if (moves) {
                again.SetMoves();
            } else {
                again.SetBooster(button.get(), type, callback);
            }
        });
    });
}

void BuyBoostersPopup::GrantExtraMoves(Core::BaseScene& scene) {
    // One grant component per scene is enough: it is added on first use and found again later.
    auto* grant = scene.gameObject().GetComponent<ExtraMovesGrant>();
    if (grant == nullptr) grant = &scene.gameObject().AddComponent<ExtraMovesGrant>();
    // The amount is copied into the routine now, so the popup can go away during the delay.
    grant->StartRoutine(grant->Grant(amount, kExtraMovesDelay));
}

// With no manager the source stays empty and is still passed on to the base popup's handler.
void BuyBoostersPopup::OnRewardedButtonClick() {
    std::optional<Tandry::RewardSource> source;
    if (world().Find<PuzzleMatchManager>() != nullptr) {
        source = world().Find<PuzzleMatchManager>()->gameConfigSO.GetRewardSource(Tandry::RewardSourceName::RVExtraMovesBooster);
    }
    OnRewardedAdButtonClick(source);
}

void BuyBoostersPopup::OnRewardGiven(std::optional<Tandry::RewardSource> rewardSource, const Tandry::EventData_Level&) {
    // A reward counts here when its source is the extra moves one and the popup is a moves offer.
    // Anything else, including an empty source, is ignored before the view is counted or the popup
    // closed.
    if (!rewardSource || rewardSource->name != Tandry::RewardSourceName::RVExtraMovesBooster ||
        buyPopupType != BuyPopupType::moves) {
        return;
    }
    Tandry::TandryManager::CountRewardedView(world());
    // The scene is fetched before Close, and the moves are then granted without spending coins,
    // through the same delayed path as a purchase.
    Core::BaseScene* scene = parentScene.get();
    Close();
    if (scene != nullptr) GrantExtraMoves(*scene);
}

}  // namespace Gemwick::Game::Popups
