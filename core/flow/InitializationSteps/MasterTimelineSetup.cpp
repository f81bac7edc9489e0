#include "core/flow/InitializationSteps/MasterTimelineSetup.h"

#include <memory>

#include "platform/base/Log.h"
#include "timeline/MasterTimeline.h"

namespace Velmora {

MasterTimeline* GenerateAndInstallMasterTimeline(ITimelineGenerator& generator) {
    MasterTimeline* master = MasterTimeline::Instance();
    if (!master) {
        Engine::Log::Error("Master timeline is not yet initialized");
        return nullptr;
    }
    std::shared_ptr<Engine::TimelineAsset> timeline;
    Engine::SignalTrack* signalTrack = nullptr;
    if (!generator.GenerateTimeline(master->MasterTimelineAsset(), master->SignalReceiver(), timeline, signalTrack)) {
        Engine::Log::Error("MasterTimeline failed to be genrated. Application stopped");
        return nullptr;
    }
    master->SetMasterTimeline(std::move(timeline), signalTrack);
    return master;
}

}  // namespace Velmora
