// DelayInitializationStep: lets the application settle — done once delayInSeconds of game time
// (the queue's deltas) have gone by.
#pragma once

#include "core/StepsExecution/IStep.h"

namespace Velmora {

class DelayInitializationStep final : public StepsExecution::IStep {
public:
    explicit DelayInitializationStep(float delayInSeconds) : delayInSeconds(delayInSeconds) {}

    float delayInSeconds;
    float elapsedTime = 0.0f;

    bool Execute(float deltaTime) override;
};

}  // namespace Velmora
