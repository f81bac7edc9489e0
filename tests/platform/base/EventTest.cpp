/*
 * Exercises an event that calls its handlers in subscription order, with member functions, free
 * functions and lambdas mixed in one list. Handlers append a line to a shared list of strings, and
 * the tests compare that list with the exact calls expected. Member and free functions are removed
 * by naming them again, lambdas by the token that subscribing returned. Several tests change,
 * clear or destroy the event from inside a handler, where the raise in progress must still finish
 * with the handlers it began with.
 */
#include "platform/base/Event.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using Engine::Event;

namespace {

struct Listener {
    // Not owned: the vector must outlive the listener and the raises that reach it.
    std::vector<std::string>* calls;
    std::string name;
    void OnValue(int v) { calls->push_back(name + fmt::format(":{}", v)); }
    // Same signature as OnValue, so on one object the method alone tells the two subscriptions
    // apart; the "-other" mark shows which one ran.
    void OnOther(int v) { calls->push_back(name + fmt::format("-other:{}", v)); }
};

// A free function has no captures, so it finds its list through this pointer, which a test must
// set before it raises an event holding FreeHandler.
std::vector<std::string>* gFreeCalls = nullptr;
void FreeHandler(int v) { gFreeCalls->push_back(fmt::format("free:{}", v)); }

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
        calls.push_back(fmt::format("first:{}", v));
        e.Subscribe(&late, &Listener::OnValue);
        e.Unsubscribe(&victim, &Listener::OnValue);
    });
    e.Subscribe(&victim, &Listener::OnValue);
    e.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:1", "victim:1"}));
    calls.clear();
    // The first handler runs again and subscribes late a second time, but this raise began with
    // one late, so it is called once. Victim is already gone and removing it again changes
    // nothing.
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:2", "late:2"}));
}

TEST(Event, HandlerRemovingItselfDuringRaiseStaysForThatRaise) {
    Event<> e;
    int count = 0;
    // Declared before the handler so that it can be captured by reference. The handler reads it
    // during the raise, by which time Subscribe has returned and the real token is stored.
    Engine::EventToken token = 0;
    token = e.Subscribe([&] {
        ++count;
        e.Unsubscribe(token);
    });
    e.Raise();
    // The list is empty by now, so the count stays at 1.
    e.Raise();
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(e.Empty());
}

TEST(Event, FreeFunctionsAndTokensAreIdentifiedSeparately) {
    std::vector<std::string> calls;
    gFreeCalls = &calls;
    Event<int> e;
    e.Subscribe(&FreeHandler);
    auto t1 = e.Subscribe([&](int v) { calls.push_back(fmt::format("l1:{}", v)); });
    auto t2 = e.Subscribe([&](int v) { calls.push_back(fmt::format("l2:{}", v)); });
    e.Unsubscribe(t1);
    e.Unsubscribe(t1);  // already gone
    e.Raise(3);
    // The free function keeps its place at the front, and removing the first lambda leaves the
    // second alone although both were subscribed with the same signature.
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

TEST(Event, ManySubscriptionsKeepOrderAndMostRecentRemovalLikeAPlainList) {
    // A seeded run of subscribes and unsubscribes of every kind, enough to sweep and re-index the
    // handler list many times, against a plain list of who is subscribed.
    std::vector<std::string> calls;
    gFreeCalls = &calls;
    // Filled completely before the first Subscribe. The event is given addresses of elements, and
    // a later push_back could move them.
    std::vector<Listener> listeners;
    for (int i = 0; i < 6; ++i) listeners.push_back({&calls, fmt::format("m{}", i)});
    struct Entry {
        int kind;  // 0 OnValue, 1 OnOther, 2 free, 3 lambda
        int who;   // listener, or lambda token
    };
    // Kept in subscription order, so walking it front to back gives the calls a raise must make.
    std::vector<Entry> model;
    // Never shrinks, so index n keeps naming lambda n. Tokens of removed lambdas stay in it too,
    // and drawing one again tests an unsubscribe that finds nothing.
    std::vector<Engine::EventToken> tokens;
    Event<int> e;
    // A fixed seed makes the run repeat exactly, so a failing step number can be reached again.
    uint32_t state = 12345u;
    // A linear congruential generator that relies on unsigned wrap-around. The low 8 bits are
    // dropped because they repeat with short periods, and the result lies in 0 to n - 1, so n must
    // not be 0.
    auto next = [&](uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    // Mirrors Unsubscribe: the newest match goes, and without a match the model stays as it is.
    // The loop tests i before lowering it, so it visits size - 1 down to 0 and ends at once on an
    // empty model.
    auto removeLast = [&](int kind, int who) {
        for (size_t i = model.size(); i-- > 0;)
            if (model[i].kind == kind && model[i].who == who) {
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    };
    for (int step = 0; step < 3000; ++step) {
        const int who = static_cast<int>(next(6));
        // Draws 0 to 4 subscribe and 5 to 8 unsubscribe, some of them finding nothing, so the list
        // tends to grow over the run. Every case changes the event and the model alike, or the
        // later comparison fails.
        switch (next(9)) {
            case 0:
            case 1:
                e.Subscribe(&listeners[static_cast<size_t>(who)], &Listener::OnValue), model.push_back({0, who});
                break;
            case 2:
                e.Subscribe(&listeners[static_cast<size_t>(who)], &Listener::OnOther), model.push_back({1, who});
                break;
            case 3:
                e.Subscribe(&FreeHandler), model.push_back({2, 0});
                break;
            case 4: {
                // n is copied while tokens has not yet grown, so it equals the index this lambda's
                // token gets below and the number stored in the model.
                const Engine::EventToken t = e.Subscribe([&calls, n = tokens.size()](int v) {
                    calls.push_back(fmt::format("l{}", n) + fmt::format(":{}", v));
                });
                model.push_back({3, static_cast<int>(tokens.size())});
                tokens.push_back(t);
                break;
            }
            case 5:
                e.Unsubscribe(&listeners[static_cast<size_t>(who)], &Listener::OnValue), removeLast(0, who);
                break;
            case 6:
                e.Unsubscribe(&listeners[static_cast<size_t>(who)], &Listener::OnOther), removeLast(1, who);
                break;
            case 7:
                e.Unsubscribe(&FreeHandler), removeLast(2, 0);
                break;
            default:
                // Drawing from an empty list would divide by zero in next.
                if (!tokens.empty()) {
                    const size_t n = next(static_cast<uint32_t>(tokens.size()));
                    e.Unsubscribe(tokens[n]);
                    removeLast(3, static_cast<int>(n));
                }
                break;
        }
        // Compares at steps 0, 97, 194 and so on up to 2910, and once more after the last step.
        // The step is also the raised value, so lines from different raises cannot be confused.
        if (step % 97 == 0 || step == 2999) {
            calls.clear();
            e.Raise(step);
            std::vector<std::string> expected;
            for (const Entry& m : model) {
                const std::string v = std::to_string(step);
                if (m.kind == 0) expected.push_back(fmt::format("m{}", m.who) + ":" + v);
                if (m.kind == 1) expected.push_back(fmt::format("m{}", m.who) + "-other:" + v);
                if (m.kind == 2) expected.push_back(std::string("free:") + v);
                if (m.kind == 3) expected.push_back(fmt::format("l{}", m.who) + ":" + v);
            }
            ASSERT_EQ(calls, expected) << "step " << step;
            ASSERT_EQ(e.Count(), model.size());
            EXPECT_EQ(
                e.Contains(&listeners[0], &Listener::OnValue),
                std::any_of(model.begin(), model.end(), [](const Entry& m) { return m.kind == 0 && m.who == 0; }));
        }
    }
}

TEST(Event, ChangesDuringARaiseOfAnyKindWaitForTheNextOne) {
    // One handler drops every other one and subscribes many new ones (enough to re-index the
    // list), then raises again from inside: that raise sees the list as it is then.
    std::vector<std::string> calls;
    std::vector<Listener> old, fresh;
    for (int i = 0; i < 40; ++i) old.push_back({&calls, fmt::format("old{}", i)});
    for (int i = 0; i < 40; ++i) fresh.push_back({&calls, fmt::format("new{}", i)});
    Event<int> e;
    // The nested raise calls this same handler again; the flag makes that second call return
    // before it changes the list or raises once more.
    bool changed = false;
    e.Subscribe([&](int v) {
        calls.push_back(fmt::format("changer:{}", v));
        if (changed) return;
        changed = true;
        for (Listener& l : old) e.Unsubscribe(&l, &Listener::OnValue);
        for (Listener& l : fresh) e.Subscribe(&l, &Listener::OnValue);
        // Runs to its end before the outer raise goes on. It begins with the changer and the 40
        // new listeners, so their 101 lines come before the old listeners' lines for 1.
        e.Raise(v + 100);
    });
    // Both vectors are full by now, so the addresses given to the event stay valid.
    for (Listener& l : old) e.Subscribe(&l, &Listener::OnValue);

    e.Raise(1);
    std::vector<std::string> expected{"changer:1", "changer:101"};
    for (int i = 0; i < 40; ++i) expected.push_back(fmt::format("new{}", i) + ":101");
    // The old listeners were unsubscribed before their turn came, yet the outer raise began with
    // them and still calls all 40.
    for (int i = 0; i < 40; ++i) expected.push_back(fmt::format("old{}", i) + ":1");
    EXPECT_EQ(calls, expected);
    calls.clear();
    e.Raise(2);
    expected = {"changer:2"};
    for (int i = 0; i < 40; ++i) expected.push_back(fmt::format("new{}", i) + ":2");
    EXPECT_EQ(calls, expected);
    // The changer and the 40 new listeners.
    EXPECT_EQ(e.Count(), 41u);
}

TEST(Event, AHandlerMayDestroyItsEventAndClearDuringARaiseWaitsForTheNext) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    // Held by pointer so that a handler can destroy the event while its Raise is still running.
    auto owned = std::make_unique<Event<int>>();
    owned->Subscribe(&a, &Listener::OnValue);
    owned->Subscribe([&](int) { owned.reset(); });  // as an owner dropping what raised it
    owned->Subscribe(&b, &Listener::OnValue);
    owned->Raise(1);
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1"})) << "the raise goes on with the handlers it began with";

    calls.clear();
    Event<int> e;
    e.Subscribe(&a, &Listener::OnValue);
    e.Subscribe([&](int) { e.Clear(); });
    e.Subscribe(&b, &Listener::OnValue);
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:2", "b:2"}));
    EXPECT_TRUE(e.Empty());
    // A cleared event takes new subscriptions as before; a:3 is the proof.
    e.Subscribe(&a, &Listener::OnValue);
    e.Raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:2", "b:2", "a:3"}));
}

TEST(Event, ALambdaLetsGoOfWhatItHoldsWhenUnsubscribedOrOnceTheRaiseEnds) {
    auto held = std::make_shared<int>(0);
    Event<> e;
    // The lambda holds its own copy of the pointer, so the count is 2: the local one and the one
    // in the event.
    const Engine::EventToken outside = e.Subscribe([held] { ++*held; });
    EXPECT_EQ(held.use_count(), 2);
    e.Unsubscribe(outside);
    EXPECT_EQ(held.use_count(), 1) << "outside a raise: at once";

    Engine::EventToken inside = 0;
    long countDuringRaise = 0;
    inside = e.Subscribe([&e, &inside, held] { e.Unsubscribe(inside); });
    // Subscribed second, so it samples the count after the first handler has unsubscribed itself
    // but before the raise ends.
    e.Subscribe([&] { countDuringRaise = held.use_count(); });
    e.Raise();
    EXPECT_EQ(countDuringRaise, 2) << "the raise in progress still holds it";
    EXPECT_EQ(held.use_count(), 1) << "and lets go when it ends";
}
