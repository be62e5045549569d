#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "flow/economy/Store.h"

namespace engine {
class Settings;
}

namespace Gemwick::Game::Common {

// The store on a machine without one: a purchase completes after a short delay, or fails with
// the store's reason when the settings or a test ask for it. It records every call, in order,
// for tests ("Initialize 6", "InitiatePurchase com.gemwick.coins.small", "Confirm ...").
// As a phone's store does, it keeps a purchase until the game confirms it: one the game was
// closed or killed before confirming is delivered again at the next start.
class DesktopStore final : public engine::Component, public IStore {
public:
    // Settings keys: the failure reason every purchase ends with (none: they complete) and the
    // seconds a purchase takes.
    static constexpr std::string_view kFailureKey = "DesktopStore.failureReason";
    static constexpr std::string_view kDelayKey = "DesktopStore.delaySeconds";
    // The product of the purchase paid for and not yet confirmed.
    static constexpr std::string_view kPendingKey = "DesktopStore.pendingPurchase";

    float delaySeconds = 0.5f;
    std::optional<std::int32_t> failureReason;
    std::vector<std::string> calls;

    // Reads the failure reason and the delay from the settings, where it also keeps the pending
    // purchase; a reason outside 0 to 7 still fails, and reads as "Unknown error.".
    void Configure(engine::Settings& settings);

    void Initialize(std::vector<Product> products, Listener listener) override;
    void InitiatePurchase(const std::string& productId) override;
    void ConfirmPendingPurchase(const std::string& productId) override;
    std::optional<Product> GetProduct(const std::string& productId) const override;

private:
    engine::Routine Answer(std::string productId, std::optional<std::int32_t> failure, float delay, bool redelivered);

    std::vector<Product> products_;
    Listener listener_;
    engine::Settings* settings_ = nullptr;
    bool pending_ = false;
};

}  // namespace Gemwick::Game::Common
