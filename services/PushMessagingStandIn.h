#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Tandry::Sdk {

// A stand-in for the push-messaging SDK, which does not exist on this platform. It answers the
// dependency check on a thread of its own with the status that Environment's
// FirebaseDependencyStatus names ("Available" by default), and keeps the handlers subscribed to
// its token and message notifications so that tests can raise them.
class PushMessagingStandIn {
public:
    struct App {
        std::string name = "[DEFAULT]";
    };

    using StatusCallback = std::function<void(const std::string& status)>;
    using Handler = std::function<void(const void* sender, const std::string& text)>;

    static void CheckAndFixDependenciesAsync(StatusCallback done);
    static App& DefaultInstance();

    static void SubscribeTokenReceived(Handler handler);
    static void SubscribeMessageReceived(Handler handler);
    static void RaiseTokenReceived(const std::string& token);
    static void RaiseMessageReceived(const std::string& message);
    static std::size_t SubscriberCount();

    // Drops every subscriber, for tests.
    static void ResetForTests();

private:
    static inline std::mutex lock_;
    static inline std::vector<Handler> tokenHandlers_;
    static inline std::vector<Handler> messageHandlers_;
};

}  // namespace Tandry::Sdk
