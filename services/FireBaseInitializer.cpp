/*
 * Asks the push SDK whether its dependencies are present and carries the answer from the SDK's
 * thread into the world's update, where App and the handlers are set up or the failure is logged.
 */
#include "services/FireBaseInitializer.h"

#include <algorithm>

#include "engine/Log.h"
#include "services/MainThreadDispatcher.h"

namespace Tandry {

namespace {

bool IsAvailable(const std::string& status) {
    constexpr std::string_view kAvailable = "available";
    // The four-iterator form also compares lengths, so an empty or longer status fails. Just the
    // status is folded ('A', 65 - 65 + 97 = 'a'), so kAvailable must stay lower case.
    return std::equal(status.begin(), status.end(), kAvailable.begin(), kAvailable.end(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

}  // namespace

void FireBaseInitializer::Initialize() {
    // The answer is dropped when the world is gone by then, and this with it.
    Sdk::PushMessagingStandIn::CheckAndFixDependenciesAsync(
        [inbox = Utils::MainThreadDispatcher::InboxOf(world_), this](const std::string& status) {
            // Copies status, since the reference may not outlive this callback.
            inbox.executeInUpdate([this, status] { Answered(status); });
        });
}

void FireBaseInitializer::Answered(const std::string& status) {
    if (IsAvailable(status)) {
        Initialized = true;
        App = &Sdk::PushMessagingStandIn::DefaultInstance();
        // Static handlers hold no pointer to this object, so the subscriptions don't depend on its
        // lifetime.
        Sdk::PushMessagingStandIn::SubscribeTokenReceived(&OnTokenReceived);
        Sdk::PushMessagingStandIn::SubscribeMessageReceived(&OnMessageReceived);
    } else {
        engine::log::Error("Could not resolve all Firebase dependencies: " + status);
        Initialized = false;
    }
}

void FireBaseInitializer::OnTokenReceived(const void* /*sender*/, const std::string& /*token*/) {}

void FireBaseInitializer::OnMessageReceived(const void* /*sender*/, const std::string& /*message*/) {}

}  // namespace Tandry
