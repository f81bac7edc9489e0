/*
 * Decides on the two panels independently, so both, one or neither may appear; a missing template
 * is passed over without a message, and the first poll finishes the step.
 */
#include "core/flow/InitializationSteps/FPSCanvasInitializationStep.h"

#include "core/flow/InitializationSteps/StepSettings.h"
#include "platform/assets/Instantiate.h"

namespace Velmora {

bool FPSCanvasInitializationStep::Execute(float) {
    const GameSettings& settings = InitializationSettings::Settings();
    if (settings.showFPSCanvasOnScreen && fpsCanvas) Engine::Instantiate(fpsCanvas.Get());
    if (settings.showFPSCanvasInVR && fpsCanvasVR) Engine::Instantiate(fpsCanvasVR.Get());
    return true;
}

}  // namespace Velmora
