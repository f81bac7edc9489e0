/*
 * Checks an owner object that subscribes a handler to an event and takes it off again when it is
 * reset, assigned over or destroyed. Moving it passes that duty on and leaves the source inactive,
 * so the handler is removed once. Removal during a raise follows the event's own rule: the raise
 * in progress still calls the handler. In these tests the event is declared before its
 * subscriptions and so outlives them.
 */
#include "platform/base/Subscription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::Event;
using Engine::Subscription;

namespace {

struct Listener {
    std::vector<std::string>* calls;
    std::string name;
    void OnValue(int v) { calls->push_back(name + ":" + std::to_string(v)); }
};

std::vector<std::string>* gFreeCalls = nullptr;
void FreeHandler(int v) { gFreeCalls->push_back("free:" + std::to_string(v)); }

}  // namespace

TEST(Subscription, EachKindIsTakenOffWhenItEnds) {
    std::vector<std::string> calls;
    gFreeCalls = &calls;
    Listener a{&calls, "a"};
    Event<int> e;
    {
        Subscription member(e, &a, &Listener::OnValue);
        Subscription free(e, &FreeHandler);
        // Captures nothing, so it reaches the list through the global pointer as FreeHandler does.
        Subscription bare(e, [](int v) { gFreeCalls->push_back("bare:" + std::to_string(v)); });
        Subscription capturing(e, [&calls](int v) { calls.push_back("lambda:" + std::to_string(v)); });
        EXPECT_TRUE(member && free && bare && capturing);
        EXPECT_EQ(e.Count(), 4u);
        e.Raise(1);
    }
    EXPECT_TRUE(e.Empty()) << "all four handlers left with their subscriptions";
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "free:1", "bare:1", "lambda:1"}));
    // The list it points to ends with this test.
    gFreeCalls = nullptr;
}

TEST(Subscription, TakesOffOnlyItsOwnHandler) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    Event<int> e;
    e.Subscribe(&a, &Listener::OnValue);  // someone else's, made before
    Subscription mine(e, &b, &Listener::OnValue);
    const Engine::EventToken other = e.Subscribe([&calls](int) { calls.push_back("other"); });
    Subscription lambda(e, [&calls](int) { calls.push_back("mine"); });

    mine.Reset();
    lambda.Reset();
    EXPECT_FALSE(mine.Active());
    mine.Reset();  // a second reset does nothing
    e.Raise(3);
    // The two handlers subscribed directly on the event remain, in their original order.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:3", "other"}));
    e.Unsubscribe(other);
}

TEST(Subscription, MovingHandsTheHandlerOver) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    Event<int> e;
    Subscription kept;
    EXPECT_FALSE(kept.Active());
    {
        Subscription made(e, &a, &Listener::OnValue);
        kept = std::move(made);
        EXPECT_FALSE(made.Active());
    }
    EXPECT_EQ(e.Count(), 1u) << "the moved-from subscription ended without taking the handler off";
    Subscription moved(std::move(kept));
    e.Raise(1);

    // Assigning over a live subscription takes its handler off.
    moved = Subscription(e, &b, &Listener::OnValue);
    // The new subscription was built before the assignment dropped the old one, so now b is the
    // sole handler and the result is b:2.
    e.Raise(2);
    // Assigning an inactive subscription removes b, so the raise of 3 reaches nobody.
    moved = Subscription();
    e.Raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:2"}));
    EXPECT_TRUE(e.Empty());
}

TEST(Subscription, ResetDuringARaiseKeepsThatRaiseWhole) {
    std::vector<std::string> calls;
    Listener b{&calls, "b"};
    Event<int> e;
    // Declared first because the handler below captures it, and filled afterwards so that b comes
    // later in the list than the handler that resets it.
    Subscription second;
    Subscription first(e, [&](int) {
        calls.push_back("first");
        second.Reset();
    });
    second = Subscription(e, &b, &Listener::OnValue);
    e.Raise(1);
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "b:1", "first"}));
}
