// Velmora::StepsExecution::IStep: one step of a polled queue. Execute does one frame's work and
// returns true when the step has finished; a step that waits simply returns false.
#pragma once

namespace Velmora::StepsExecution {

class IStep {
public:
    virtual ~IStep() = default;
    virtual bool Execute(float deltaTime) = 0;
};

}  // namespace Velmora::StepsExecution
