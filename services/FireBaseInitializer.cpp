/*
 * Starts the push-messaging dependency check and, when it completes, publishes the outcome in two
 * atomics and subscribes handlers that ignore what they receive.
 */
#include "services/FireBaseInitializer.h"

#include <algorithm>

#include "engine/Log.h"

namespace Tandry {

namespace {

// Ignores ASCII case but compares the full length: "AVAILABLE" matches, "Available2" does not.
bool IsAvailable(const std::string& status) {
    constexpr std::string_view kAvailable = "available";
    return std::equal(status.begin(), status.end(), kAvailable.begin(), kAvailable.end(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

}  // namespace

void FireBaseInitializer::Initialize() {
    // The callback captures nothing and touches only static state, so it can run after Initialize
    // has returned.
    Sdk::PushMessagingStandIn::CheckAndFixDependenciesAsync([](const std::string& status) {
        if (IsAvailable(status)) {
            Initialized.store(true);
            App.store(&Sdk::PushMessagingStandIn::DefaultInstance());
            Sdk::PushMessagingStandIn::SubscribeTokenReceived(&OnTokenReceived);
            Sdk::PushMessagingStandIn::SubscribeMessageReceived(&OnMessageReceived);
        } else {
            engine::log::Error("Could not resolve all Firebase dependencies: " + status);
            Initialized.store(false);
        }
    });
}

void FireBaseInitializer::OnTokenReceived(const void* /*sender*/, const std::string& /*token*/) {}

void FireBaseInitializer::OnMessageReceived(const void* /*sender*/, const std::string& /*message*/) {}

void FireBaseInitializer::ResetForTests() {
    Initialized.store(false);
    App.store(nullptr);
    Sdk::PushMessagingStandIn::ResetForTests();
}

}  // namespace Tandry
