/*
 * Checks a marker of lifetime that callbacks can be tied to. Begin starts a new life and ends the
 * one before; End or destruction ends the current one. Observers and bound handlers belong to the
 * life they were taken from, so they stay dead when a later one begins.
 */
#include "platform/base/Liveness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using Engine::Liveness;

TEST(Liveness, ObserversSeeOnlyTheLifeTheyWereTakenFrom) {
    Liveness life;
    EXPECT_TRUE(life.Alive());
    const Liveness::Observer first = life.Observe();
    EXPECT_TRUE(first);

    life.Begin();  // a new stay: what was bound to the earlier one is over
    const Liveness::Observer second = life.Observe();
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);

    life.End();
    EXPECT_FALSE(life.Alive());
    EXPECT_FALSE(second);
    EXPECT_FALSE(life.Observe()) << "taken while ended";
    life.End();  // ending twice is harmless

    life.Begin();
    EXPECT_FALSE(first || second) << "a later life does not bring earlier observers back";
    EXPECT_FALSE(Liveness::Observer()) << "a default observer watches nothing";
}

TEST(Liveness, BoundHandlersRunOnlyWhileTheirLifeLasts) {
    std::vector<int> calls;
    // Declared outside the owner's block, so the handler can still be called after its owner is
    // destroyed.
    std::function<void(int)> fromOldStay, fromGoneOwner;
    Liveness stay;
    fromOldStay = stay.Bind([&calls](int v) { calls.push_back(v); });
    fromOldStay(1);
    stay.Begin();
    const std::function<void(int)> fromNewStay = stay.Bind([&calls](int v) { calls.push_back(10 * v); });
    fromOldStay(2);
    fromNewStay(3);
    {
        auto owner = std::make_unique<Liveness>();
        fromGoneOwner = owner->Bind([&calls](int v) { calls.push_back(100 * v); });
        fromGoneOwner(4);
    }
    fromGoneOwner(5);
    // 1 ran in the first life, 3 gave 30 in the second and 4 gave 400 before its owner went; 2 and
    // 5 came too late.
    EXPECT_EQ(calls, (std::vector<int>{1, 30, 400}));
}

TEST(Liveness, AHandlerMayEndItsOwnLifeWhileRunning) {
    auto owner = std::make_unique<Liveness>();
    int runs = 0;
    const std::function<void()> finish = owner->Bind([&] {
        ++runs;
        owner.reset();  // the callback destroys whoever asked for it
    });
    finish();
    // The first call ended the life, so this one must return without running the callback, which
    // leaves runs at 1.
    finish();
    EXPECT_EQ(runs, 1);
}
