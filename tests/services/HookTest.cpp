#include "services/Hook.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Tandry::Hook;
using Tandry::Subscription;

// A listener that writes its name and the raised value into a shared log.
struct Listener {
    std::string name;
    std::vector<std::string>* log = nullptr;

    void OnValue(int value) { log->push_back(name + ":" + std::to_string(value)); }
    void OnOther(int value) { log->push_back(name + "/other:" + std::to_string(value)); }
    void OnConst(int value) const { log->push_back(name + "/const:" + std::to_string(value)); }
};

struct HookTest : testing::Test {
    std::vector<std::string> log;
    Listener a{"a", &log};
    Listener b{"b", &log};
    Listener c{"c", &log};
    Hook<int> hook;
};

TEST_F(HookTest, RaiseWithNoSubscribersDoesNothing) {
    Hook<> empty;
    EXPECT_FALSE(empty.HasSubscribers());
    empty.Raise();
    hook.Raise(1);
    EXPECT_FALSE(hook.HasSubscribers());
    EXPECT_EQ(hook.SubscriberCount(), 0u);

    { auto gone = hook.Subscribe(&a, &Listener::OnValue); }
    EXPECT_FALSE(hook.HasSubscribers());
    hook.Raise(2);
    EXPECT_TRUE(log.empty());

    // An empty callback is not an entry, so raising cannot throw bad_function_call.
    auto nothing = hook.Subscribe(Hook<int>::Callback());
    EXPECT_FALSE(hook.HasSubscribers());
    hook.Raise(3);
}

TEST_F(HookTest, CallsSubscribersInSubscriptionOrderWithThePayload) {
    auto first = hook.Subscribe(&b, &Listener::OnValue);
    auto second = hook.Subscribe([this](int v) { log.push_back("lambda:" + std::to_string(v)); });
    auto third = hook.Subscribe(&a, &Listener::OnValue);
    auto fourth = hook.Subscribe(&c, &Listener::OnConst);
    EXPECT_TRUE(hook.HasSubscribers());
    EXPECT_EQ(hook.SubscriberCount(), 4u);

    hook.Raise(7);
    EXPECT_EQ(log, (std::vector<std::string>{"b:7", "lambda:7", "a:7", "c/const:7"}));
}

TEST_F(HookTest, UnsubscribeRemovesTheMostRecentEqualEntry) {
    // The same listener twice, with another method and another listener between.
    hook.Subscribe(&a, &Listener::OnValue).Release();
    hook.Subscribe(&b, &Listener::OnValue).Release();
    hook.Subscribe(&a, &Listener::OnOther).Release();
    hook.Subscribe(&a, &Listener::OnValue).Release();
    hook.Subscribe(&c, &Listener::OnValue).Release();

    EXPECT_TRUE(hook.Unsubscribe(&a, &Listener::OnValue));
    hook.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a/other:1", "c:1"}));

    log.clear();
    EXPECT_TRUE(hook.Unsubscribe(&a, &Listener::OnValue));
    EXPECT_FALSE(hook.Unsubscribe(&a, &Listener::OnValue));
    EXPECT_FALSE(hook.Unsubscribe(&c, &Listener::OnOther));
    hook.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"b:2", "a/other:2", "c:2"}));
}

TEST_F(HookTest, TokenRemovesExactlyItsOwnEntry) {
    auto older = hook.Subscribe(&a, &Listener::OnValue);
    auto other = hook.Subscribe(&b, &Listener::OnValue);
    auto newer = hook.Subscribe(&a, &Listener::OnValue);

    // Dropping the older token leaves the newer duplicate, unlike Unsubscribe(target, method).
    older = Subscription();
    hook.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b:1", "a:1"}));

    // A moved token still owns the entry; the moved-from one owns nothing.
    Subscription moved = std::move(newer);
    newer.Unsubscribe();
    EXPECT_EQ(hook.SubscriberCount(), 2u);
    moved.Unsubscribe();
    moved.Unsubscribe();
    EXPECT_EQ(hook.SubscriberCount(), 1u);

    // A token whose entry was removed by identity does nothing when it goes.
    auto byIdentity = hook.Subscribe(&c, &Listener::OnValue);
    EXPECT_TRUE(hook.Unsubscribe(&c, &Listener::OnValue));
    auto again = hook.Subscribe(&c, &Listener::OnValue);
    byIdentity.Unsubscribe();
    log.clear();
    hook.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"b:2", "c:2"}));
}

TEST_F(HookTest, DestroyedListenerWithTokenIsNeverCalled) {
    struct Popup {
        std::vector<std::string>* log;
        Subscription subscription;
        Popup(Hook<int>& hook, std::vector<std::string>* l) : log(l) {
            subscription = hook.Subscribe(this, &Popup::OnReward);
        }
        void OnReward(int v) { log->push_back("popup:" + std::to_string(v)); }
    };
    auto popup = std::make_unique<Popup>(hook, &log);
    hook.Raise(1);
    popup.reset();
    hook.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"popup:1"}));
}

TEST_F(HookTest, SubscriberRemovingItselfAndOthersDuringRaise) {
    Subscription self;
    Subscription later;
    self = hook.Subscribe([&](int v) {
        log.push_back("self:" + std::to_string(v));
        self.Unsubscribe();
        later.Unsubscribe();
    });
    auto middle = hook.Subscribe(&a, &Listener::OnValue);
    later = hook.Subscribe(&b, &Listener::OnValue);
    auto last = hook.Subscribe(&c, &Listener::OnValue);

    hook.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"self:1", "a:1", "c:1"}));
    EXPECT_EQ(hook.SubscriberCount(), 2u);

    log.clear();
    hook.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:2", "c:2"}));
}

TEST_F(HookTest, RemovingAnEarlierEntryDuringRaiseSkipsNobody) {
    auto first = hook.Subscribe(&a, &Listener::OnValue);
    auto second = hook.Subscribe([&](int) { first.Unsubscribe(); });
    auto third = hook.Subscribe(&b, &Listener::OnValue);
    auto fourth = hook.Subscribe(&c, &Listener::OnValue);
    hook.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "c:1"}));
}

TEST_F(HookTest, EntriesAddedDuringRaiseWaitForTheNextRaise) {
    std::vector<Subscription> added;
    auto adder = hook.Subscribe([&](int v) {
        // Enough new entries that the list has to grow while this callable runs.
        for (int i = 0; i < 16; ++i) {
            added.push_back(hook.Subscribe([&, i](int w) { log.push_back("new" + std::to_string(i) + ":" + std::to_string(w)); }));
        }
        log.push_back("adder:" + std::to_string(v));
    });
    auto after = hook.Subscribe(&a, &Listener::OnValue);

    hook.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"adder:1", "a:1"}));

    adder.Unsubscribe();
    log.clear();
    hook.Raise(2);
    ASSERT_EQ(log.size(), 17u);
    EXPECT_EQ(log[0], "a:2");
    EXPECT_EQ(log[1], "new0:2");
    EXPECT_EQ(log[16], "new15:2");
}

TEST_F(HookTest, NestedRaiseAndClearDuringRaise) {
    int depth = 0;
    auto reentrant = hook.Subscribe([&](int v) {
        log.push_back("outer:" + std::to_string(v));
        if (depth++ == 0) {
            hook.Raise(v + 1);
        }
    });
    auto clearer = hook.Subscribe([&](int v) {
        log.push_back("clearer:" + std::to_string(v));
        if (v == 1) {
            hook.Clear();
        }
    });
    auto tail = hook.Subscribe(&a, &Listener::OnValue);

    // The inner raise runs to its end; the clear in the outer one stops what is left of it.
    hook.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"outer:1", "outer:2", "clearer:2", "a:2", "clearer:1"}));
    EXPECT_FALSE(hook.HasSubscribers());
}

TEST_F(HookTest, CallableWhoseDestructionUnsubscribesAnotherEntry) {
    // The dropped callable owns the token of another entry of the same hook.
    struct Owner {
        Subscription token;
    };
    auto owner = std::make_shared<Owner>();
    owner->token = hook.Subscribe(&b, &Listener::OnValue);
    auto holder = hook.Subscribe([owner](int) {});
    owner.reset();

    auto remover = hook.Subscribe([&](int) { holder.Unsubscribe(); });
    hook.Raise(1);
    EXPECT_EQ(hook.SubscriberCount(), 1u);
    log.clear();
    hook.Raise(2);
    EXPECT_TRUE(log.empty());
}

TEST(HookLifetime, TokenOutlivingItsHookIsHarmless) {
    Subscription token;
    Subscription moved;
    {
        Hook<int> hook;
        token = hook.Subscribe([](int) {});
        moved = hook.Subscribe([](int) {});
    }
    token.Unsubscribe();
    Subscription last = std::move(moved);
}

TEST(HookLifetime, HookDestroyedWhileRaising) {
    auto hook = std::make_unique<Hook<>>();
    int calls = 0;
    auto destroyer = hook->Subscribe([&] {
        ++calls;
        hook.reset();
    });
    hook->Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(hook, nullptr);
}

TEST(HookPayload, ReferencesReachSubscribersUncopied) {
    Hook<const std::string&, std::optional<int>> hook;
    const std::string text = "tag";
    const std::string* seen = nullptr;
    std::optional<int> value;
    auto token = hook.Subscribe([&](const std::string& s, std::optional<int> v) {
        seen = &s;
        value = v;
    });
    hook.Raise(text, 5);
    EXPECT_EQ(seen, &text);
    EXPECT_EQ(value, 5);
}

}  // namespace
