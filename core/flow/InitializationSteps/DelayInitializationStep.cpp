/*
 * Adds up the deltas and finishes on the poll that reaches the delay: at 0.5 each, a 2-second
 * delay takes four polls.
 */
#include "core/flow/InitializationSteps/DelayInitializationStep.h"

namespace Velmora {

bool DelayInitializationStep::Execute(float deltaTime) {
    elapsedTime += deltaTime;
    return elapsedTime >= delayInSeconds;
}

}  // namespace Velmora
