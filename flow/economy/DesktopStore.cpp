/*
 * Answers purchases locally through a delayed routine that ends in the listener's purchased or
 * failed callback. The product id is kept in the settings from the moment a purchase is accepted
 * until it is confirmed, and Initialize delivers again what it finds there. Configure therefore
 * has to run before Initialize.
 */
#include "flow/economy/DesktopStore.h"

#include <algorithm>

#include "engine/Settings.h"

namespace Gemwick::Game::Common {

void DesktopStore::Configure(engine::Settings& settings) {
    settings_ = &settings;
    if (const auto reason = settings.GetInt(kFailureKey)) {
        failureReason = *reason;
    }
    // A delay outside 0 to 60 seconds is ignored and the current value stays.
    if (const auto delay = settings.GetFloat(kDelayKey); delay && *delay >= 0 && *delay <= 60) {
        delaySeconds = *delay;
    }
}

void DesktopStore::Initialize(std::vector<Product> products, Listener listener) {
    calls.push_back("Initialize " + std::to_string(products.size()));
    products_ = std::move(products);
    listener_ = std::move(listener);
    const std::optional<std::string> unfinished = settings_ != nullptr ? settings_->GetString(kPendingKey) : std::nullopt;
    if (unfinished) {
        calls.push_back("Redeliver " + *unfinished);
        // Counts as pending again, so new purchases are refused until this one is confirmed or
        // fails.
        pending_ = true;
        StartRoutine(Answer(*unfinished, failureReason, delaySeconds, true));
    }
}

void DesktopStore::InitiatePurchase(const std::string& productId) {
    calls.push_back("InitiatePurchase " + productId);
    std::optional<std::int32_t> failure = failureReason;
    // A configured failure wins over both checks, and a pending purchase is reported before an
    // unknown product.
    if (!failure && pending_) {
        failure = ExistingPurchasePending;
    } else if (!failure && !GetProduct(productId)) {
        failure = ProductUnavailable;
    }
    if (!failure) {
        pending_ = true;
        // Stored before the delay starts, so a game closed while waiting still gets the purchase
        // at its next start.
        if (settings_ != nullptr) settings_->SetString(kPendingKey, productId);
    }
    StartRoutine(Answer(productId, failure, delaySeconds, false));
}

// Takes its arguments by value because the routine resumes after its caller has returned.
engine::Routine DesktopStore::Answer(std::string productId, std::optional<std::int32_t> failure, float delay,
                                     bool redelivered) {
    co_await engine::WaitRealSeconds{delay};
    if (failure) {
        calls.push_back("Failed " + productId + " " + std::to_string(*failure));
        // A delivery that fails at last ends the purchase.
        if (redelivered) {
            pending_ = false;
            if (settings_ != nullptr) settings_->DeleteKey(kPendingKey);
        }
        if (listener_.failed) listener_.failed(productId, *failure);
        co_return;
    }
    calls.push_back("Purchased " + productId);
    if (listener_.purchased) listener_.purchased(productId);
}

void DesktopStore::ConfirmPendingPurchase(const std::string& productId) {
    calls.push_back("Confirm " + productId);
    pending_ = false;
    if (settings_ != nullptr) settings_->DeleteKey(kPendingKey);
}

std::optional<IStore::Product> DesktopStore::GetProduct(const std::string& productId) const {
    const auto found = std::find_if(products_.begin(), products_.end(),
                                    [&productId](const Product& product) { return product.id == productId; });
    if (found == products_.end()) return std::nullopt;
    return *found;
}

}  // namespace Gemwick::Game::Common
