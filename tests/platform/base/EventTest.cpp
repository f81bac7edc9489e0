#include "platform/base/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::Event;

namespace {

struct Listener {
    std::vector<std::string>* calls;
    std::string name;
    void OnValue(int v) { calls->push_back(name + ":" + std::to_string(v)); }
    void OnOther(int v) { calls->push_back(name + "-other:" + std::to_string(v)); }
};

std::vector<std::string>* gFreeCalls = nullptr;
void FreeHandler(int v) { gFreeCalls->push_back("free:" + std::to_string(v)); }

}  // namespace

TEST(Event, CallsInSubscriptionOrderAndTwiceWhenSubscribedTwice) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    Event<int> e;
    e.Subscribe(&a, &Listener::OnValue);
    e.Subscribe(&b, &Listener::OnValue);
    e.Subscribe(&a, &Listener::OnValue);
    e.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "a:1"}));
}

TEST(Event, UnsubscribeRemovesMostRecentMatchingOnlyAndIgnoresAbsent) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    Event<int> e;
    e.Subscribe(&a, &Listener::OnValue);
    e.Subscribe(&b, &Listener::OnValue);
    e.Subscribe(&a, &Listener::OnValue);
    e.Unsubscribe(&a, &Listener::OnValue);  // the third subscription goes, the first stays
    e.Unsubscribe(&b, &Listener::OnOther);  // same object, other method: absent
    e.Unsubscribe(&a, &Listener::OnOther);
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:2", "b:2"}));
    EXPECT_EQ(e.Count(), 2u);
}

TEST(Event, RaiseUsesTheListOfWhenItBegan) {
    std::vector<std::string> calls;
    Listener late{&calls, "late"};
    Listener victim{&calls, "victim"};
    Event<int> e;
    // The first handler adds one and removes one; this raise still calls exactly the original set.
    e.Subscribe([&](int v) {
        calls.push_back("first:" + std::to_string(v));
        e.Subscribe(&late, &Listener::OnValue);
        e.Unsubscribe(&victim, &Listener::OnValue);
    });
    e.Subscribe(&victim, &Listener::OnValue);
    e.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:1", "victim:1"}));
    calls.clear();
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:2", "late:2"}));
}

TEST(Event, HandlerRemovingItselfDuringRaiseStaysForThatRaise) {
    Event<> e;
    int count = 0;
    Engine::EventToken token = 0;
    token = e.Subscribe([&] {
        ++count;
        e.Unsubscribe(token);
    });
    e.Raise();
    e.Raise();
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(e.Empty());
}

TEST(Event, FreeFunctionsAndTokensAreIdentifiedSeparately) {
    std::vector<std::string> calls;
    gFreeCalls = &calls;
    Event<int> e;
    e.Subscribe(&FreeHandler);
    auto t1 = e.Subscribe([&](int v) { calls.push_back("l1:" + std::to_string(v)); });
    auto t2 = e.Subscribe([&](int v) { calls.push_back("l2:" + std::to_string(v)); });
    e.Unsubscribe(t1);
    e.Unsubscribe(t1);  // already gone
    e.Raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"free:3", "l2:3"}));
    e.Unsubscribe(&FreeHandler);
    e.Unsubscribe(t2);
    EXPECT_TRUE(e.Empty());
}

TEST(Event, DistinguishesObjectsWithTheSameMethod) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    Event<int> e;
    e.Subscribe(&a, &Listener::OnValue);
    e.Subscribe(&b, &Listener::OnValue);
    e.Unsubscribe(&a, &Listener::OnValue);
    EXPECT_FALSE(e.Contains(&a, &Listener::OnValue));
    EXPECT_TRUE(e.Contains(&b, &Listener::OnValue));
}
