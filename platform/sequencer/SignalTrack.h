// SignalTrack: a track for signal markers, bound to a signal receiver (or to an object carrying
// receivers). It takes no clips.
#pragma once

#include "platform/sequencer/TrackAsset.h"

namespace Engine {

class SignalTrack : public TrackAsset {
public:
    bool AcceptsClip(const PlayableAsset&) const override { return false; }
    std::string DescribeClipKinds() const override { return "no clips"; }
};

}  // namespace Engine
