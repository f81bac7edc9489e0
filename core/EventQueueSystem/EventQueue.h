// EventQueue<T>: runs event-driven steps (T derives from IStep) one after another. Execute starts
// the first queued step; each step's success starts the next one inside the same call, so steps
// that report inside their Execute run back to back. OnQueueFinish is raised with Success when the
// queue runs out of steps (at once for an empty queue) or with Failure at the first failing step,
// after which "Step {0} failed" is logged and no further step starts, whatever the failed step
// reports later. The queue does not own its steps; a step that is a component and is destroyed
// before its turn is skipped.
#pragma once

#include <deque>
#include <string>
#include <type_traits>

#include "core/EventQueueSystem/IStep.h"
#include "core/EventQueueSystem/Result.h"
#include "core/WeakTarget.h"
#include "platform/base/Event.h"
#include "platform/base/Log.h"

namespace Velmora::EventQueueSystem {

template <class T>
class EventQueue {
    static_assert(std::is_base_of_v<IStep, T>, "EventQueue steps implement EventQueueSystem::IStep");

public:
    EventQueue() = default;
    ~EventQueue() { Detach(); }
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    Engine::Event<Result> OnQueueFinish;

    // Appends a step; a step already queued is refused with an error.
    void AddStep(T* step) {
        if (!step) {
            Engine::Log::Error("Could not add a missing step");
            return;
        }
        for (const WeakTarget<T>& queued : steps)
            if (queued.Raw() == step) {
                Engine::Log::Error("Could not add step {0}. It is already in the list", step->ToString());
                return;
            }
        steps.emplace_back(step);
    }

    void Execute() { StartNext(); }

    // The step running now (null before Execute).
    T* CurrentStep() const { return currentStep.Get(); }
    size_t QueuedCount() const { return steps.size(); }

private:
    void StartNext() {
        while (!steps.empty()) {
            WeakTarget<T> next = steps.front();
            steps.pop_front();
            if (!next) {
                Engine::Log::Error("A queued step was destroyed before its turn; skipping it");
                continue;
            }
            currentStep = next;
            T* step = next.Get();
            step->OnStepFinish.Subscribe(this, &EventQueue::OnStepFinished);
            step->Execute();
            return;
        }
        currentStep = WeakTarget<T>();
        OnQueueFinish.Raise(Result::Success);
    }

    void OnStepFinished(Result result) {
        T* step = currentStep.Get();
        // Left in either case: a failed step carries on, and whatever it reports later must neither
        // start the remaining steps nor finish the queue a second time.
        if (step) step->OnStepFinish.Unsubscribe(this, &EventQueue::OnStepFinished);
        if (result == Result::Failure) {
            // Taken first: the finish handlers may drop this queue.
            std::string text = step ? step->ToString() : std::string();
            OnQueueFinish.Raise(Result::Failure);
            Engine::Log::Error("Step {0} failed", text);
            return;
        }
        StartNext();
    }

    void Detach() {
        if (T* step = currentStep.Get()) step->OnStepFinish.Unsubscribe(this, &EventQueue::OnStepFinished);
    }

    std::deque<WeakTarget<T>> steps;
    WeakTarget<T> currentStep;
};

}  // namespace Velmora::EventQueueSystem
