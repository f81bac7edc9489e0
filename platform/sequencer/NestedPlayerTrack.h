// NestedPlayerTrack: a track of nested-player clips (NestedPlayerClip); it is bound to nothing.
#pragma once

#include "platform/sequencer/NestedPlayerClip.h"
#include "platform/sequencer/TrackAsset.h"

namespace Engine {

class NestedPlayerTrack : public TrackAsset {
public:
    bool AcceptsClip(const PlayableAsset& asset) const override {
        return dynamic_cast<const NestedPlayerClip*>(&asset) != nullptr;
    }
};

}  // namespace Engine
