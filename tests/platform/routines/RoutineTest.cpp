/*
 * Runs coroutines started from a component in a world that is stepped frame by frame, and checks
 * when each one wakes. StartRoutine runs a body up to its first wait; after that, World::Step
 * advances the clock and resumes the routines whose waits are over, around the component updates.
 * Progress goes into a shared trace, flags or counters, so the expected values fix the order and
 * often the exact frame.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

using namespace Engine;

namespace {

class Host : public Component {};

struct RoutineTest : ::testing::Test {
    World world;
    Host* host = nullptr;
    std::vector<std::string> trace;
    void SetUp() override {
        // A fixed 0.1 s per frame lets each test count seconds as steps: a 0.25 s wait needs
        // three.
        world.GetClock().frameTime = 0.1;
        host = world.CreateGameObject("host")->AddComponent<Host>();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step();
    }
    std::string Frame() const { return std::to_string(world.GetClock().FrameCount()); }
};

}  // namespace

TEST_F(RoutineTest, RunsAtOnceToTheFirstWaitThenOncePerFrame) {
    auto body = [this]() -> Routine {
        trace.push_back("start@" + Frame());
        co_await NextFrame();
        trace.push_back("a@" + Frame());
        co_await NextFrame();
        trace.push_back("b@" + Frame());
    };
    RoutineHandle h = host->StartRoutine(body());
    // Nothing has been stepped yet, so this part ran inside StartRoutine, at frame 0.
    EXPECT_EQ(trace, (std::vector<std::string>{"start@0"}));
    EXPECT_TRUE(world.Routines().IsRunning(h));
    Steps(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"start@0", "a@1", "b@2"}));
    EXPECT_FALSE(world.Routines().IsRunning(h));
    EXPECT_EQ(world.Routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameTimeWaitsButNotRealTimeWaits) {
    bool game = false, real = false;
    // Lambda coroutines keep their captures in the closure, which must outlive the routine.
    auto r1 = [&]() -> Routine {
        co_await WaitForSeconds(0.25);
        game = true;
    };
    host->StartRoutine(r1());
    auto r2 = [&]() -> Routine {
        co_await WaitForSecondsRealtime(0.25);
        real = true;
    };
    host->StartRoutine(r2());
    // Ten steps pass 1.0 s of real time, well over 0.25, while game time stays at 0.
    world.GetClock().SetTimeScale(0.f);
    Steps(10);
    EXPECT_TRUE(real);
    EXPECT_FALSE(game);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    world.GetClock().SetTimeScale(1.f);
    // The frozen frames count for nothing: 0.1 + 0.1 falls short of 0.25, and one more frame makes
    // 0.3.
    Steps(2);
    EXPECT_FALSE(game) << "0.2 s of game time so far";
    Steps(1);
    EXPECT_TRUE(game);
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdate) {
    struct Late : Component {
        std::vector<std::string>* t;
        void LateUpdate() override { t->push_back("late"); }
    };
    // The pointer is set after AddComponent returns, which is in time because LateUpdate first
    // runs in the step below.
    host->GetGameObject()->AddComponent<Late>()->t = &trace;
    auto r3 = [&]() -> Routine {
        co_await NextFrame();
        trace.push_back("next");
        co_await EndOfFrame();
        trace.push_back("end");
    };
    host->StartRoutine(r3());
    Steps(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"next", "late", "end"}));
}

TEST_F(RoutineTest, NestedRoutinesAndWaitingOnAHandle) {
    auto child = [&](std::string name) -> Routine {
        trace.push_back(name + ".in");
        co_await NextFrame();
        trace.push_back(name + ".out@" + Frame());
    };
    auto r4 = [&]() -> Routine {
        // At 0.1 s a frame, 0.3 s have passed after frame 3 and 0.4 s after frame 4, so the wait
        // ends in frame 4.
        co_await WaitForSeconds(0.35);
        trace.push_back("other.done@" + Frame());
    };
    RoutineHandle other = host->StartRoutine(r4());
    auto r5 = [&]() -> Routine {
        // The child's first part runs within this await, and the parent resumes in the same frame
        // the child ends.
        co_await child("c");
        trace.push_back("parent.after@" + Frame());
        co_await other;
        trace.push_back("parent.joined@" + Frame());
    };
    host->StartRoutine(r5());
    Steps(6);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"c.in", "c.out@1", "parent.after@1", "other.done@4", "parent.joined@4"}));
}

TEST_F(RoutineTest, StopByHandleStopAllAndStopWithTheHost) {
    int ticks = 0;
    auto forever = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    };
    RoutineHandle a = host->StartRoutine(forever());
    host->StartRoutine(forever());
    Steps(1);
    // Each start counts one tick and the step resumes both routines, so 2 + 2.
    EXPECT_EQ(ticks, 4);
    host->StopRoutine(a);
    Steps(1);
    EXPECT_EQ(ticks, 5);
    host->StopAllRoutines();
    Steps(1);
    EXPECT_EQ(ticks, 5);

    // The start itself makes the sixth tick; the deactivation comes before the first resume.
    host->StartRoutine(forever());
    host->GetGameObject()->SetActive(false);  // deactivation stops routines
    Steps(2);
    EXPECT_EQ(ticks, 6);
    host->GetGameObject()->SetActive(true);
    host->StartRoutine(forever());
    // Destroy waits for the end of the frame: the start gives tick 7, the next frame tick 8, and
    // the second step adds nothing.
    world.Destroy(host->GetGameObject());
    Steps(2);
    EXPECT_EQ(ticks, 8) << "ran in the frame of the destroy, then stopped with the host";
    EXPECT_EQ(world.Routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, RefusedOnInactiveObjectAndErrorsEndOnlyTheirRoutine) {
    CaptureSink sink;
    host->GetGameObject()->SetActive(false);
    EXPECT_FALSE(host->StartRoutine([]() -> Routine { co_return; }()).Valid());
    EXPECT_TRUE(sink.Contains(LogLevel::Error, "inactive"));
    host->GetGameObject()->SetActive(true);
    bool otherRan = false;
    auto r6 = [&]() -> Routine {
        co_await NextFrame();
        // The exception leaves the body during Step, where it is logged instead of reaching the
        // test.
        throw std::runtime_error("boom");
    };
    host->StartRoutine(r6());
    auto r7 = [&]() -> Routine {
        co_await NextFrame();
        co_await NextFrame();
        otherRan = true;
    };
    host->StartRoutine(r7());
    // r6 throws in frame 1 while r7 needs frame 2 to finish, so r7 must survive the other's
    // failure.
    Steps(3);
    EXPECT_TRUE(sink.Contains(LogLevel::Error, "boom"));
    EXPECT_TRUE(otherRan);
}

TEST_F(RoutineTest, WaitUntilChecksEachFrameAfterUpdates) {
    int counter = 0;
    struct Counter : Component {
        int* n;
        void Update() override { ++*n; }
    };
    host->GetGameObject()->AddComponent<Counter>()->n = &counter;
    int seen = -1;
    auto r8 = [&]() -> Routine {
        co_await WaitUntil([&] { return counter >= 3; });
        seen = counter;
    };
    host->StartRoutine(r8());
    // counter rises by one a step, so seen is 3 only if the condition is met in time; a wake-up
    // delayed further would record 4 or 5.
    Steps(5);
    EXPECT_EQ(seen, 3);
}

namespace {
// Starts a half-second wait from its Update on the third frame.
class DelayedStarter : public Component {
public:
    std::vector<std::string>* trace = nullptr;
    void Update() override {
        // Update runs each frame, but equality with 3 starts exactly one wait.
        if (GetGameObject()->GetWorld()->GetClock().FrameCount() == 3) StartRoutine(Wait());
    }
    Routine Wait() {
        co_await WaitForSeconds(0.5);
        trace->push_back("woke@" + std::to_string(GetGameObject()->GetWorld()->GetClock().FrameCount()));
    }
};
}  // namespace

TEST_F(RoutineTest, AWaitBegunDuringAFrameIsMeasuredFromThatFrame) {
    world.GetClock().frameTime = 0.125;  // exact in binary, so the frame of the wake-up is exact too
    auto* starter = world.CreateGameObject("starter")->AddComponent<DelayedStarter>();
    starter->trace = &trace;
    Steps(10);
    // Begun at 0.375 s: due at 0.875 s, the seventh frame (not the sixth, as if begun at 0.25 s).
    EXPECT_EQ(trace, (std::vector<std::string>{"woke@7"}));
}
