/*
 * Builds the coin shop, keeps it up to date while open and pays out its rewarded video. Create
 * sizes the window from the number of configured packs and lays one row for each; AfterOpen then
 * connects the live parts: the balance subscription, the store manager's link to the open shop,
 * the rewarded button and the pending marks. Balance changes come back through OnCoinsChanged, and
 * a finished video comes back through OnRewardGiven, which pays and closes. The subscription ends
 * in OnDestroy.
 */
#include "flow/economy/BuyCoinsPopup.h"

#include "board/GameBoard.h"
#include "board/HeadlessGameScene.h"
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
#include "flow/economy/CoinsSystem.h"
#include "flow/economy/EconomyWidgets.h"
#include "flow/economy/IapManager.h"
#include "flow/economy/IapRow.h"
#include "services/GameData.h"
#include "services/GameEvents.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Popups {

using namespace UI;
using Common::PuzzleMatchManager;

namespace {

constexpr float kRowHeight = 165;
constexpr float kButtonGap = 80;

Common::CoinsSystem* Coins(const engine::World& world) {
    return world.Find<Common::CoinsSystem>();
}

}  // namespace

BuyCoinsPopup& BuyCoinsPopup::Create(engine::GameObject& canvas) {
    const PuzzleMatchManager* manager = canvas.world().Find<PuzzleMatchManager>();
    // Without a manager the list is empty and the shop still opens, with its balance and buttons
    // but no packs.
    const auto& items = manager != nullptr ? manager->gameConfig.iapItems : std::vector<Common::IapItem>{};
    const float listHeight = kRowHeight * static_cast<float>(items.size());
    // The window grows with the list: three packs give 3 * 165 = 495 for the rows and 1055 in all.
    // The row container below is centred at -260 - 247.5, so its top edge stays 260 under the
    // window's top whatever the count.
    const float height = 560 + listHeight;
    engine::GameObject& root = Box(canvas, "BuyCoinsPopup", {0.5f, 0.5f}, {0, 0}, {960, height});
    root.AddComponent<engine::ui::Image>("popupWindow");
    engine::Animator& animator = root.AddComponent<engine::Animator>();
    auto& popup = root.AddComponent<BuyCoinsPopup>();
    engine::Ref<BuyCoinsPopup> self(&popup);
    // The handler goes through a Ref rather than the popup's address, so a trigger that arrives
    // after the popup is gone does nothing.
    animator.onTrigger = [self](std::string_view trigger) {
        if (BuyCoinsPopup* p = self.get(); p != nullptr && trigger == "Close") {
            p->world().tweens().Scale(*p, p->gameObject(), {0.01f, 0.01f, 1}, 0.3f, engine::Ease::InCirc);
        }
    };
    Label(root, "Title", "Shop", 76, {0.5f, 1.0f}, {0, -80}, {800, 100}).color = {1.0f, 0.93f, 0.55f, 1};
    engine::GameObject& balance = Box(root, "Balance", {0.5f, 1.0f}, {0, -190}, {420, 100});
    balance.AddComponent<engine::ui::Image>("counterPanel").raycastTarget = false;
    Picture(balance, "Coin", "coin", {0.0f, 0.5f}, {50, 0}, {80, 80});
    popup.numCoinsText = &Label(balance, "NumCoins", "0", 60, {0.5f, 0.5f}, {40, 0}, {300, 90});
    engine::GameObject& particles = Box(balance, "CoinsParticles", {0.0f, 0.5f}, {50, 0}, {10, 10});
    popup.coinsParticles = &particles.AddComponent<engine::ParticleSystem>(14, 0.6f);

    popup.iapItemsParent = &Box(root, "IapItems", {0.5f, 1.0f}, {0, -260 - listHeight / 2}, {900, listHeight});
    float y = 0;
    for (const Common::IapItem& item : items) {
        IapRow& row = IapRow::Create(*popup.iapItemsParent);
        // The index is the distance from the start of the array, which works only because the loop
        // takes each item by reference; a copy would have an unrelated address. The first row is
        // named IapRow-0.
        row.gameObject().SetName("IapRow-" + std::to_string(&item - items.data()));
        row.buyCoinsPopup = &popup;
        // Rows are placed by their centres and go downwards: the first at -82.5, the second at
        // -247.5, one row height apart.
        row.gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition = {0, y - kRowHeight / 2};
        row.Fill(item, false);
        y -= kRowHeight;
    }

    engine::GameObject& rewarded = PressButton(root, "RewardedButton", "button", "+100  Watch", 44, {0.5f, 0.0f},
                                               {-220, 110}, {380, 120}, {});
    popup.rewardedAdButton = &rewarded;
    // Starts hidden; AfterOpen sets it up only when the configuration has a reward source for this
    // popup.
    rewarded.SetActive(false);
    popup.closeButton = &PressButton(root, "CloseButton", "button", "Close", 52, {0.5f, 0.0f}, {220, 110}, {340, 120}, [self] {
        if (BuyCoinsPopup* p = self.get()) {
            Core::SoundManager::Play(p->world(), "Button");
            p->Close();
        }
    });
    return popup;
}

void BuyCoinsPopup::AfterOpen() {
    if (Common::CoinsSystem* coins = Coins(world())) {
        coins_ = coins->Subscribe([this](int numCoins) { OnCoinsChanged(numCoins); });
    }
    // Written directly instead of through OnCoinsChanged, which would also play the particles and
    // the sound just for opening the shop.
    if (numCoinsText != nullptr) numCoinsText->text = FormatN0(Common::CoinsSystem::Coins(world()));
    if (Common::IapManager* iap = world().Find<Common::IapManager>()) {
        iap->openShop = this;
        // A closing shop is no longer open: a purchase answered now alerts nowhere.
        onClose.push_back([this] {
            // The manager is looked up again at closing time instead of being captured, since it
            // may no longer be there. The link is cleared only if it still points to this shop, so
            // a shop registered later keeps its place.
            Common::IapManager* store = world().Find<Common::IapManager>();
            if (store != nullptr && store->openShop.get() == this) store->openShop = nullptr;
        });
    }
    if (world().Find<PuzzleMatchManager>() != nullptr) {
        if (const auto source = world().Find<PuzzleMatchManager>()->gameConfigSO.GetRewardSource(Tandry::RewardSourceName::RVBuyCoinsPopup)) {
            InitializeRewardedButton(*source);
        }
    }
    // Laid out after the rewarded button has been set up, as that step decides what the row has to
    // hold.
    LayRow({rewardedAdButton.get(), closeButton}, kButtonGap);
    // Rows are filled as not pending in Create, so a purchase already under way when the shop
    // opens has to be marked here.
    ShowPending();
    world().Get<Tandry::GameEvents>().cb_CoinStoreOpen.Raise(LevelRecord(), openingSourceTag);
}

// Asks the store about each row's own storeId and passes on the answer, false included, so calling
// it again also clears marks that no longer hold. Children without an IapRow are skipped.
void BuyCoinsPopup::ShowPending() {
    const auto* iap = world().Find<Common::IapManager>();
    if (iap == nullptr || iapItemsParent == nullptr) return;
    for (engine::GameObject* child : iapItemsParent->transform().children()) {
        if (auto* row = child->GetComponent<IapRow>()) row->ShowPending(iap->IsPending(row->cachedItem.storeId));
    }
}

void BuyCoinsPopup::OnDestroy() {
    coins_.Unsubscribe();
    Popup::OnDestroy();
}

Tandry::EventData_Level BuyCoinsPopup::LevelRecord() const {
    Tandry::EventData_Level record;
    const Core::BaseScene* scene = parentScene.get();
    const auto* level = scene != nullptr ? scene->gameObject().GetComponent<Common::HeadlessGameScene>() : nullptr;
    // Each check guards the next one: no scene, no level component, no board or no loaded level
    // all end in the untouched record. Past this point the board and its level can be read freely.
    if (level == nullptr || level->gameBoard == nullptr || !level->gameBoard->level()) {
        return record;
    }
    const Common::GameBoard& board = *level->gameBoard;
    record.levelID = board.level()->id;
    record.stepsTaken = board.gameState().stepsTaken;
    record.coins = Common::CoinsSystem::Coins(world());
    record.goalsProgress = board.gameState().GetAllGoalsStatus();
    // Player data may be absent even during a level; lives are then reported as 0 while the other
    // fields keep their real values.
    record.lives = Tandry::TandryManager::playerData(world()) != nullptr ? Tandry::TandryManager::playerData(world())->lives : 0;
    record.initialMoves = board.level()->limit;
    return record;
}

void BuyCoinsPopup::OnCoinsChanged(int numCoins) {
    if (numCoinsText != nullptr) numCoinsText->text = FormatN0(numCoins);
    if (coinsParticles != nullptr) coinsParticles->Play();
    Core::SoundManager::Play(world(), "CoinsPopButton");
}

void BuyCoinsPopup::OnBuyButtonPressed(int numCoins) {
    if (Common::CoinsSystem* coins = Coins(world())) coins->BuyCoins(numCoins, Tandry::CoinSource::Popup);
}

// Reports the press with a record that carries just the level's id, not the full LevelRecord.
// Without a manager the event is still raised, with an empty source.
void BuyCoinsPopup::OnRewardedButtonClick() {
    std::optional<Tandry::RewardSource> source;
    if (world().Find<PuzzleMatchManager>() != nullptr) {
        source = world().Find<PuzzleMatchManager>()->gameConfigSO.GetRewardSource(Tandry::RewardSourceName::RVBuyCoinsPopup);
    }
    Tandry::EventData_Level record;
    record.levelID = LevelRecord().levelID;
    world().Get<Tandry::GameEvents>().cb_RewardedButtonClick.Raise(source, record);
}

// A reward meant for another source, or one without a source, is ignored. For its own, the view is
// counted, 100 coins are added under the video's own coin source, and the button is hidden before
// the popup closes, so it can't be pressed again during the closing animation.
void BuyCoinsPopup::OnRewardGiven(std::optional<Tandry::RewardSource> rewardSource, const Tandry::EventData_Level&) {
    if (!rewardSource || rewardSource->name != Tandry::RewardSourceName::RVBuyCoinsPopup) {
        return;
    }
    Tandry::TandryManager::CountRewardedView(world());
    if (Common::CoinsSystem* coins = Coins(world())) coins->BuyCoins(coinsRVAmount, Tandry::CoinSource::RVBuyCoinsPopup);
    if (engine::GameObject* button = rewardedAdButton.get()) button->SetActive(false);
    Close();
}

}  // namespace Gemwick::Game::Popups
