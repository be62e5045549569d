/*
 * Simulates a store: InitiatePurchase decides the outcome at once, and the Answer routine reports
 * it to the listener after a delay. One purchase can be open at a time, and it stays open until
 * ConfirmPendingPurchase, not merely until it is reported as purchased.
 */
#include "flow/economy/DesktopStore.h"

#include <algorithm>

#include "engine/Settings.h"

namespace Gemwick::Game::Common {

void DesktopStore::Configure(const engine::Settings& settings) {
    if (const auto reason = settings.GetInt(kFailureKey)) {
        failureReason = *reason;
    }
    // A delay outside 0 to 60 seconds is ignored and the previous value stays.
    if (const auto delay = settings.GetFloat(kDelayKey); delay && *delay >= 0 && *delay <= 60) {
        delaySeconds = *delay;
    }
}

void DesktopStore::Initialize(std::vector<Product> products, Listener listener) {
    calls.push_back("Initialize " + std::to_string(products.size()));
    products_ = std::move(products);
    listener_ = std::move(listener);
}

void DesktopStore::InitiatePurchase(const std::string& productId) {
    calls.push_back("InitiatePurchase " + productId);
    // A configured reason wins over the other checks, then an open purchase, then an unknown
    // product. Only a purchase with no failure sets pending_, so a refused one never blocks the
    // next.
    std::optional<std::int32_t> failure = failureReason;
    if (!failure && pending_) {
        failure = ExistingPurchasePending;
    } else if (!failure && !GetProduct(productId)) {
        failure = ProductUnavailable;
    }
    if (!failure) pending_ = true;
    StartRoutine(Answer(productId, failure, delaySeconds));
}

// Takes its arguments by value because the routine resumes after InitiatePurchase has returned,
// when a reference to the caller's string could dangle.
engine::Routine DesktopStore::Answer(std::string productId, std::optional<std::int32_t> failure, float delay) {
    co_await engine::WaitRealSeconds{delay};
    if (failure) {
        calls.push_back("Failed " + productId + " " + std::to_string(*failure));
        if (listener_.failed) listener_.failed(productId, *failure);
        co_return;
    }
    calls.push_back("Purchased " + productId);
    if (listener_.purchased) listener_.purchased(productId);
}

void DesktopStore::ConfirmPendingPurchase(const std::string& productId) {
    calls.push_back("Confirm " + productId);
    pending_ = false;
}

std::optional<IStore::Product> DesktopStore::GetProduct(const std::string& productId) const {
    const auto found = std::find_if(products_.begin(), products_.end(),
                                    [&productId](const Product& product) { return product.id == productId; });
    if (found == products_.end()) return std::nullopt;
    return *found;
}

}  // namespace Gemwick::Game::Common
