// GroupTrack: a track that only holds other tracks (in order). It has no clips of its own and no
// node in the graph; muting it mutes everything inside it.
#pragma once

#include <memory>
#include <vector>

#include "platform/sequencer/TrackAsset.h"

namespace Engine {

class GroupTrack : public TrackAsset {
public:
    bool IsGroup() const override { return true; }
    bool AcceptsClip(const PlayableAsset&) const override { return false; }
    std::string DescribeClipKinds() const override { return "no clips"; }
    TrackBinding GetBinding() const override { return TrackBinding::Nothing(); }
    const std::vector<std::unique_ptr<TrackAsset>>& GetChildTracks() const { return children_; }

    template <class V>
    void Visit(V& v) {
        TrackAsset::Visit(v);
        v("children", children_);
    }

private:
    friend class TimelineAsset;
    std::vector<std::unique_ptr<TrackAsset>> children_;
};

}  // namespace Engine
