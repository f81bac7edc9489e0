/*
 * Forwards speed reads and writes to the owning player, so the speed outlives any one graph, and
 * looks up nodes by track.
 */
#include "platform/sequencer/TimelineGraph.h"

#include <cmath>

#include "platform/sequencer/TimelinePlayer.h"
#include "platform/sequencer/TrackAsset.h"

namespace Engine {

double TimelineGraph::RootNode::GetSpeed() const { return owner_ ? owner_->GetSpeed() : 0.0; }

void TimelineGraph::RootNode::SetSpeed(double speed) {
    if (owner_) owner_->SetSpeed(speed);
}

TrackMixer* TimelineGraph::FindMixer(const TrackAsset* track) const {
    if (!track) return nullptr;
    auto it = nodeByTrack_.find(track->GetTrackId());
    // An equal id is not enough: the node must hold this very track object, or the lookup fails.
    if (it == nodeByTrack_.end() || tracks_[it->second].track != track) return nullptr;
    return tracks_[it->second].mixer.get();
}

size_t TimelineGraph::GetBehaviourCount() const {
    size_t n = 0;
    for (const auto& t : tracks_) n += t.mixer->InputCount();
    return n;
}

}  // namespace Engine
