/*
 * Keeps two lists of handlers, one for tokens and one for messages, behind a single lock, and
 * answers the dependency check from a worker thread. Raising a notification copies the matching
 * list under the lock and calls the copies on the raising thread.
 */
#include "services/PushMessagingStandIn.h"

#include "engine/Workers.h"
#include "services/Environment.h"

namespace Tandry::Sdk {

void PushMessagingStandIn::CheckAndFixDependenciesAsync(StatusCallback done) {
    // The status is taken when the check is asked for, so a later change to Environment does not
    // alter this answer.
    engine::RunOnWorkerThread([done = std::move(done), status = Environment::FirebaseDependencyStatus] {
        if (done) {
            done(status);
        }
    });
}

PushMessagingStandIn::App& PushMessagingStandIn::DefaultInstance() {
    static App app;
    return app;
}

void PushMessagingStandIn::SubscribeTokenReceived(Handler handler) {
    std::lock_guard guard(lock_);
    tokenHandlers_.push_back(std::move(handler));
}

void PushMessagingStandIn::SubscribeMessageReceived(Handler handler) {
    std::lock_guard guard(lock_);
    messageHandlers_.push_back(std::move(handler));
}

void PushMessagingStandIn::RaiseTokenReceived(const std::string& token) {
    std::vector<Handler> handlers;
    {
        // The lock is not recursive, so it is released before the calls; a handler may then
        // subscribe another, which hears only the next notification.
        std::lock_guard guard(lock_);
        handlers = tokenHandlers_;
    }
    for (const Handler& handler : handlers) {
        handler(&DefaultInstance(), token);
    }
}

void PushMessagingStandIn::RaiseMessageReceived(const std::string& message) {
    std::vector<Handler> handlers;
    {
        std::lock_guard guard(lock_);
        handlers = messageHandlers_;
    }
    for (const Handler& handler : handlers) {
        handler(&DefaultInstance(), message);
    }
}

std::size_t PushMessagingStandIn::SubscriberCount() {
    std::lock_guard guard(lock_);
    return tokenHandlers_.size() + messageHandlers_.size();
}

void PushMessagingStandIn::ResetForTests() {
    std::lock_guard guard(lock_);
    tokenHandlers_.clear();
    messageHandlers_.clear();
}

}  // namespace Tandry::Sdk
