#pragma once

#include <atomic>
#include <string>

#include "services/PushMessagingStandIn.h"

namespace Tandry {

// Brings up the push-messaging SDK at start-up so that it can register the device. Nothing
// waits for it. The SDK completes its check on a thread of its own; the completion only sets the
// two values below and subscribes the handlers.
class FireBaseInitializer {
public:
    FireBaseInitializer() = delete;

    // The default application once the SDK is available, else null.
    static inline std::atomic<Sdk::PushMessagingStandIn::App*> App{nullptr};
    static inline std::atomic<bool> Initialized{false};

    // Starts the SDK's dependency check and returns at once. "Available" sets the values and
    // subscribes the handlers; any other status writes "Could not resolve all Firebase
    // dependencies: " and the status to the engine error log.
    static void Initialize();

    static void OnTokenReceived(const void* sender, const std::string& token);
    static void OnMessageReceived(const void* sender, const std::string& message);

    // Back to the state before Initialize, for tests.
    static void ResetForTests();
};

}  // namespace Tandry
