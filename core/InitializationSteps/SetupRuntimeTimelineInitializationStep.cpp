/*
 * Generates the master timeline through the runtime generator and installs it in the
 * MasterTimeline instance, which must already exist when Execute runs.
 */
#include "core/InitializationSteps/SetupRuntimeTimelineInitializationStep.h"

#include "platform/base/Log.h"
#include "timeline/MasterTimeline.h"
#include "timeline/RuntimeMasterTimelineGenerator.h"

namespace Velmora {

// The generator gets the offset once, at construction; Execute passes none, so a different offset
// needs a new step.
SetupRuntimeTimelineInitializationStep::SetupRuntimeTimelineInitializationStep(double sceneLoadTimeOffset)
    : timelineGenerator(std::make_unique<RuntimeMasterTimelineGenerator>(sceneLoadTimeOffset)) {}

bool SetupRuntimeTimelineInitializationStep::Execute(float) {
    MasterTimeline* master = MasterTimeline::Instance();
    if (!master) {
        Engine::Log::Error("Master timeline is not yet initialized");
        return false;
    }
    std::shared_ptr<Engine::TimelineAsset> timeline;
    Engine::SignalTrack* signalTrack = nullptr;
    if (!timelineGenerator->GenerateTimeline(master->MasterTimelineAsset(), master->SignalReceiver(), timeline, signalTrack)) {
        Engine::Log::Error("MasterTimeline failed to be genrated. Application stopped");
        return false;
    }
    master->SetMasterTimeline(std::move(timeline), signalTrack);
    return true;
}

}  // namespace Velmora
