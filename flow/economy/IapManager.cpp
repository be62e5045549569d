/*
 * Sells coin packs through the platform store and turns the store's answers into coins, alerts and
 * events. Initialize hands the store a product for each pack and a listener, and BuyProduct then
 * records a purchase as pending and passes it on. The answer comes back through the listener to
 * OnPurchaseComplete or OnPurchaseFailed, which first clear the pending entry and then raise an
 * event built by PurchaseRecord. The open shop is optional throughout: without it, answers are
 * still handled but no alert appears.
 */
#include "flow/economy/IapManager.h"

#include <algorithm>

#include <fmt/core.h>

#include "board/PuzzleMatchManager.h"
#include "core/BaseScene.h"
#include "engine/World.h"
#include "flow/widgets/AlertPopup.h"
#include "flow/economy/BuyCoinsPopup.h"
#include "flow/economy/CoinsSystem.h"
#include "flow/economy/Store.h"
#include "services/GameEvents.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Common {

namespace {

void OpenAlert(Popups::BuyCoinsPopup* shop, const std::string& title, const std::string& text) {
    if (shop == nullptr) return;
    Core::BaseScene* scene = shop->parentScene.get();
    if (scene == nullptr) return;
    scene->OpenPopup<Popups::AlertPopup>(
        "Popups/AlertPopup",
        [&](Popups::AlertPopup& alert) {
            alert.SetTitle(title);
            alert.SetText(text);
        },
        true, false);
}

}  // namespace

void IapManager::OnDestroy() { world().Unclaim(*this); }

void IapManager::Initialize(IStore& store, const std::vector<IapItem>& items) {
    store_ = &store;
    items_ = items;
    std::vector<IStore::Product> products;
    for (const IapItem& item : items_) {
        products.push_back({item.storeId, fmt::format("{} Coins", item.numCoins), fmt::format("${:.2f}", item.PriceInDollars)});
    }
    // The callbacks hold a Ref instead of a plain this, so an answer that comes after the manager
    // is gone finds null and is dropped.
    engine::Ref<IapManager> self(this);
    IStore::Listener listener;
    listener.purchased = [self](const std::string& id) {
        if (IapManager* manager = self.get()) manager->OnPurchaseComplete(id);
    };
    listener.failed = [self](const std::string& id, std::int32_t reason) {
        if (IapManager* manager = self.get()) manager->OnPurchaseFailed(id, reason);
    };
    store.Initialize(std::move(products), std::move(listener));
}

void IapManager::BuyProduct(const std::string& storeId) {
    if (store_ == nullptr) return;
    // The entry goes in before the store is called, so that an answer given within
    // InitiatePurchase already finds it to remove. Added afterwards, it would stay pending with no
    // answer left to clear it.
    pending_.push_back(storeId);
    if (Popups::BuyCoinsPopup* shop = openShop.get()) shop->ShowPending();
    store_->InitiatePurchase(storeId);
}

bool IapManager::IsPending(const std::string& storeId) const {
    return std::find(pending_.begin(), pending_.end(), storeId) != pending_.end();
}

void IapManager::Answered(const std::string& productId) {
    // Erases a single entry, so a pack started twice stays pending until its second answer. An id
    // without an entry erases nothing, and the shop is still refreshed.
    if (const auto found = std::find(pending_.begin(), pending_.end(), productId); found != pending_.end()) {
        pending_.erase(found);
    }
    if (Popups::BuyCoinsPopup* shop = openShop.get()) shop->ShowPending();
}

std::string IapManager::LocalizedPrice(const std::string& storeId) const {
    if (store_ == nullptr) return {};
    const auto product = store_->GetProduct(storeId);
    return product ? product->localizedPrice : std::string();
}

// The pointer leads into items_ and holds only until Initialize replaces the list; null for an id
// that is not among the packs.
const IapItem* IapManager::Find(const std::string& storeId) const {
    const auto found = std::find_if(items_.begin(), items_.end(), [&storeId](const IapItem& item) { return item.storeId == storeId; });
    return found != items_.end() ? &*found : nullptr;
}

Tandry::Event_IAP IapManager::PurchaseRecord(const std::string& productId) const {
    Tandry::Event_IAP record;
    record.id = productId;
    if (const IapItem* item = Find(productId)) record.price = item->PriceInDollars;
    // With the shop closed, no source is set and the level data comes from the world instead.
    if (const Popups::BuyCoinsPopup* shop = openShop.get()) {
        record.source = shop->openingSourceTag;
        record.levelData = shop->LevelRecord();
    } else {
        record.levelData = Tandry::TandryManager::GetLevelData(world());
    }
    return record;
}

void IapManager::OnPurchaseComplete(const std::string& productId) {
    Answered(productId);
    if (const IapItem* item = Find(productId)) {
        if (CoinsSystem* coins = world().Find<CoinsSystem>()) coins->BuyCoins(item->numCoins, Tandry::CoinSource::Store);
        OpenAlert(openShop.get(), "Purchase", fmt::format("You purchased {} coins!", item->numCoins));
    }
    if (Tandry::TandryManager::playerData(world()) != nullptr) Tandry::TandryManager::playerData(world())->SetIapMade(true);
    world().Get<Tandry::GameEvents>().cb_IAPComplete.Raise(PurchaseRecord(productId));
    // Confirming comes last because the store does not deliver a confirmed purchase again: done
    // before BuyCoins, it could lose the player's coins if the game stopped in between.
    if (store_ != nullptr) store_->ConfirmPendingPurchase(productId);
}

void IapManager::OnPurchaseFailed(const std::string& productId, std::int32_t reason) {
    Answered(productId);
    // The product id stands in for the title when the store does not know the product.
    std::string title = productId;
    if (store_ != nullptr) {
        if (const auto product = store_->GetProduct(productId)) title = product->localizedTitle;
    }
    const std::string_view why = Tandry::IapFailureText(reason);
    OpenAlert(openShop.get(), "Error", fmt::format("There was an error when purchasing {}: {}", title, why));
    Tandry::Event_IAP record = PurchaseRecord(productId);
    record.error = std::string(why);
    world().Get<Tandry::GameEvents>().cb_IAPFailed.Raise(record);
}

}  // namespace Gemwick::Game::Common
