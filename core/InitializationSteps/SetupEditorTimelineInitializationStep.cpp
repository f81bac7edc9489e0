/*
 * Generates the master timeline through the editor generator, installs it in the MasterTimeline
 * instance and then has that instance fill its references.
 */
#include "core/InitializationSteps/SetupEditorTimelineInitializationStep.h"

#include "platform/base/Log.h"
#include "timeline/EditorMasterTimelineGenerator.h"
#include "timeline/MasterTimeline.h"

namespace Velmora {

SetupEditorTimelineInitializationStep::SetupEditorTimelineInitializationStep()
    : timelineGenerator(std::make_unique<EditorMasterTimelineGenerator>()) {}

bool SetupEditorTimelineInitializationStep::Execute(float) {
    MasterTimeline* master = MasterTimeline::Instance();
    if (!master) {
        Engine::Log::Error("Master timeline is not yet initialized");
        return false;
    }
    std::shared_ptr<Engine::TimelineAsset> timeline;
    Engine::SignalTrack* signalTrack = nullptr;
    // The generator hands back its results through the last two arguments, which are used only
    // when it returns true; on failure the master keeps the timeline it had.
    if (!timelineGenerator->GenerateTimeline(master->MasterTimelineAsset(), master->SignalReceiver(), timeline, signalTrack)) {
        Engine::Log::Error("MasterTimeline failed to be genrated. Application stopped");
        return false;
    }
    master->SetMasterTimeline(std::move(timeline), signalTrack);
    master->FillTimelineReferences();
    return true;
}

}  // namespace Velmora
