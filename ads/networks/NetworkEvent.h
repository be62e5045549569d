#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Tandry::Ads::Networks {

// One callback of a simulated ad network, with any number of listeners. Attaching gives a
// token; detaching that token removes exactly that listener. Raising calls every listener
// attached at that moment, in attaching order, on the raising thread; a listener may detach
// itself (or others) while it runs. Any thread may attach, detach and raise. Each raise is
// numbered, from 1, so that listeners that hear the same raise can tell it is one callback.
template <class... Args>
class NetworkEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;
    // A listener told the raise's number before its arguments.
    using NumberedHandler = std::function<void(std::uint64_t raise, Args...)>;

    Token Attach(Handler handler) {
        return AttachNumbered([handler = std::move(handler)](std::uint64_t, Args... args) { handler(args...); });
    }
    Token AttachNumbered(NumberedHandler handler) {
        std::lock_guard guard(lock_);
        const Token token = ++lastToken_;
        listeners_.push_back({token, std::make_shared<NumberedHandler>(std::move(handler))});
        return token;
    }

    // False when the token is not attached (never was, or already detached).
    bool Detach(Token token) {
        std::lock_guard guard(lock_);
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if (it->token == token) {
                listeners_.erase(it);
                return true;
            }
        }
        return false;
    }

    void Raise(Args... args) const {
        std::vector<Listener> listeners;
        std::uint64_t raise = 0;
        {
            std::lock_guard guard(lock_);
            raise = ++raises_;
            listeners = listeners_;
        }
        for (const Listener& listener : listeners) {
            if (StillAttached(listener.token)) {
                (*listener.handler)(raise, args...);
            }
        }
    }

    std::size_t listenerCount() const {
        std::lock_guard guard(lock_);
        return listeners_.size();
    }

    void Clear() {
        std::lock_guard guard(lock_);
        listeners_.clear();
    }

private:
    struct Listener {
        Token token;
        std::shared_ptr<NumberedHandler> handler;
    };

    bool StillAttached(Token token) const {
        std::lock_guard guard(lock_);
        for (const Listener& listener : listeners_) {
            if (listener.token == token) {
                return true;
            }
        }
        return false;
    }

    mutable std::mutex lock_;
    std::vector<Listener> listeners_;
    Token lastToken_ = 0;
    mutable std::uint64_t raises_ = 0;
};

}  // namespace Tandry::Ads::Networks
