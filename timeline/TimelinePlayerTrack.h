// TimelinePlayerTrack: the master timeline's track of one story scene (build pipeline). It takes
// TimelinePlayerAsset clips only, has no behaviour of its own (the generic mixer) and is bound to
// nothing: its clips find their scene's player by name.
//   {"type": "TimelinePlayerTrack", "name": "Story_010_TownSchool", "clips": [...]}
#pragma once

#include "platform/sequencer/TrackKind.h"
#include "timeline/TimelinePlayerAsset.h"

namespace Velmora {

class TimelinePlayerTrack : public Engine::TrackKind<void, TimelinePlayerAsset> {};

}  // namespace Velmora
