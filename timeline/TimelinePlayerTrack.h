// TimelinePlayerTrack: the master timeline's track of one story scene (build pipeline). It takes
// TimelinePlayerAsset clips only, has no behaviour of its own (the generic mixer) and is bound to
// nothing: its clips find their scene's player by name.
//   {"type": "TimelinePlayerTrack", "name": "Story_010_TownSchool", "clips": [...]}
#pragma once

#include "platform/sequencer/TrackAsset.h"
#include "timeline/TimelinePlayerAsset.h"

namespace Velmora {

class TimelinePlayerTrack : public Engine::TrackAsset {
public:
    bool AcceptsClip(const Engine::PlayableAsset& asset) const override {
        return dynamic_cast<const TimelinePlayerAsset*>(&asset) != nullptr;
    }
};

}  // namespace Velmora
