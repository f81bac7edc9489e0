// ClipInfo: one clip on a track: where it starts, how long it lasts, the name shown for it, and the
// clip asset whose behaviour plays it. Clip-local time is the timeline's time minus the start,
// clamped to 0..duration (clips neither loop nor extrapolate). A clip is under the playhead while
// start <= time < start + duration; at the very end of a timeline (time == its duration) the clips
// ending there count as under the playhead, so a timeline held at its end keeps showing them.
// Zero-length clips are never under the playhead.
//
// Weights: 1 inside the clip, ramping linearly from 0 over easeInDuration after the start and to 0
// over easeOutDuration before the end. When the clip asset allows blending, a clip overlapping the
// next clip on its track blends out over the overlap (and the next clip in over it), unless an
// explicit ease is longer.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

namespace Engine {

class PlayableAsset;
class TrackAsset;

struct ClipInfo {
    double start = 0.0;
    double duration = 0.0;
    std::string displayName;
    std::shared_ptr<PlayableAsset> asset;
    double easeInDuration = 0.0;
    double easeOutDuration = 0.0;

    double End() const { return start + duration; }
    double ToLocalTime(double time) const { return std::clamp(time - start, 0.0, std::max(duration, 0.0)); }

    template <class T>
    T* GetAsset() const {
        return dynamic_cast<T*>(asset.get());
    }
    TrackAsset* GetParentTrack() const { return parent_; }

    template <class V>
    void Visit(V& v) {
        v("start", start);
        v("duration", duration);
        v("displayName", displayName);
        v("easeInDuration", easeInDuration);
        v("easeOutDuration", easeOutDuration);
        v("asset", asset);
    }

private:
    friend class TrackAsset;
    friend class TimelineAsset;
    TrackAsset* parent_ = nullptr;
};

}  // namespace Engine
