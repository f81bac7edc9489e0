/*
 * Checks a queue that runs its steps one after another, driven by the repeatable manager's frame
 * ticks. Executing the queue registers it, each frame calls the current step once, and a step that
 * returns true hands over to the next one in the following frame. Steps log their name with the
 * frame number, so the traces show exact timing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/RepeatableManager.h"
#include "core/StepsExecution/StepsQueue.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"

using namespace Velmora;
using Engine::LogLevel;
using StepsExecution::IStep;
using StepsExecution::StepsQueue;

namespace {

// Finishes once it has been given `seconds` of delta time in total (0: on its first call).
class TimedStep : public IStep {
public:
    TimedStep(std::string stepName, float stepSeconds, Engine::World& w, std::vector<std::string>& t)
        : name(std::move(stepName)), seconds(stepSeconds), world(&w), trace(&t) {}
    bool Execute(float deltaTime) override {
        trace->push_back(name + "@" + std::to_string(world->GetClock().FrameCount()));
        elapsed += deltaTime;
        // The small tolerance absorbs float rounding when summed deltas land just under the
        // target. With 0 seconds the first call passes even if the delta is 0.
        return elapsed >= seconds - 1e-6f;
    }
    std::string name;
    float seconds;
    float elapsed = 0.f;
    Engine::World* world;
    std::vector<std::string>* trace;
};

struct StepsQueueTest : ::testing::Test {
    Engine::World world;
    std::vector<std::string> trace;
    int finished = 0;
    // Stays -1 until a queue finishes.
    int64_t finishedFrame = -1;

    void SetUp() override { world.GetClock().frameTime = 0.1; }

    // The queue takes ownership of the steps, which point back to the fixture's world and trace.
    // The counting handler is subscribed here, ahead of any that a test adds.
    std::unique_ptr<StepsQueue> Queue(std::vector<std::pair<std::string, float>> specs) {
        std::vector<std::unique_ptr<IStep>> steps;
        for (auto& [name, seconds] : specs) steps.push_back(std::make_unique<TimedStep>(name, seconds, world, trace));
        auto queue = std::make_unique<StepsQueue>(std::move(steps));
        queue->onExecutionFinish.Subscribe([this] {
            ++finished;
            finishedFrame = world.GetClock().FrameCount();
        });
        return queue;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step();
    }
};

}  // namespace

TEST_F(StepsQueueTest, ThreeStepsThatFinishAtOnceTakeThreeFramesAndFinishOnce) {
    auto queue = Queue({{"a", 0.f}, {"b", 0.f}, {"c", 0.f}});
    queue->ExecuteQueue();
    EXPECT_TRUE(queue->IsExecuting());
    // Two frames more than needed, to show that finishing is not reported again.
    Frames(5);
    EXPECT_EQ(trace, (std::vector<std::string>{"a@1", "b@2", "c@3"}));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(finishedFrame, 3);
    EXPECT_FALSE(queue->IsExecuting());
    EXPECT_FALSE(RepeatableManager::Instance()->IsRegistered(queue.get()));
}

TEST_F(StepsQueueTest, AWaitingStepIsCalledEveryFrameAndTheNextStartsTheFrameAfterIt) {
    // With 0.1 per frame the wait holds 0.1 after frame 1, stays there through frames 2 and 3,
    // then reaches 0.2 and 0.3. It passes 0.25 in frame 5, so b starts in frame 6.
    auto queue = Queue({{"wait", 0.25f}, {"b", 0.f}});
    queue->ExecuteQueue();
    Frames(1);
    world.GetClock().SetTimeScale(0.f);  // stopped game time holds the wait
    Frames(2);
    world.GetClock().SetTimeScale(1.f);
    Frames(4);
    EXPECT_EQ(trace, (std::vector<std::string>{"wait@1", "wait@2", "wait@3", "wait@4", "wait@5", "b@6"}));
    EXPECT_EQ(finished, 1);
}

TEST_F(StepsQueueTest, ExecutingTwiceIsRefusedAndTheQueueStillRunsOnce) {
    auto queue = Queue({{"a", 0.f}, {"b", 0.f}, {"c", 0.f}});
    Engine::CaptureSink log;
    queue->ExecuteQueue();
    queue->ExecuteQueue();
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"Trying to execute the same queue twice at the same time"}));
    Frames(4);
    EXPECT_EQ(trace, (std::vector<std::string>{"a@1", "b@2", "c@3"}));
    EXPECT_EQ(finished, 1);
}

TEST_F(StepsQueueTest, EmptyQueueReportsEveryFrameAndNeverFinishes) {
    auto queue = Queue({});
    queue->ExecuteQueue();
    // Created after ExecuteQueue, so it captures only what the three frames log.
    Engine::CaptureSink log;
    Frames(3);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"Steps list is empty", "Steps list is empty", "Steps list is empty"}));
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(queue->IsExecuting());
}

TEST_F(StepsQueueTest, FinishedQueueIsNotRunAgain) {
    auto queue = Queue({{"a", 0.f}});
    queue->ExecuteQueue();
    Frames(1);
    Engine::CaptureSink log;
    queue->ExecuteQueue();
    Frames(2);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"Trying to execute a queue that has already finished"}));
    EXPECT_EQ(trace, (std::vector<std::string>{"a@1"}));
    EXPECT_EQ(finished, 1);
}

TEST_F(StepsQueueTest, FinishHandlerMayDropTheQueue) {
    auto queue = Queue({{"a", 0.f}});
    // Destroys the queue from inside its own event, during the manager's walk. The second frame
    // then runs with the queue already gone.
    queue->onExecutionFinish.Subscribe([&] { queue.reset(); });
    queue->ExecuteQueue();
    Frames(2);
    EXPECT_EQ(queue, nullptr);
    EXPECT_EQ(finished, 1);
}
