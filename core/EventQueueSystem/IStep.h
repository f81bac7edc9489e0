// Velmora::EventQueueSystem::IStep: one step of an event-driven queue. Execute starts the step;
// the step raises OnStepFinish with its result when it has finished, inside Execute or later.
#pragma once

#include <string>

#include "core/EventQueueSystem/Result.h"
#include "platform/base/Event.h"

namespace Velmora::EventQueueSystem {

class IStep {
public:
    virtual ~IStep() = default;

    Engine::Event<Result> OnStepFinish;
    virtual void Execute() = 0;

    // The step's text form in messages: "object name (type name)" for a component, otherwise the
    // type name.
    virtual std::string ToString() const;
};

}  // namespace Velmora::EventQueueSystem
