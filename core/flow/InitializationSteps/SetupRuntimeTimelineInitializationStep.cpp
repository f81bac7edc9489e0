/*
 * Runs the shared timeline setup with the runtime generator, which receives the scene-load offset
 * once, at construction.
 */
#include "core/flow/InitializationSteps/SetupRuntimeTimelineInitializationStep.h"

#include "core/flow/InitializationSteps/MasterTimelineSetup.h"
#include "timeline/RuntimeMasterTimelineGenerator.h"

namespace Velmora {

SetupRuntimeTimelineInitializationStep::SetupRuntimeTimelineInitializationStep(double sceneLoadTimeOffset)
    : timelineGenerator(std::make_unique<RuntimeMasterTimelineGenerator>(sceneLoadTimeOffset)) {}

bool SetupRuntimeTimelineInitializationStep::Execute(float) {
    // The generator outlives a failed attempt, so the next call tries again with the same one.
    return GenerateAndInstallMasterTimeline(*timelineGenerator) != nullptr;
}

}  // namespace Velmora
