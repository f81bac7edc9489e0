/*
 * Runs the shared timeline setup with the editor generator, then lets the master timeline fill in
 * its references.
 */
#include "core/flow/InitializationSteps/SetupEditorTimelineInitializationStep.h"

#include "core/flow/InitializationSteps/MasterTimelineSetup.h"
#include "timeline/EditorMasterTimelineGenerator.h"
#include "timeline/MasterTimeline.h"

namespace Velmora {

SetupEditorTimelineInitializationStep::SetupEditorTimelineInitializationStep()
    : timelineGenerator(std::make_unique<EditorMasterTimelineGenerator>()) {}

bool SetupEditorTimelineInitializationStep::Execute(float) {
    MasterTimeline* master = GenerateAndInstallMasterTimeline(*timelineGenerator);
    if (!master) return false;
    // Must follow the installation, since it works on the timeline just installed; a failed
    // attempt returns before it.
    master->FillTimelineReferences();
    return true;
}

}  // namespace Velmora
