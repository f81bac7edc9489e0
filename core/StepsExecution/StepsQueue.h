// StepsQueue: runs polled steps one after another on the per-frame ticker. ExecuteQueue registers
// it; every frame the current step's Execute is called until it returns true, and the next step
// first runs on the next frame, so at most one step finishes per frame. After the last step the
// queue unregisters, raises onExecutionFinish once and stops; it runs its list once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/IRepeatable.h"
#include "core/StepsExecution/IStep.h"
#include "platform/base/Event.h"
#include "platform/base/Liveness.h"

namespace Velmora::StepsExecution {

class StepsQueue : public IRepeatable {
public:
    explicit StepsQueue(std::vector<std::unique_ptr<IStep>> queueSteps);
    StepsQueue(const StepsQueue&) = delete;
    StepsQueue& operator=(const StepsQueue&) = delete;

    Engine::Event<> onExecutionFinish;

    // Starts the queue; refused with an error while it runs or once it has finished.
    void ExecuteQueue();
    void Tick(float deltaTime) override;

    bool IsExecuting() const { return executing; }
    int32_t CurrentStep() const { return currentStep; }
    size_t StepCount() const { return steps.size(); }

private:
    std::vector<std::unique_ptr<IStep>> steps;
    int32_t currentStep = 0;
    bool executing = false;
    // Read after raising onExecutionFinish, whose handlers may destroy the queue.
    Engine::Liveness alive;
};

}  // namespace Velmora::StepsExecution
