#pragma once

#include <string>

#include "services/PushMessagingStandIn.h"

namespace engine {
class World;
}

namespace Tandry {

// Brings up the push-messaging SDK at start-up so that it can register the device. Nothing
// waits for it. The SDK completes its check on a thread of its own; its answer reaches the
// world through the world's dispatcher, and only sets the two values below and subscribes the
// handlers. One in each world (`world.Get<FireBaseInitializer>()`).
class FireBaseInitializer {
public:
    explicit FireBaseInitializer(engine::World& world) : world_(world) {}

    // The default application once the SDK is available, else null.
    Sdk::PushMessagingStandIn::App* App = nullptr;
    bool Initialized = false;

    // Starts the SDK's dependency check and returns at once. "Available" sets the values and
    // subscribes the handlers; any other status writes "Could not resolve all Firebase
    // dependencies: " and the status to the engine error log.
    void Initialize();

    static void OnTokenReceived(const void* sender, const std::string& token);
    static void OnMessageReceived(const void* sender, const std::string& message);

private:
    void Answered(const std::string& status);

    engine::World& world_;
};

}  // namespace Tandry
