#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "records/GameConfiguration.h"
#include "services/EventData.h"

namespace Gemwick::Game::Popups {
class BuyCoinsPopup;
}

namespace Gemwick::Game::Common {

class IStore;

// The coin packs of the configuration sold through the platform's store: it registers them,
// starts purchases, pays a completed one in coins and reports each step on the hub.
class IapManager : public engine::Component {
public:
    // The coin shop while it is open: purchases are tagged with its opening tag and its level
    // record, and their alerts open over it.
    engine::Ref<Popups::BuyCoinsPopup> openShop;

    // Registers every pack of `items` with the store and starts it. The store outlives this.
    void Initialize(IStore& store, const std::vector<IapItem>& items);
    IStore* store() const { return store_; }

    void BuyProduct(const std::string& storeId);
    // Whether a purchase of the pack was started and the store has not answered it yet.
    bool IsPending(const std::string& storeId) const;
    // The store's price text of the pack; "" when the store does not know it.
    std::string LocalizedPrice(const std::string& storeId) const;

    void OnPurchaseComplete(const std::string& productId);
    void OnPurchaseFailed(const std::string& productId, std::int32_t reason);

    // The purchase record of a product: the open shop's tag and level record, the pack's price.
    Tandry::Event_IAP PurchaseRecord(const std::string& productId) const;

protected:
    void OnDestroy() override;

private:
    const IapItem* Find(const std::string& storeId) const;
    // The store answered one purchase of the product: the open shop shows it no longer pending.
    void Answered(const std::string& productId);

    IStore* store_ = nullptr;
    std::vector<IapItem> items_;
    // One entry per purchase started and not answered yet.
    std::vector<std::string> pending_;
};

}  // namespace Gemwick::Game::Common
