/*
 * Tests the order in which a queue starts its steps, passes on their results and lets go of them.
 * The steps and the queue's finish listener write into one shared trace, so a single comparison
 * shows which call ran inside which. A step reports by raising its finish event: a success leads
 * to the next step or to the end of the queue, a failure ends the queue. The last tests cover a
 * step or a queue that is destroyed before the step is done.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EventQueueSystem/EventQueue.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"

using namespace Velmora::EventQueueSystem;
using Engine::LogLevel;

namespace CoreTesting {

// Reports its result inside Execute, or later through Report when deferred.
class ReportingStep : public IStep {
public:
    enum class Mode { Succeed, Fail, Defer };
    // Keeps the address of the trace, not a copy, so the vector must outlive the step.
    ReportingStep(std::string stepName, Mode stepMode, std::vector<std::string>& t)
        : name(std::move(stepName)), mode(stepMode), trace(&t) {}
    void Execute() override {
        // The begin and end lines bracket the raise, so whatever a listener does synchronously is
        // recorded between them.
        trace->push_back(name + ".begin");
        if (mode == Mode::Succeed) OnStepFinish.Raise(Result::Success);
        if (mode == Mode::Fail) OnStepFinish.Raise(Result::Failure);
        trace->push_back(name + ".end");
    }
    void Report(Result result) { OnStepFinish.Raise(result); }

    std::string name;
    Mode mode;
    std::vector<std::string>* trace;
};

// A step that is also a component, for what depends on a step's object: its printed name and its
// destruction.
class ModuleStep : public Engine::Component, public IStep {
public:
    void Execute() override { OnStepFinish.Raise(Result::Success); }
};

}  // namespace CoreTesting

using CoreTesting::ReportingStep;
using Mode = ReportingStep::Mode;

namespace {

struct EventQueueTest : ::testing::Test {
    std::vector<std::string> trace;
    ReportingStep a{"a", Mode::Succeed, trace};
    ReportingStep b{"b", Mode::Succeed, trace};
    ReportingStep c{"c", Mode::Succeed, trace};
    EventQueue<IStep> queue;  // after its steps: it lets go of them when it goes

    void SetUp() override {
        queue.OnQueueFinish.Subscribe([this](Result r) { trace.push_back(std::string("finish:") + ToString(r)); });
    }
};

}  // namespace

TEST_F(EventQueueTest, EmptyQueueFinishesWithSuccessInsideExecute) {
    queue.Execute();
    EXPECT_EQ(trace, (std::vector<std::string>{"finish:Success"}));
}

TEST_F(EventQueueTest, StepReportingInsideExecuteStartsTheNextBeforeItsExecuteReturns) {
    queue.AddStep(&a);
    queue.AddStep(&b);
    queue.Execute();
    // Reports are handled on the caller's stack: a's raise starts b, b's raise finishes the queue,
    // and then the two Execute calls unwind, b before a.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.begin", "b.begin", "finish:Success", "b.end", "a.end"}));
    EXPECT_TRUE(a.OnStepFinish.Empty()) << "the queue leaves a step that succeeded";
}

TEST_F(EventQueueTest, LaterReportStartsTheNextStepThenAndOnlyOnce) {
    a.mode = Mode::Defer;
    queue.AddStep(&a);
    queue.AddStep(&b);
    queue.Execute();
    EXPECT_EQ(trace, (std::vector<std::string>{"a.begin", "a.end"}));
    // b runs and the queue finishes inside this call, so the second report must add nothing to the
    // trace.
    a.Report(Result::Success);
    a.Report(Result::Success);  // no longer listened to
    EXPECT_EQ(trace, (std::vector<std::string>{"a.begin", "a.end", "b.begin", "finish:Success", "b.end"}));
}

TEST_F(EventQueueTest, SameStepTwiceIsQueuedOnceWithOneError) {
    Engine::CaptureSink log;
    queue.AddStep(&a);
    queue.AddStep(&a);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"Could not add step CoreTesting::ReportingStep. It is already in the list"}));
    queue.Execute();
    EXPECT_EQ(trace, (std::vector<std::string>{"a.begin", "finish:Success", "a.end"}));
}

TEST_F(EventQueueTest, FailingStepFinishesWithFailureThenLogsAndNothingAfterItStarts) {
    b.mode = Mode::Fail;
    queue.AddStep(&a);
    queue.AddStep(&b);
    queue.AddStep(&c);
    Engine::CaptureSink log;
    // Starts at a value other than zero, so a listener that was not called is not mistaken for one
    // that saw no errors.
    size_t errorsAtFinish = 99;
    queue.OnQueueFinish.Subscribe([&](Result) { errorsAtFinish = log.Count(LogLevel::Error); });
    queue.Execute();
    EXPECT_EQ(trace, (std::vector<std::string>{"a.begin", "b.begin", "finish:Failure", "b.end", "a.end"}));
    EXPECT_EQ(errorsAtFinish, 0u) << "the queue finishes before the error is reported";
    EXPECT_EQ(log.Messages(LogLevel::Error), (std::vector<std::string>{"Step CoreTesting::ReportingStep failed"}));
}

TEST_F(EventQueueTest, WhatAFailedStepReportsLaterNeitherResumesNorFinishesTheQueueAgain) {
    b.mode = Mode::Defer;
    queue.AddStep(&a);
    queue.AddStep(&b);
    queue.AddStep(&c);
    queue.Execute();
    b.Report(Result::Failure);
    b.Report(Result::Success);  // the step carries on after its failure
    b.Report(Result::Failure);
    // b deferred its report, so both Execute calls had returned before the failure. That is why
    // finish:Failure follows a.end here, while c does not begin at all.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.begin", "b.begin", "b.end", "a.end", "finish:Failure"}));
    EXPECT_TRUE(b.OnStepFinish.Empty());
}

TEST(EventQueueComponentTest, ComponentStepsGoByTheirObjectAndADestroyedOneIsSkipped) {
    Engine::World world;
    auto* first = world.CreateGameObject("CameraModule")->AddComponent<CoreTesting::ModuleStep>();
    auto* second = world.CreateGameObject("Gone")->AddComponent<CoreTesting::ModuleStep>();
    EXPECT_EQ(first->ToString(), "CameraModule (CoreTesting::ModuleStep)");

    EventQueue<CoreTesting::ModuleStep> queue;
    std::vector<Result> results;
    queue.OnQueueFinish.Subscribe([&](Result r) { results.push_back(r); });
    // The step to be destroyed goes in first, so the queue has to get past it to reach the living
    // one.
    queue.AddStep(second);
    queue.AddStep(first);
    world.Destroy(second->GetGameObject());
    // A frame passes after Destroy, so that the step is gone before the queue comes to it.
    world.Step();
    Engine::CaptureSink log;
    queue.Execute();
    EXPECT_EQ(results, (std::vector<Result>{Result::Success}));
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"A queued step was destroyed before its turn; skipping it"}));
}

TEST(EventQueueLifetimeTest, StepReportingAfterItsQueueIsGoneReachesNoQueue) {
    std::vector<std::string> trace;
    ReportingStep step{"a", Mode::Defer, trace};
    auto queue = std::make_unique<EventQueue<ReportingStep>>();
    queue->AddStep(&step);
    queue->Execute();
    // The queue goes while it still waits for the step's report, so it has to take its listener
    // off the step as it is destroyed.
    queue.reset();
    EXPECT_TRUE(step.OnStepFinish.Empty());
    step.Report(Result::Success);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.begin", "a.end"}));
}
