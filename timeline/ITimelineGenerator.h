// ITimelineGenerator: builds the master timeline that is played from the authored source timeline.
// A generation makes a new timeline (the source is left untouched) and hands it back together with
// its signal track, which the caller binds to the master signal receiver (MasterTimeline::
// SetMasterTimeline). False means nothing usable was made.
#pragma once

#include <memory>

#include "platform/sequencer/SignalReceiver.h"
#include "platform/sequencer/SignalTrack.h"
#include "platform/sequencer/TimelineAsset.h"

namespace Velmora {

class ITimelineGenerator {
public:
    virtual ~ITimelineGenerator() = default;

    // sourceTimeline: the authored master timeline; signalReceiver: the master receiver, in which
    // the signals are looked up by name. On true, timeline and signalTrack hold the result.
    virtual bool GenerateTimeline(const Engine::TimelineAsset* sourceTimeline,
                                  const Engine::SignalReceiver* signalReceiver,
                                  std::shared_ptr<Engine::TimelineAsset>& timeline,
                                  Engine::SignalTrack*& signalTrack) = 0;
};

}  // namespace Velmora
