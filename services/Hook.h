#pragma once

#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Tandry {

// Hooks are subscribed to and raised on the main thread only, so nothing here takes a lock.
// Work that arrives on another thread is handed to the main thread before it raises a hook.

namespace detail {

// What a subscription token needs of the hook it came from: to drop its one entry.
class HookCoreBase {
public:
    virtual ~HookCoreBase() = default;
    virtual void Remove(std::uint64_t id) noexcept = 0;
};

// The identity of a member-function subscriber: the object and the member function.
// Plain callables have no identity (same == nullptr) and never equal anything.
struct MethodKey {
    using Same = bool (*)(const MethodKey&, const MethodKey&) noexcept;

    const void* target = nullptr;
    Same same = nullptr;
    unsigned char method[2 * sizeof(void*)] = {};

    template <class T, class M>
    static MethodKey Of(T* object, M member) noexcept {
        static_assert(sizeof(M) <= sizeof(MethodKey::method), "member function pointer too large");
        MethodKey key;
        key.target = static_cast<const void*>(object);
        key.same = &SameMember<M>;
        std::memcpy(key.method, &member, sizeof(M));
        return key;
    }

    bool Equals(const MethodKey& other) const noexcept {
        return same != nullptr && same == other.same && target == other.target && same(*this, other);
    }

private:
    // Member function pointers are compared as what they are, not as bytes.
    template <class M>
    static bool SameMember(const MethodKey& a, const MethodKey& b) noexcept {
        M left;
        M right;
        std::memcpy(&left, a.method, sizeof(M));
        std::memcpy(&right, b.method, sizeof(M));
        return left == right;
    }
};

}  // namespace detail

// Owns one entry of a hook: destroying the token unsubscribes exactly that entry. A token may
// outlive its hook (static destruction order); it then does nothing.
class [[nodiscard]] Subscription {
public:
    Subscription() noexcept = default;
    Subscription(Subscription&& other) noexcept
        : core_(std::move(other.core_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Unsubscribe();
            core_ = std::move(other.core_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Unsubscribe(); }

    // Drops the entry now. Harmless when it is already gone or the hook no longer exists.
    void Unsubscribe() noexcept {
        if (auto core = core_.lock()) {
            core->Remove(id_);
        }
        core_.reset();
        id_ = 0;
    }

    // Leaves the entry subscribed for the life of the hook; the token lets go of it.
    void Release() noexcept {
        core_.reset();
        id_ = 0;
    }

private:
    template <class...>
    friend class Hook;

    Subscription(std::weak_ptr<detail::HookCoreBase> core, std::uint64_t id) noexcept
        : core_(std::move(core)), id_(id) {}

    std::weak_ptr<detail::HookCoreBase> core_;
    std::uint64_t id_ = 0;
};

// A multicast callback. Subscribing appends; raising calls every subscriber in subscription
// order, synchronously. During a raise, entries added are not called by it and entries removed
// are not called after their removal; removed entries are dropped once the outermost raise
// ends, so raising allocates nothing. Raising with no subscribers is a pointer test and a
// counter read.
template <class... Args>
class Hook {
public:
    using Callback = std::function<void(Args...)>;

    constexpr Hook() noexcept = default;
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    // Subscribes a plain callable; only the token can remove it. An empty std::function
    // subscribes nothing and gives an empty token.
    template <class F>
        requires std::invocable<F&, Args...>
    [[nodiscard]] Subscription Subscribe(F&& callback) {
        return Add(Callback(std::forward<F>(callback)), detail::MethodKey{});
    }

    // Subscribes target->method. The pair is the entry's identity for Unsubscribe(target,
    // method); the token removes the same entry.
    template <class T, class M>
        requires std::is_member_function_pointer_v<M> && std::invocable<M, T*, Args...>
    [[nodiscard]] Subscription Subscribe(T* target, M method) {
        assert(target != nullptr);
        return Add(
            [target, method](Args... args) { std::invoke(method, target, std::forward<Args>(args)...); },
            detail::MethodKey::Of(target, method));
    }

    // Removes the most recently added entry of target->method; false when there is none.
    template <class T, class M>
        requires std::is_member_function_pointer_v<M>
    bool Unsubscribe(T* target, M method) noexcept {
        return core_ && core_->RemoveLast(detail::MethodKey::Of(target, method));
    }

    void Raise(Args... args) {
        if (!core_ || core_->alive == 0) {
            return;
        }
        // Held for the raise, so a subscriber that destroys the hook's owner does not pull the
        // list from under the loop.
        const std::shared_ptr<Core> core = core_;
        core->Raise(args...);
    }

    bool HasSubscribers() const noexcept { return core_ && core_->alive > 0; }
    std::size_t SubscriberCount() const noexcept { return core_ ? core_->alive : 0; }

    // Drops every entry; tokens of dropped entries stay safe to destroy.
    void Clear() noexcept {
        if (core_) {
            core_->Clear();
        }
    }

private:
    struct Entry {
        std::uint64_t id = 0;
        bool alive = true;
        detail::MethodKey key;
        Callback call;
    };

    class Core final : public detail::HookCoreBase {
    public:
        // Entries are held by pointer so that one being called stays in place when a
        // subscriber adds another and the list grows.
        std::vector<std::unique_ptr<Entry>> entries;
        std::size_t alive = 0;
        std::uint64_t nextId = 1;
        int raiseDepth = 0;
        bool hasDead = false;

        void Remove(std::uint64_t id) noexcept override {
            for (std::size_t i = entries.size(); i-- > 0;) {
                if (entries[i]->id == id) {
                    if (entries[i]->alive) {
                        Kill(i);
                    }
                    return;
                }
            }
        }

        bool RemoveLast(const detail::MethodKey& key) noexcept {
            for (std::size_t i = entries.size(); i-- > 0;) {
                if (entries[i]->alive && entries[i]->key.Equals(key)) {
                    Kill(i);
                    return true;
                }
            }
            return false;
        }

        void Clear() noexcept {
            for (auto& entry : entries) {
                entry->alive = false;
            }
            alive = 0;
            hasDead = !entries.empty();
            Compact();
        }

        void Raise(Args... args) {
            struct Scope {
                Core& core;
                explicit Scope(Core& c) noexcept : core(c) { ++core.raiseDepth; }
                ~Scope() {
                    --core.raiseDepth;
                    core.Compact();
                }
                Scope(const Scope&) = delete;
                Scope& operator=(const Scope&) = delete;
            } scope(*this);

            const std::size_t count = entries.size();
            for (std::size_t i = 0; i < count; ++i) {
                Entry& entry = *entries[i];
                if (entry.alive) {
                    entry.call(args...);
                }
            }
        }

    private:
        void Kill(std::size_t index) noexcept {
            entries[index]->alive = false;
            --alive;
            hasDead = true;
            Compact();
        }

        // Drops dead entries unless a raise is walking the list. A callable's destructor may
        // reach back into this hook (a captured owner whose token unsubscribes), so callables
        // are destroyed first, with the list marked busy, and the emptied entries erased after.
        void Compact() noexcept {
            while (hasDead && raiseDepth == 0) {
                hasDead = false;
                ++raiseDepth;
                for (std::size_t i = 0; i < entries.size(); ++i) {
                    if (!entries[i]->alive && entries[i]->call) {
                        Callback doomed = std::move(entries[i]->call);
                        entries[i]->call = nullptr;
                    }
                }
                --raiseDepth;
                std::erase_if(entries, [](const std::unique_ptr<Entry>& entry) { return !entry->alive; });
            }
        }
    };

    Subscription Add(Callback call, const detail::MethodKey& key) {
        if (!call) {
            return Subscription();
        }
        if (!core_) {
            core_ = std::make_shared<Core>();
        }
        auto entry = std::make_unique<Entry>();
        entry->id = core_->nextId++;
        entry->key = key;
        entry->call = std::move(call);
        const std::uint64_t id = entry->id;
        core_->entries.push_back(std::move(entry));
        ++core_->alive;
        return Subscription(core_, id);
    }

    std::shared_ptr<Core> core_;
};

}  // namespace Tandry
