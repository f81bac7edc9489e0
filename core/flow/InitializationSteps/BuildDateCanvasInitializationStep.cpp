/*
 * Makes one panel when both the setting and the template are present, and finishes on its first
 * poll either way.
 */
#include "core/flow/InitializationSteps/BuildDateCanvasInitializationStep.h"

#include "core/flow/InitializationSteps/StepSettings.h"
#include "platform/assets/Instantiate.h"

namespace Velmora {

bool BuildDateCanvasInitializationStep::Execute(float) {
    if (InitializationSettings::Settings().showBuildDate && buildDateCanvas) Engine::Instantiate(buildDateCanvas.Get());
    return true;
}

}  // namespace Velmora
