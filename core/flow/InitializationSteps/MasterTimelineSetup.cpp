/*
 * Turns the authored timeline into the one that plays and installs it on the live master timeline.
 * The generator passed in decides how the timeline is built, so the editor and runtime steps share
 * everything else here. Both read a null result as "not done yet".
 */
#include "core/flow/InitializationSteps/MasterTimelineSetup.h"

#include <memory>

#include "platform/base/Log.h"
#include "platform/reflect/ContentDiagnostics.h"
#include "timeline/MasterTimeline.h"
#include "timeline/MasterTimelineCheck.h"

namespace Velmora {

MasterTimeline* GenerateAndInstallMasterTimeline(ITimelineGenerator& generator) {
    MasterTimeline* master = MasterTimeline::Instance();
    if (!master) {
        Engine::Log::Error("Master timeline is not yet initialized");
        return nullptr;
    }
    std::shared_ptr<Engine::TimelineAsset> timeline;
    Engine::SignalTrack* signalTrack = nullptr;
    Engine::TimelineAsset* source = master->MasterTimelineAsset();
    // A scene on two tracks of the authored timeline would be played out of place: reported, as
    // `velmora check` reports it.
    if (source) {
        Engine::ContentDiagnostics problems;
        // The check only reports: generation goes ahead even when it finds problems.
        CheckSceneTracks(*source, problems);
        for (const Engine::Diagnostic& d : problems.All()) Engine::Log::Error("{0}", d.ToString());
    }
    // The source may still be null here, since only the check above is guarded against that.
    if (!generator.GenerateTimeline(source, master->SignalReceiver(), timeline, signalTrack)) {
        Engine::Log::Error("MasterTimeline failed to be genrated. Application stopped");
        return nullptr;
    }
    // Ownership of the generated timeline moves to the master, which is returned so that the
    // caller can go on working with it.
    master->SetMasterTimeline(std::move(timeline), signalTrack);
    return master;
}

}  // namespace Velmora
