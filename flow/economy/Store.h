#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Gemwick::Game::Common {

// The platform's in-app purchase service as the game uses it: consumable products registered
// by id, one purchase at a time, and an answer on the main thread for each.
class IStore {
public:
    // Failure reasons of the store, as IapFailureText reads them.
    enum FailureReason : std::int32_t {
        PurchasingUnavailable = 0,
        ExistingPurchasePending = 1,
        ProductUnavailable = 2,
        SignatureInvalid = 3,
        UserCancelled = 4,
        PaymentDeclined = 5,
        DuplicateTransaction = 6,
        Unknown = 7,
    };

    struct Product {
        std::string id;
        // Shown on the shop's rows.
        std::string localizedTitle;
        std::string localizedPrice;
    };

    struct Listener {
        std::function<void(const std::string& productId)> purchased;
        std::function<void(const std::string& productId, std::int32_t reason)> failed;
    };

    virtual ~IStore() = default;
    // Registers the products and starts the service; answers go to the listener.
    virtual void Initialize(std::vector<Product> products, Listener listener) = 0;
    virtual void InitiatePurchase(const std::string& productId) = 0;
    // Tells the store the purchase was granted, so it is not delivered again.
    virtual void ConfirmPendingPurchase(const std::string& productId) = 0;
    // The product as the store knows it; none for an id it was not given.
    virtual std::optional<Product> GetProduct(const std::string& productId) const = 0;
};

}  // namespace Gemwick::Game::Common
