/*
 * Drives the step list from the per-frame ticker. ExecuteQueue only registers the queue; the steps
 * themselves run in Tick, which moves currentStep along the list. Once currentStep equals the list
 * size, that position marks the queue as used up.
 */
#include "core/StepsExecution/StepsQueue.h"

#include "core/RepeatableManager.h"
#include "platform/base/Log.h"

namespace Velmora::StepsExecution {

StepsQueue::StepsQueue(std::vector<std::unique_ptr<IStep>> queueSteps) : steps(std::move(queueSteps)) {}

void StepsQueue::ExecuteQueue() {
    if (executing) {
        Engine::Log::Error("Trying to execute the same queue twice at the same time");
        return;
    }
    if (!steps.empty() && static_cast<size_t>(currentStep) >= steps.size()) {
        // The list has been run; there is no step left to call.
        Engine::Log::Error("Trying to execute a queue that has already finished");
        return;
    }
    executing = true;
    RepeatableManager::Instance()->Register(this);
}

void StepsQueue::Tick(float deltaTime) {
    if (steps.empty()) {
        Engine::Log::Error("Steps list is empty");
        return;
    }
    if (!steps[static_cast<size_t>(currentStep)]->Execute(deltaTime)) return;
    ++currentStep;
    // With 3 steps the index goes 0, 1, 2, and the third finish makes it 3, which ends the run.
    if (static_cast<size_t>(currentStep) < steps.size()) return;
    if (RepeatableManager* manager = RepeatableManager::InstanceIfAny()) manager->Unregister(this);
    // The observer must exist before the raise, since a member of a destroyed queue cannot be read
    // afterwards.
    const Engine::Liveness::Observer stillAlive = alive.Observe();
    onExecutionFinish.Raise();
    if (stillAlive) executing = false;
}

}  // namespace Velmora::StepsExecution
