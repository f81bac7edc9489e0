// TraceWriter: a run's record as trace-event JSON (the format browser tracing pages and trace
// viewers open). One process, "velmora play", whose tracks (threads) come in this order:
//   Application states, Chapter states   the states as slices, with the story's scene as argument
//   Signals                              the master timeline's signals as instants
//   one track per story scene            "loading", then "resident" holding "playing"
//   one track per pack                   "loading" (or "loading (interrupted)"), then "resident"
// and counter tracks: story scenes resident, packs loading, packs resident and, when the run was
// timed, the frame cost (the worst and the mean frame of each tenth of a second, microseconds), and
// one per watched value ("watch PATH:PROPERTY"), a point where the value changed.
// Every track is named; slices are begin/end pairs that nest on their track; timestamps are the
// run's clock in whole microseconds, never decreasing along a track.
#pragma once

#include <string>

#include "app/RunRecorder.h"
#include "app/Watch.h"

namespace Velmora::App {

// The trace of the run so far, ending open slices at endSeconds.
std::string TraceJson(const RunRecorder& record, double endSeconds, const WatchRecord* watches = nullptr);

}  // namespace Velmora::App
